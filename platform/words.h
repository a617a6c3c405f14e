#pragma once
// The words of the platform layer's failure messages ("Cannot open <path>:
// <the system's reason>"). The layer takes its words from its caller, so a
// message is in one language from end to end; the two sets in use are kept
// here. The system's reason is the C library's text in the locale the
// program set (strerror under setlocale).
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

// The Swedish words, in the language of the editor's and the engine's own
// texts (built in; the language file has no keys for them): both programs
// hand them to every call of this layer.
inline constexpr FailureWords kSwedishFailureWords{
    .CannotOpen = "Kan inte öppna",
    .CannotRead = "Kan inte läsa",
    .CannotCreate = "Kan inte skapa",
    .CannotWrite = "Kan inte skriva",
    .CannotReplace = "Kan inte ersätta",
    .CannotStart = "Kan inte starta",
    .CannotWaitFor = "Kan inte vänta på",
    .CannotLock = "Kan inte låsa",
    .CannotCreateTemporaryBeside = "Kan inte skapa en tillfällig fil bredvid",
    .NotARegularFile = "Inte en vanlig fil",
    .FileTooLarge = "Filen är för stor",
    .IsAFolder = "Är en mapp",
    .IsALink = "Är en länk",
    .NotOpenForWriting = "Inte öppen för skrivning",
    .ProgramNotFound = "Programmet finns inte",
    .CannotCreatePipe = "Kan inte skapa en kanal till programmet",
    .NoFileName = "Inget filnamn",
    .EmptyProfileName = "Tomt namn på avsnitt eller nyckel",
    .ProfileNameWithBlanks = "Namn på avsnitt eller nyckel med blanksteg i en ände",
    .ProfileLineBreak = "Radbrytning eller NUL i en post",
    .ProfileKeyUnreadable = "Nyckelnamn som inte kan läsas tillbaka",
    .ProfileSectionBracket = "Avsnittsnamn med ']'",
    .NoFileOpen = "Ingen fil är öppen",
    .TemporaryFile = "(tillfällig fil)",
    .CodeMissing = "finns inte",
    .CodeNotReadable = "får inte läsas",
    .CodeReplaced = "byttes ut medan den kontrollerades",
    .CodeCannotOpen = "kan inte öppnas",
    .ErrorCode = "felkod",
    .CodeNotARegularFile = "är ingen vanlig fil",
    .CodeOwnedByAnother = "ägs av en annan användare",
    .CodeWritableByOthers = "är skrivbar för gruppen eller andra",
    .CodeLinkToNothing = "är en länk till något som inte finns",
    .Folder = "mappen",
    .ProgramFolder = "programmappen",
    .LinkLeadsTo = "länken leder till",
    .CannotLoad = "kunde inte laddas",
    .UnknownReason = "okänt fel",
    .NoLibraryLoaded = "inget bibliotek är laddat",
    .Symbol = "symbolen",
    .IsMissing = "saknas",
};

// The system's reason for errno `err`, in the locale's language.
std::string SystemReason(int err);

// "<phrase> <path>: <the system's reason for err>".
std::string FailureText(const char* phrase, const std::string& path, int err);

}  // namespace platform
