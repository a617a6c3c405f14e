#pragma once
// The words of the platform layer's failure messages ("Cannot open <path>:
// <the system's reason>"). The layer has no language of its own: a caller
// hands it the words of its own texts, so a message is in one language
// from end to end. The system's reason is the C library's text in the
// locale the program set (strerror under setlocale).
//
// Without words from the caller a message is in English (the tests of
// this layer).

#include <string>

namespace platform {

struct FailureWords {
  // Each phrase is followed by a blank and a path; the system's reason, where
  // there is one, follows after ": ".
  const char* CannotOpen = "Cannot open";
  const char* CannotRead = "Cannot read";
  const char* CannotCreate = "Cannot create";
  const char* CannotWrite = "Cannot write";
  const char* CannotReplace = "Cannot replace";
  const char* CannotStart = "Cannot start";
  const char* CannotWaitFor = "Cannot wait for";
  const char* CannotLock = "Cannot lock";
  const char* CannotCreateTemporaryBeside = "Cannot create a temporary file beside";
  // Each followed by ": " and a path.
  const char* NotARegularFile = "Not a regular file";
  const char* FileTooLarge = "File too large";
  const char* IsAFolder = "Is a folder";
  const char* IsALink = "Is a link";
  const char* NotOpenForWriting = "Not open for writing";
  const char* ProgramNotFound = "Program not found";
  // Followed by ": " and the system's reason.
  const char* CannotCreatePipe = "Cannot create a pipe";
  // Alone.
  const char* NoFileName = "No file name";
  // A profile entry that cannot be written (IniDoc::Set).
  const char* EmptyProfileName = "Empty section or key name";
  const char* ProfileNameWithBlanks = "Section or key name with blanks at an end";
  const char* ProfileLineBreak = "Line break or NUL in a profile entry";
  const char* ProfileKeyUnreadable = "Key name that cannot be read back";
  const char* ProfileSectionBracket = "Section name with ']'";
  const char* NoFileOpen = "No file open";
  // After a target's path, for its temporary file while it has no name.
  const char* TemporaryFile = "(temporary file)";
  // Why a file may not be loaded as code (OpenCodeFile, SharedLib), each
  // after the file's name: "<reason>", "<Folder> <path> <reason>",
  // "<reason> (<LinkLeadsTo> <path>)", "<CannotLoad>: <the loader's reason>".
  const char* CodeMissing = "does not exist";
  const char* CodeNotReadable = "may not be read";
  const char* CodeReplaced = "was replaced while it was checked";
  const char* CodeCannotOpen = "cannot be opened";  // "<CodeCannotOpen> (<ErrorCode> <errno>)"
  const char* ErrorCode = "error code";
  const char* CodeNotARegularFile = "is not a regular file";
  const char* CodeOwnedByAnother = "is owned by another user";
  const char* CodeWritableByOthers = "is writable by its group or others";
  const char* CodeLinkToNothing = "is a link to something that does not exist";
  const char* Folder = "the folder";
  const char* ProgramFolder = "the program folder";
  const char* LinkLeadsTo = "the link leads to";
  const char* CannotLoad = "could not be loaded";
  const char* UnknownReason = "unknown reason";
  const char* NoLibraryLoaded = "no library is loaded";
  const char* Symbol = "the symbol";     // followed by a blank, the name,
  const char* IsMissing = "is missing";  // a blank and this
};

// The English words, when a caller gives none.
inline constexpr FailureWords kEnglishFailureWords{};

// The system's reason for errno `err`, in the locale's language.
std::string SystemReason(int err);

// "<phrase> <path>: <the system's reason for err>".
std::string FailureText(const char* phrase, const std::string& path, int err);

}  // namespace platform
