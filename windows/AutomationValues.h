#pragma once
// Owners and conversions for the values that automation calls pass around.

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <string_view>

#include "windows/Win32Handles.h"

using UniqueBstr = UniqueHandle<ClosedBy<BSTR, SysFreeString>>;

// A VARIANT that is cleared when it ends.
class VariantValue {
public:
    VariantValue() { VariantInit(&value_); }
    ~VariantValue() { VariantClear(&value_); }
    VariantValue(const VariantValue&) = delete;
    VariantValue& operator=(const VariantValue&) = delete;

    VARIANT* Get() { return &value_; }
    const VARIANT* Get() const { return &value_; }

private:
    VARIANT value_;
};

// The ANSI code page of the thread's locale (as "/LANG=" may have set it).
UINT ThreadLocaleCodePage();

// 8-bit text in codePage as an automation string. Raises AutomationFailure
// (E_OUTOFMEMORY) when the string cannot be made.
UniqueBstr MakeBstr(std::string_view text, UINT codePage);

// An automation string as 8-bit text in codePage, up to its first zero
// character as every C string reader sees it; null gives empty text.
std::string BstrToText(BSTR text, UINT codePage);
