/*
 * Wraps profile (INI) values, text files, number parsing, page units, axis marks, child processes
 * and folder listings for the rest of the program. Profile reads all go through INIReadString,
 * which trims the stored text or hands back Default, and the Long and Bool readers parse that
 * text. Profile writes show a path-access report through SetError and ShowError and return false.
 * Other failures either throw RunError for the caller's TrapErrors or, in Str2Float, are reported
 * on the spot. Paths given with backslashes are turned into '/' form by NativePath before any
 * platform call.
 */
#include "services/helpers.h"

#include <filesystem>

#include "platform/files.h"
#include "platform/folderdialog.h"
#include "platform/ini.h"
#include "platform/numtext.h"
#include "platform/process.h"
#include "platform/textcodec.h"
#include "services/texts.h"

namespace {

// Every byte from 0 to 32 counts as blank, so tabs, CR and LF are trimmed too; the unsigned cast
// keeps UTF-8 bytes (128 and up) from counting.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Only ASCII a to z change; bytes of UTF-8 characters are left as they are.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string UpperAsciiText(std::string s) {
  for (char& c : s) c = UpperAscii(c);
  return s;
}

// An empty suffix always matches; "A.DXF" ends with ".dxf".
bool EndsWithNoCase(const std::string& s, const std::string& suffix) {
  if (suffix.size() > s.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (UpperAscii(s[s.size() - suffix.size() + i]) != UpperAscii(suffix[i])) return false;
  }
  return true;
}

