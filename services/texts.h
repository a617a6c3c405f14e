#pragma once
// UI texts by numeric id, the language file Quendal32.LNG and the rules
// that relabel a window from it.
//
// Without a language file every text comes from the built-in Swedish table
// and windows keep their design texts. With one, every text comes from its
// section LANGUAGE (read afresh at each lookup) and SetLanguage relabels
// each window as it loads. Whether the file is used is decided at start.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/messages.h"
#include "platform/words.h"
#include "services/calltrace.h"

struct TextState {
  // The path of Quendal32.LNG in the program folder.
  std::string LanguageFile;
  // Whether that file existed when the program started.
  bool LanguageFileExists = false;
};

// The state for a program folder (with or without a trailing '/'): the
// language file's path and whether it exists now.
TextState MakeTextState(const std::string& appPath);

// The text of Id (decimal text of a number, matched textually). With a
// language file: GetLangString(Id, LangFile). Without: the built-in text,
// or "" for an id the table does not hold.
std::string GetText(const TextState& ts, const std::string& Id, const std::string& LangFile = "");
// The same for a numeric id (its decimal text), for the kernel's text hook.
std::string GetText(const TextState& ts, int Id);

// Key Id of section LANGUAGE of LangFile (LanguageFile when LangFile has
// fewer than 2 characters), read into a 255-character buffer (at most 254
// come back), trimmed and without one pair of enclosing quotes. A missing
// key (or an unreadable file) gives Id followed by "str".
std::string GetLangString(const TextState& ts, const std::string& Id, const std::string& LangFile);

// The built-in Swedish text of Id, nullopt when the table has none.
std::optional<std::string> BuiltInText(const std::string& Id);

// text, or the built-in text of Id when text is empty ("" when the table
// has none): a language file may hold a key with no text.
std::string TextOrBuiltIn(std::string text, int Id);

// A built-in text and its id.
struct BuiltInTextEntry {
  const char* Id;
  const char* Text;
};
// The table behind BuiltInText, in id order.
std::span<const BuiltInTextEntry> BuiltInTexts();

// The platform layer's words for its failure messages, in Swedish like the
// program's other texts of its own: every caller of the editor hands them
// to the platform layer, so a failure message is Swedish from end to end.
inline const platform::FailureWords& PlatformWords() { return platform::kSwedishFailureWords; }

// ---- Characters the NC program's code page lacks -------------------------
// The engine's line that counts them (engine/messages.h); the editor tells
// the count in the NC code window's status line (ReplacedCharsNote).
using engine::kEngineLinePrefix;
using engine::kReplacedCharsText;
// The note for `count` characters: "3 tecken som maskinens teckentabell
// saknar skrevs som "?"."
std::string ReplacedCharsNote(std::size_t count);
// The count of the engine's line `line` (without its line end, a CR before
// it allowed) when it is that line, else nullopt.
std::optional<std::size_t> ReplacedCharsLine(std::string_view line);

// The language-file key of a menu control: its id from the menu table,
// "307" for every name starting with "mnuBreak", else the name itself.
std::string GetMenuID(const std::string& MenuName);

// A menu control and its language-file id.
struct MenuTextId {
  const char* Name;
  const char* Id;
};
// The menu table behind GetMenuID.
std::span<const MenuTextId> MenuTextIds();

// ---- Relabelling a window -------------------------------------------------
// The window side (app/ui/setlanguage.h) describes the window's controls in
// their order; PlanLanguage says which texts change, in that order, and
// where it stopped when a step failed.

enum class LangControlKind {
  MenuItem,  // caption from GetMenuID(Name); the Tag is not used
  Frame,     // caption from the Tag when it is not empty
  Label,
  CommandButton,
  CheckBox,
  OptionButton,
  TextBox,     // text from the Tag when it is not empty
  Toolbar,     // tooltip of each button from that button's Tag
  TabControl,  // tab i (from 0) from Tag + i
  Other,       // unchanged
};

struct LangControl {
  LangControlKind Kind = LangControlKind::Other;
  std::string Name;
  std::string Tag;
  std::vector<std::string> ButtonTags;  // Toolbar: tags of buttons 1..count, in order
  int TabCount = 0;                     // TabControl
};

struct LangWindow {
  std::string Tag;
  std::vector<LangControl> Controls;
};

enum class LangTarget { WindowCaption, Caption, Text, ButtonToolTip, TabCaption };

struct LangChange {
  LangTarget Target = LangTarget::Caption;
  int Control = -1;  // index in LangWindow::Controls; -1 for the window
  int Item = 0;      // button index from 0, or tab index from 0
  std::string NewText;
};

struct LangPlan {
  std::vector<LangChange> Changes;  // apply all, in order
  bool Failed = false;              // a step failed; the rest keep their texts
  int32_t ErrNumber = 0;
  std::string ErrDescription;
};

// The changes SetLanguage makes to a window: none without a language file;
// otherwise the window's caption (upper case of the text of its Tag read as
// a whole number), then every control in order. A Tag that is not a number
// where one is needed stops the plan with a type-mismatch error (a window
// Tag beyond the 16-bit range: overflow).
LangPlan PlanLanguage(const TextState& ts, const LangWindow& window);

// Reports a failed plan through ShowError (nothing when it did not fail).
void ReportLanguagePlan(CallTraceState& ct, const LangPlan& plan);
