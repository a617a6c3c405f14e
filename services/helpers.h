#pragma once
// Common helpers of the editor: profile values, files and path parts,
// number text and rounding, view units, axis marks, child processes and
// folder listings.
//
// Procedures that record themselves in the call trace or report through
// ShowError take the CallTraceState first. "Passed to the caller" failures
// are thrown as RunError.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/textcodec.h"
#include "services/calltrace.h"

namespace platform {
struct FolderDialog;
class IniDoc;
}  // namespace platform

// Run-time error numbers of the helpers beyond those of the call trace.
constexpr int32_t ErrTypeMismatch = 13;  // "Type mismatch"
constexpr int32_t ErrFileNotFound = 53;  // "File not found"
constexpr int32_t ErrPathAccess = 75;    // "Path/File access error"

// ---- Profile values -------------------------------------------------------
// Reads go through a buffer of 260 characters (259 come back). Each file
// variant reads the file afresh; the IniDoc variants read a file loaded once
// (platform::IniLoadFile), for readers of many keys.

// The value trimmed of characters of code 32 or less; Default when the key
// is missing or its value is empty.
std::string INIReadString(CallTraceState& ct, const std::string& File, const std::string& Section,
                          const std::string& Key, const std::string& Default);
std::string INIReadString(CallTraceState& ct, const platform::IniDoc& Doc, const std::string& Section,
                          const std::string& Key, const std::string& Default);

// Empty or missing: Default. A number ('.' or ',' as decimal mark): rounded
// to the nearest, halves to even; beyond int32 it throws RunError(Overflow).
// Any other text: 1 when it is "TRUE" in any case, else 0.
int32_t INIReadLong(CallTraceState& ct, const std::string& File, const std::string& Section,
                    const std::string& Key, int32_t Default);
int32_t INIReadLong(CallTraceState& ct, const platform::IniDoc& Doc, const std::string& Section,
                    const std::string& Key, int32_t Default);

// Empty or missing: Default. "True"/"False" in any case, or a number (0 is
// False, others True). Any other text throws RunError(ErrTypeMismatch).
bool INIReadBool(CallTraceState& ct, const std::string& File, const std::string& Section, const std::string& Key,
                 bool Default);
bool INIReadBool(CallTraceState& ct, const platform::IniDoc& Doc, const std::string& Section,
                 const std::string& Key, bool Default);

// Writes Value (keeping every other line of the file). A failure, including
// a value the file cannot hold (a line break), goes to ShowError and gives
// False. The IniDoc variants change the loaded document only; the caller
// saves it with platform::IniSaveFile.
bool INIWriteString(CallTraceState& ct, const std::string& File, const std::string& Section,
                    const std::string& Key, const std::string& Value);
bool INIWriteString(CallTraceState& ct, platform::IniDoc& Doc, const std::string& Section, const std::string& Key,
                    const std::string& Value);
bool INIWriteLong(CallTraceState& ct, const std::string& File, const std::string& Section, const std::string& Key,
                  int32_t Value);
bool INIWriteLong(CallTraceState& ct, platform::IniDoc& Doc, const std::string& Section, const std::string& Key,
                  int32_t Value);
bool INIWriteBool(CallTraceState& ct, const std::string& File, const std::string& Section, const std::string& Key,
                  bool Value);
bool INIWriteBool(CallTraceState& ct, platform::IniDoc& Doc, const std::string& Section, const std::string& Key,
                  bool Value);

// ---- Files and texts ------------------------------------------------------
// Paths may use '/' or '\' as separators; '\' is taken as '/' on access.

// The path with every '\' turned into '/'.
std::string NativePath(const std::string& Path);

// True when a file or folder is found at Path; a wildcard name ('*', '?',
// matched without regard to case) counts when some entry matches it.
bool FileExists(CallTraceState& ct, const std::string& Path);

// How a text file's bytes stand for its characters: Utf8 for the
// program's own files, Cp1252 for NC programs.
using platform::TextCoding;

// Replaces FileName (through a temporary file) with Text followed by CR LF.
// Throws RunError(ErrPathAccess) with the reason when it cannot.
void SaveTextFile(const std::string& Text, const std::string& FileName, TextCoding coding = TextCoding::Utf8);