// '*' any run, '?' one character; ASCII case ignored.
bool WildMatch(const char* p, const char* s) {
  // On a mismatch the last '*' takes one more character and matching restarts after it. Example:
  // "*.t?t" against "a.txt" first fails at 'a', then the star takes "a" and the rest matches.
  const char* star = nullptr;
  const char* retry = nullptr;
  while (*s) {
    if (*p == '*') {
      star = p++;
      retry = s;
    } else if (*p == '?' || (*p && UpperAscii(*p) == UpperAscii(*s))) {
      ++p;
      ++s;
    } else if (star) {
      p = star + 1;
      s = ++retry;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == '\0';
}

constexpr const char* kNumberParse = "Type mismatch";

// Sets allowComma and leaves every other syntax option at its default.
platform::NumberSyntax EitherMark() { return platform::NumberSyntax{.allowComma = true}; }

// The value a profile read hands back: the buffer's content, or nothing
// when the platform returned no characters.
std::string FinishRead(const std::optional<std::string>& raw, const std::string& Default) {
  // A missing or empty value gives Default untrimmed. A value of only blanks trims to "" rather
  // than to Default.
  if (!raw || raw->empty()) return Default;
  const std::string trimmed = TrimAll(*raw);
  return trimmed;
}

// A number is rounded to int32, and one out of that range throws an overflow RunError. Any other
// text gives 1 for "true" in any case and 0 otherwise, so "abc" reads as 0.
int32_t ToLong(const std::string& t, int32_t Default) {
  if (t.empty()) return Default;
  if (const auto v = platform::ParseDouble(t, EitherMark())) {
    const auto n = platform::RoundToInt32(*v);
    if (!n) throw RunError(ErrOverflow);
    return *n;
  }
  return UpperAsciiText(t) == "TRUE" ? 1 : 0;
}

// "FALSE" and "0" give false and "2" gives true; text that is neither word nor number, such as
// "yes", throws a type mismatch.
bool ToBool(const std::string& t, bool Default) {
  if (t.empty()) return Default;
  const std::string u = UpperAsciiText(t);
  if (u == "TRUE") return true;
  if (u == "FALSE") return false;
  if (const auto v = platform::ParseDouble(t, EitherMark())) return *v != 0.0;
  throw RunError(ErrTypeMismatch, kNumberParse);
}

// Returns false so that each writer can return its result directly.
bool ReportWriteFailure(CallTraceState& ct, const std::string& why) {
  SetError(ct, ErrPathAccess, why.empty() ? ErrorDescription(ErrPathAccess) : why);
  ShowError(ct);
  return false;
}

}  // namespace

// ---- Profile values -------------------------------------------------------

std::string INIReadString(CallTraceState& ct, const std::string& File, const std::string& Section,
                          const std::string& Key, const std::string& Default) {
  // The read is bounded by kProfileBufferChars characters.
  AddCallTrace(ct, "INIReadString()");
  return FinishRead(platform::IniReadValue(NativePath(File), Section, Key, platform::kProfileBufferChars),
                    Default);
}

std::string INIReadString(CallTraceState& ct, const platform::IniDoc& Doc, const std::string& Section,
                          const std::string& Key, const std::string& Default) {
  AddCallTrace(ct, "INIReadString()");
  return FinishRead(Doc.Get(Section, Key, platform::kProfileBufferChars), Default);
}

int32_t INIReadLong(CallTraceState& ct, const std::string& File, const std::string& Section,
                    const std::string& Key, int32_t Default) {
  // The value is read with an empty default so that ToLong, not the read, applies Default.
  return ToLong(INIReadString(ct, File, Section, Key, ""), Default);
}

int32_t INIReadLong(CallTraceState& ct, const platform::IniDoc& Doc, const std::string& Section,
                    const std::string& Key, int32_t Default) {
  return ToLong(INIReadString(ct, Doc, Section, Key, ""), Default);
}

bool INIReadBool(CallTraceState& ct, const std::string& File, const std::string& Section, const std::string& Key,
                 bool Default) {
  return ToBool(INIReadString(ct, File, Section, Key, ""), Default);
}

bool INIReadBool(CallTraceState& ct, const platform::IniDoc& Doc, const std::string& Section,
                 const std::string& Key, bool Default) {
  return ToBool(INIReadString(ct, Doc, Section, Key, ""), Default);
}

bool INIWriteString(CallTraceState& ct, const std::string& File, const std::string& Section,
                    const std::string& Key, const std::string& Value) {
  AddCallTrace(ct, "INIWriteString()");
  std::string why;
  // `why` receives the platform's reason for a failed write and becomes the report's description.
  if (platform::IniWriteValue(NativePath(File), Section, Key, Value, &why, PlatformWords())) return true;
  return ReportWriteFailure(ct, why);
}

bool INIWriteString(CallTraceState& ct, platform::IniDoc& Doc, const std::string& Section, const std::string& Key,
                    const std::string& Value) {
  AddCallTrace(ct, "INIWriteString()");
  std::string why;
  if (Doc.Set(Section, Key, Value, &why, PlatformWords())) return true;
  return ReportWriteFailure(ct, why);
}

bool INIWriteLong(CallTraceState& ct, const std::string& File, const std::string& Section, const std::string& Key,
                  int32_t Value) {
  return INIWriteString(ct, File, Section, Key, std::to_string(Value));
}

bool INIWriteLong(CallTraceState& ct, platform::IniDoc& Doc, const std::string& Section, const std::string& Key,
                  int32_t Value) {
  return INIWriteString(ct, Doc, Section, Key, std::to_string(Value));
}

bool INIWriteBool(CallTraceState& ct, const std::string& File, const std::string& Section, const std::string& Key,
                  bool Value) {
  // "True" and "False" read back through ToBool in any letter case.
  return INIWriteString(ct, File, Section, Key, Value ? "True" : "False");
}

bool INIWriteBool(CallTraceState& ct, platform::IniDoc& Doc, const std::string& Section, const std::string& Key,
                  bool Value) {
  return INIWriteString(ct, Doc, Section, Key, Value ? "True" : "False");
}

// ---- Files and texts ------------------------------------------------------

std::string NativePath(const std::string& Path) {
  // Only backslashes change; drive letters and everything else stay.
  std::string p = Path;
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  return p;
}

// Wildcards are allowed only in the last name. Example: "data\\*.INI" searches folder "data" and
// matches "a.ini" in any case. A wildcard in the folder part, or a folder that cannot be listed,
// gives false.
bool FileExists(CallTraceState& ct, const std::string& Path) {
  AddCallTrace(ct, "FileExists()");
  const std::string p = NativePath(Path);
  if (p.empty()) return false;
  const auto slash = p.rfind('/');
  const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  if (name.find_first_of("*?") == std::string::npos) return platform::PathExists(p);
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
  if (folder.find_first_of("*?") != std::string::npos) return false;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return false;
  // increment(ec) reports errors through ec instead of throwing, and an error ends the search as
  // false.
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) return false;
    if (WildMatch(name.c_str(), it->path().filename().c_str())) return true;
  }
  return false;
}

