#pragma once
// Text decoding for files written by this program or by older versions of
// it: UTF-8 when the bytes are valid UTF-8, else Windows-1252. Inside the
// program every text is UTF-8 in a std::string.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The position of the first byte of 0x80 or above at or after `from`
// (bytes.size() when there is none): where ASCII ends.
std::size_t FindNonAscii(std::string_view bytes, std::size_t from = 0);

// True when the bytes form valid UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Every byte as one Windows-1252 character, converted to UTF-8. The five
// bytes that code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map
// to the control characters of the same value, as the system converter does.
std::string Cp1252ToUtf8(std::string_view bytes);

// The length of the UTF-8 byte-order mark the bytes start with: 3, or 0
// when they start without one.
std::size_t Utf8BomLength(std::string_view bytes);

// File bytes to UTF-8: a leading UTF-8 byte-order mark is dropped; valid
// UTF-8 is kept; anything else is read as Windows-1252.
std::string DecodeText(std::string_view bytes);

// UTF-8 to Windows-1252 for formats that need 8-bit text. A character the
// code page cannot hold becomes `replacement`; *replaced (when given) is set
// to the number of characters so written (0: nothing was lost). Invalid
// UTF-8 input is taken byte by byte as Windows-1252.
std::string Utf8ToCp1252(std::string_view utf8, char replacement = '?', std::size_t* replaced = nullptr);

// How a text file's bytes stand for its characters. Utf8: written as
// UTF-8, read as DecodeText reads (the program's own files). Cp1252: 8-bit
// Windows-1252 both ways, a character that code page lacks written as '?'
// (formats a reader takes byte by byte, as a control reads an NC program).
enum class TextCoding { Utf8, Cp1252 };

// A UTF-8 text as the bytes of a file in `coding`.
std::string EncodeText(std::string utf8, TextCoding coding);
// A file's bytes in `coding` as UTF-8; DecodeText(bytes) for Utf8.
std::string DecodeText(std::string_view bytes, TextCoding coding);

// Number of characters (code points) in a UTF-8 text. Bytes that do not
// start a valid sequence count as one character each.
std::size_t Utf8Length(std::string_view utf8);

// The first `count` characters of a UTF-8 text (never splits a character).
std::string Utf8Left(std::string_view utf8, std::size_t count);

// Decodes the character at `pos` and advances `pos` past it. An invalid
// byte gives its Windows-1252 character and advances by one.
char32_t Utf8Next(std::string_view utf8, std::size_t& pos);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace platform

namespace platform {

// Upper case of a UTF-8 text for the letters of Windows-1252 (ASCII,
// Latin-1 and š ž œ ÿ); other characters are kept.
std::string Utf8ToUpper(std::string_view utf8);

}  // namespace platform
