#include "windows/AutomationValues.h"

#include <climits>
#include <cstdlib>

#include "windows/AutomationFailure.h"
#include "windows/WideText.h"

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
    const std::wstring wide = WideFromAnsi(text, codePage).value_or(std::wstring());
    UniqueBstr result(SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size())));
    if (!result) throw AutomationFailure(E_OUTOFMEMORY);
    return result;
}

std::string BstrToText(BSTR text, UINT codePage) {
    if (text == nullptr) return std::string();
    // A zero inside the string would end the path for every call it goes
    // to; stopping there keeps the text what those calls will see.
    const UINT stored = SysStringLen(text);
    UINT length = 0;
    while (length < stored && text[length] != L'\0') ++length;
    return AnsiFromWide(std::wstring_view(text, length), codePage).value_or(std::string());
}