void SaveTextFile(const std::string& Text, const std::string& FileName, TextCoding coding) {
  // A CR LF is added to the end before encoding. A failed atomic write throws a path-access
  // RunError with the platform's reason.
  const std::string bytes = platform::EncodeText(Text + "\r\n", coding);
  std::string why;
  if (!platform::WriteFileAtomic(NativePath(FileName), bytes, &why, PlatformWords()))
    throw RunError(ErrPathAccess, why);
}

namespace {

// The whole file as text in `coding`; empty when Path names no regular file
// or cannot be read.
std::string FileText(const std::string& Path, TextCoding coding) {
  const std::string p = NativePath(Path);
  if (!platform::IsRegularFile(p)) return {};
  const auto r = platform::ReadFileBytes(p);
  if (r.status != platform::ReadStatus::Ok) return {};
  return platform::DecodeText(r.bytes, coding);
}

}  // namespace

std::string FileToString(const std::string& Path) { return FileText(Path, TextCoding::Utf8); }

// Each CR LF, lone CR or lone LF becomes CR LF, and the last line always gets one. Example: "a\nb"
// gives "a\r\nb\r\n"; a missing or empty file gives "".
std::string ReadTextFile(CallTraceState& ct, const std::string& Path, TextCoding coding) {
  if (!FileExists(ct, Path)) return {};
  const std::string text = FileText(Path, coding);
  std::string out;
  // Room is reserved for about one added byte per 16 characters plus the final CR LF.
  out.reserve(text.size() + text.size() / 16 + 2);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) {
      out.append(text, pos, std::string::npos);
      out += "\r\n";
      break;
    }
    out.append(text, pos, end - pos);
    out += "\r\n";
    pos = end + 1;
    // A CR followed by LF is taken as one line end.
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
  return out;
}

