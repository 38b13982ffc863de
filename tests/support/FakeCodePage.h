#pragma once
// A double-byte code page shaped like Shift-JIS (lead bytes 0x81-0x9F and
// 0xE0-0xFC, trail bytes that can be 0x5C "\" or 0x7C "|"), for the rules'
// tests without Windows. It raises ASCII letters only and cannot convert a
// text that ends in a lone lead byte, so the fallback path is reachable.

#include "windows/CodePage.h"
#include "tests/support/ShiftJis.h"

class FakeDoubleByteCodePage final : public CodePage {
public:
    bool IsLeadByte(unsigned char byte) const override {
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    }
    std::optional<std::string> ToUpper(std::string_view text) const override {
        std::string upper(text);
        for (std::size_t pos = 0; pos < upper.size(); ++pos) {
            if (IsLeadByte(static_cast<unsigned char>(upper[pos]))) {
                if (pos + 1 == upper.size()) return std::nullopt;
                ++pos;
            } else if (upper[pos] >= 'a' && upper[pos] <= 'z') {
                upper[pos] = static_cast<char>(upper[pos] - 'a' + 'A');
            }
        }
        return upper;
    }
};

// Single-byte: no lead bytes at all.
class FakeSingleByteCodePage final : public CodePage {
public:
    bool IsLeadByte(unsigned char) const override { return false; }
    std::optional<std::string> ToUpper(std::string_view text) const override {
        std::string upper(text);
        for (char& c : upper) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        return upper;
    }
};
