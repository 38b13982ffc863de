#pragma once
// Character-aware searches and edits on 8-bit text in an ANSI code page.
// In a double-byte code page the second byte of a character can be 0x5C or
// 0x7C, so a plain byte search would find a "\" or "|" that is not there.
// Every search here steps whole characters.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "windows/CodePage.h"

namespace ansi {

constexpr std::size_t npos = std::string_view::npos;

// Bytes taken by the character at pos: 2 for a lead byte with a byte behind
// it, else 1. A lead byte at the very end stands alone.
std::size_t CharLength(const CodePage& cp, std::string_view text, std::size_t pos);

// Position of the first / last character equal to ch, or npos.
std::size_t FindChar(const CodePage& cp, std::string_view text, char ch, std::size_t from = 0);
std::size_t FindLastChar(const CodePage& cp, std::string_view text, char ch);

std::string RemoveChar(const CodePage& cp, std::string_view text, char ch);

// Pieces between the separators, empty ones kept: n separators give n + 1.
std::vector<std::string> Split(const CodePage& cp, std::string_view text, char separator);

// True when the last character is a lead byte with nothing behind it. Such
// a text cannot have a "\" appended: the lead byte would take it as its
// trail byte.
bool EndsInLoneLeadByte(const CodePage& cp, std::string_view text);

// Text without the whole run of ch at its end.
std::string TrimTrailing(const CodePage& cp, std::string_view text, char ch);

// Every pair ch ch becomes one ch, pairs taken from the left without overlap.
std::string CollapseDoubled(const CodePage& cp, std::string_view text, char ch);

// At most maxBytes bytes, never ending in the middle of a character.
std::string CutToBytes(const CodePage& cp, std::string_view text, std::size_t maxBytes);

// Upper case by the code page; where it cannot convert the text, only the
// ASCII letters are raised and double-byte characters are left alone.
std::string ToUpper(const CodePage& cp, std::string_view text);

}  // namespace ansi