std::string TrimAll(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Cuts at the first NUL, as in a fixed-size buffer.
std::string TrimNull(const std::string& s) {
  const auto nul = s.find('\0');
  return nul == std::string::npos ? s : s.substr(0, nul);
}

// Takes what follows the last '/', '\\' or ':'. A path with no separator, such as "x.txt", gives
// "".
std::string GetFileName(const std::string& Path) {
  const auto sep = Path.find_last_of("/\\:");
  if (sep == std::string::npos) return {};
  return platform::Utf8Left(std::string_view(Path).substr(sep + 1), 999);
}

// "C:\\x" gives "C:"; a path without a drive gives "".
std::string GetDrive(const std::string& Path) {
  if (Path.size() >= 2 && Path[1] == ':') return Path.substr(0, 2);
  return {};
}

// Goes through GetFileName, so "a/b.tar.gz" gives "gz" while a bare "x.txt" gives "".
std::string GetFileExt(const std::string& Path) {
  const std::string name = GetFileName(Path);
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  return name.substr(dot + 1);
}

// ---- Numbers --------------------------------------------------------------

double Str2Float(CallTraceState& ct, const std::string& s) {
  AddCallTrace(ct, "Str2Float()");
  // Only spaces are trimmed here, not tabs.
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  // Text of only spaces reads as 0.
  if (b == e) return 0.0;
  if (const auto v = platform::ParseDouble(std::string_view(s).substr(b, e - b), EitherMark())) return *v;
  // Unparsable text is reported here rather than thrown, and the caller still gets 0.
  SetError(ct, ErrTypeMismatch, kNumberParse);
  ShowError(ct);
  return 0.0;
}

// Rounds half to even, exactly as RoundValue does.
double RoundDisplay(double Value, int Decimals) { return platform::RoundHalfEven(Value, Decimals); }

double RoundValue(double Value, int Decimals) { return platform::RoundHalfEven(Value, Decimals); }

// The value is rounded first; a value outside int32 range counts as not odd.
bool IsOdd(double v) {
  const auto n = platform::RoundToInt32(v);
  return n && (*n % 2 != 0);
}

// ---- Screen and page units -----------------------------------------------

double PixelsToTwips(double Pixels, double twipsPerPixel) { return Pixels * twipsPerPixel; }

double WorldToPrinter(double a, double printerScale) {
  // The scale is narrowed to float before dividing, so the result carries the float's precision of
  // the scale.
  return a / static_cast<double>(static_cast<float>(printerScale));
}

// ---- Axis marks -----------------------------------------------------------

std::string AxisMark1(const AxisMarkState& s) {
  // A mark appears only when multipliers are in use and the factor is not exactly 1.
  if (!s.PPUseMult || s.AxisFactor1 == 1.0) return {};
  return "*";
}

std::string AxisMark2(const AxisMarkState& s) {
  if (!s.PPUseMult || s.AxisFactor2 == 1.0) return {};
  // A factor of exactly 2 is marked U+00D8; every other factor is marked "*".
  if (s.AxisFactor2 == 2.0) return "\u00D8";
  return "*";
}

// ---- System ---------------------------------------------------------------

bool ShellAndWait(const std::string& Program, const std::vector<std::string>& Args, int TimeoutMs) {
  platform::ProcessOptions opt;
  // A negative timeout is passed as 0. A process still running at the timeout is killed and the
  // call returns false.
  opt.timeoutMs = TimeoutMs < 0 ? 0 : TimeoutMs;
  opt.killOnTimeout = true;
  opt.words = &PlatformWords();
  const auto r = platform::RunProcess(NativePath(Program), Args, opt);
  // A program that cannot be started throws a file-not-found RunError with the platform's reason.
  if (!r.started) throw RunError(ErrFileNotFound, r.error);
  return !r.timedOut;
}

std::string BrowseForFolder(const std::string& Title, platform::FolderDialog& hwndOwner,
                            const std::string& StartFolder) {
  // A cancelled dialog gives an empty string.
  return hwndOwner.Browse(Title, NativePath(StartFolder)).value_or(std::string());
}

// ---- Folders --------------------------------------------------------------

std::vector<std::string> GetFolderFiles(CallTraceState& ct, const std::string& Folder, const std::string& Filter,
                                        bool retFullPath) {
  AddCallTrace(ct, "GetFolderFiles()");
  std::vector<std::string> result;
  // A missing or empty folder gives an empty list. NativePath keeps the length, so folder.back()
  // is never taken on empty text.
  if (!FolderExists(Folder)) return result;
  std::string folder = NativePath(Folder);
  if (folder.back() != '/') folder += '/';
  std::string filter = Filter;
  NormalizeFilter(filter);
  for (const std::string& name : platform::ListFolderFiles(folder, "")) {
    // The filter acts as a suffix in any case: "*.txt" and "txt" both become ".txt", and an empty
    // filter keeps every file.
    if (!EndsWithNoCase(name, filter)) continue;
    push(result, retFullPath ? folder + name : name);
  }
  return result;
}

void NormalizeFilter(std::string& Filter) {
  // Only one leading '*' is removed.
  if (!Filter.empty() && Filter.front() == '*') Filter.erase(0, 1);
  if (!Filter.empty() && Filter.front() != '.') Filter.insert(Filter.begin(), '.');
}

bool FolderExists(const std::string& Path) { return !Path.empty() && platform::PathExists(NativePath(Path)); }

void push(std::vector<std::string>& ary, const std::string& value) { ary.push_back(value); }