// The whole file as text (UTF-8 when valid, else Windows-1252); empty when
// Path names no regular file or cannot be read.
std::string FileToString(const std::string& Path);

// Every line of the file, each followed by CR LF (lines end at CR LF, CR or
// LF); empty when the file does not exist or cannot be read.
std::string ReadTextFile(CallTraceState& ct, const std::string& Path, TextCoding coding = TextCoding::Utf8);

// Without the leading and trailing characters of code 32 or less.
std::string TrimAll(const std::string& s);
// The part before the first NUL (all of s when it holds none).
std::string TrimNull(const std::string& s);
// The part after the last '/', '\' or ':' (at most 999 characters); empty
// when Path holds none of them.
std::string GetFileName(const std::string& Path);
// "C:" for "C:\x", else empty.
std::string GetDrive(const std::string& Path);
// The text after the last '.' of GetFileName(Path), without the dot.
std::string GetFileExt(const std::string& Path);

// ---- Numbers --------------------------------------------------------------

// Blanks at both ends removed; empty gives 0. '.' and ',' are both decimal
// marks, whatever the user's locale. A text that is no number goes to
// ShowError and gives 0.
double Str2Float(CallTraceState& ct, const std::string& s);

// Value rounded to Decimals places, an exact half going to the even digit:
// (2.5, 0) -> 2, (0.125, 2) -> 0.12, (-2.5, 0) -> -2.
double RoundDisplay(double Value, int Decimals);
double RoundValue(double Value, int Decimals);

// True when v rounded to a whole number (halves to even) is odd; False
// also when v is not finite or beyond int32.
bool IsOdd(double v);

// ---- Screen and page units -----------------------------------------------
// (The mapping between surface pixels and world points is the view's,
// geometry/view.h.)

// Pixels in twips at twipsPerPixel (horizontal, 1440 / dots per inch).
double PixelsToTwips(double Pixels, double twipsPerPixel);
// a / printerScale, the divisor taken as a 32-bit float.
double WorldToPrinter(double a, double printerScale);

// ---- Axis marks -----------------------------------------------------------

struct AxisMarkState {
  bool PPUseMult = false;
  double AxisFactor1 = 1.0;
  double AxisFactor2 = 1.0;
};

// "" when PPUseMult is off or AxisFactor1 is exactly 1.0, else "*".
std::string AxisMark1(const AxisMarkState& s);
// "" when PPUseMult is off or AxisFactor2 is exactly 1.0; "Ø" when it is
// exactly 2.0; else "*".
std::string AxisMark2(const AxisMarkState& s);

// ---- System ---------------------------------------------------------------

// Runs Program with Args (no shell) and waits at most TimeoutMs; a child
// still running then is ended. True when it ended within the time. A
// program that cannot be started throws RunError(ErrFileNotFound).
bool ShellAndWait(const std::string& Program, const std::vector<std::string>& Args, int TimeoutMs);

// The folder browser hwndOwner (folders only), titled Title and opening at
// StartFolder (backslashes read as '/'). The chosen folder's path, or "" when the
// user cancels.
std::string BrowseForFolder(const std::string& Title, platform::FolderDialog& hwndOwner,
                            const std::string& StartFolder);

// ---- Folders --------------------------------------------------------------

// The regular files of Folder whose names end with Filter ("*dll", "dll"
// and ".dll" all mean ".dll"; compared without regard to case; an empty
// Filter takes every file), sorted by name; bare names, or when
// retFullPath Folder and the name joined with '/' (each '\' of Folder
// read as '/'). A missing folder gives an empty list.
std::vector<std::string> GetFolderFiles(CallTraceState& ct, const std::string& Folder, const std::string& Filter,
                                        bool retFullPath = false);
// Filter in the form GetFolderFiles compares: "*dll" and "dll" become
// ".dll"; ".dll" and "" stay as they are.
void NormalizeFilter(std::string& Filter);

// True when Path is not empty and names an existing folder or file.
bool FolderExists(const std::string& Path);

// Appends value.
void push(std::vector<std::string>& ary, const std::string& value);
