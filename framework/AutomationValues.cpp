#include "framework/AutomationValues.h"

#include <climits>
#include <cstdlib>
#include <vector>

#include "framework/AutomationFailure.h"

UINT ThreadLocaleCodePage() {
    char digits[8] = {};
    if (GetLocaleInfoA(GetThreadLocale(), LOCALE_IDEFAULTANSICODEPAGE, digits, sizeof(digits)) <=
        0) {
        return CP_ACP;
    }
    // A locale without an ANSI code page says "0", which is CP_ACP.
    return static_cast<UINT>(std::strtoul(digits, nullptr, 10));
}

UniqueBstr MakeBstr(std::string_view text, UINT codePage) {
    if (text.size() > INT_MAX) throw AutomationFailure(E_OUTOFMEMORY);
    const int length = static_cast<int>(text.size());
    const int wideLength = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    UniqueBstr result(SysAllocStringLen(nullptr, static_cast<UINT>(wideLength)));
    if (!result) throw AutomationFailure(E_OUTOFMEMORY);
    if (wideLength > 0) {
        MultiByteToWideChar(codePage, 0, text.data(), length, result.Get(), wideLength);
    }
    return result;
}

std::string BstrToText(BSTR text, UINT codePage) {
    if (text == nullptr) return std::string();
    // A zero inside the string would end the path for every call it goes
    // to; stopping there keeps the text what those calls will see.
    const UINT stored = SysStringLen(text);
    UINT length = 0;
    while (length < stored && text[length] != L'\0') ++length;
    if (length == 0 || length > INT_MAX) return std::string();

    const int wideLength = static_cast<int>(length);
    const int narrowLength =
        WideCharToMultiByte(codePage, 0, text, wideLength, nullptr, 0, nullptr, nullptr);
    if (narrowLength <= 0) return std::string();
    std::string result(static_cast<std::size_t>(narrowLength), '\0');
    WideCharToMultiByte(codePage, 0, text, wideLength, result.data(), narrowLength, nullptr,
                        nullptr);
    return result;
}
