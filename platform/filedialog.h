#pragma once
// The open and save file dialogs behind a small interface, so the file
// commands run without a window system. HeadlessFileDialog is the twin for
// tests: it records every request and answers from a script.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scripted.h"

namespace platform {

enum class FileDialogMode { Open, Save };

struct FileDialogRequest {
  FileDialogMode Mode = FileDialogMode::Open;
  std::string Title;
  // The file type choices in Qt's form, "Quendal32 Geometri (*.wge)": a
  // description with the patterns in the last parentheses, matched without
  // regard to case. FiltersFromPipes turns the "text|pattern|..." form into
  // this one.
  std::vector<std::string> Filters;
  int FilterIndex = 1;  // the choice shown first, 1-based
  // Without the dot: added to a name typed without one while a file type
  // choice of no single extension ("Alla filer") is in force; a choice of
  // one extension ("*.h") adds its own (FilterSuffix).
  std::string DefaultSuffix;
  std::string StartFolder;        // where the dialog opens ("" : the current folder)
  std::string FileName;           // the name shown at first ("" : none)
  bool FileMustExist = false;     // only an existing file can be chosen
  bool ConfirmOverwrite = false;  // a save over an existing file asks first
};

struct FileChoice {
  std::string Path;     // the chosen file, as the user confirmed it
  int FilterIndex = 1;  // the file type choice in force then, 1-based
};

struct FileDialog {
  virtual ~FileDialog() = default;
  // The chosen file, or nullopt when the user cancels.
  virtual std::optional<FileChoice> Show(const FileDialogRequest& request) = 0;
};

// "Text|pattern|Text|pattern" as Qt's filter list: each entry is the text
// without a parenthesised part at its end, then its pattern in parentheses;
// patterns split by ';' are split by blanks, and the pattern "*.*" becomes
// "*" (every file, also one without a dot). A
// text without a pattern after it is dropped.
std::vector<std::string> FiltersFromPipes(std::string_view pipes);

// The extension, without the dot, that a save gives a name typed without
// one while file type choice `filterIndex` (1-based) is in force: the
// choice's first pattern's when that is "*.ext" with a plain ext, else the
// request's DefaultSuffix.
std::string FilterSuffix(const FileDialogRequest& request, int filterIndex);

// `path` as a save dialog confirms it: a file name without an extension
// gets FilterSuffix's; a typed extension is kept.
std::string WithFilterSuffix(const FileDialogRequest& request, int filterIndex, const std::string& path);

// Answers from Script; an empty script cancels. A scripted save answer is
// the name as typed: it gets its extension as the Qt dialog gives it
// (WithFilterSuffix).
struct HeadlessFileDialog : FileDialog, platform::ScriptedCalls<FileDialogRequest, std::optional<FileChoice>> {
  std::optional<FileChoice> Show(const FileDialogRequest& request) override;
};

}  // namespace platform
