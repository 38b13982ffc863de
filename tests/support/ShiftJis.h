#pragma once
// Shift-JIS (code page 932) characters whose trail byte is an ASCII sign:
// what a byte-wise search would take for a separator.

// "表" (0x95 0x5C) and "ソ" (0x83 0x5C): the trail byte is "\".
inline constexpr char kSjisHyou[] = "\x95\x5C";
inline constexpr char kSjisSo[] = "\x83\x5C";
// "−" (0x81 0x7C): the trail byte is "|".
inline constexpr char kSjisWithBar[] = "\x81\x7C";
