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
  int FilterIndex = 1;            // the choice shown first, 1-based
  std::string DefaultSuffix;      // without the dot; added to a name typed without one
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

// Answers from Script; an empty script cancels.
struct HeadlessFileDialog : FileDialog, platform::ScriptedCalls<FileDialogRequest, std::optional<FileChoice>> {
  std::optional<FileChoice> Show(const FileDialogRequest& request) override;
};

}  // namespace platform
