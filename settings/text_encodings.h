#pragma once
// The encodings a settings file's text comes in, apart from what the text
// says: cutting UTF-8 into characters, telling valid UTF-8, and turning
// UTF-16 into UTF-8 and back so that one reader serves both.
#include <cstddef>
#include <cstdint>
#include <string>

namespace ini {

// The two ways the text of a file is cut into characters: code page 932,
// and UTF-8 (which UTF-16 files are read as, and written back from).
enum class Code { Cp932, Utf8 };

bool IsCp932LeadByte(unsigned char c);

// The length of the UTF-8 character at `at`, or 1 for a byte that starts
// none or whose sequence is cut short.
size_t Utf8CharLength(const std::string& bytes, size_t at);

// What the bytes hold as UTF-8, apart from ASCII: whole characters, and
// bytes that belong to none (overlong forms, surrogates and numbers past
// U+10FFFF count as such).
struct Utf8Census {
  size_t characters = 0;
  size_t strayBytes = 0;
};
Utf8Census CountUtf8(const std::string& bytes);

// Adds the UTF-8 bytes of the character numbered `point`.  Surrogates get
// the three bytes of their number, as if they were characters.
void AppendUtf8(std::string& out, uint32_t point);

// UTF-16 text (no mark) as UTF-8.  A lone surrogate becomes the three bytes
// UTF-8 would give its number, so that turning the text back gives every
// unit as it was.
std::string Utf16ToUtf8(const std::string& bytes, bool bigEndian);

// The reverse of Utf16ToUtf8, for text it made with whole lines changed.
std::string Utf8ToUtf16(const std::string& text, bool bigEndian);

}  // namespace ini
