// Self-registration for the current user only. Wine 8 does not look for a
// ProgID under HKCU\Software\Classes, so under Wine the same keys go to
// HKEY_CLASSES_ROOT as well; that root is the prefix's own and shadows no
// real host.

#include <windows.h>
#include <objbase.h>
#include <olectl.h>

#include <string>

#include "windows/Win32Handles.h"
#include "tests/korvport-standin/StandInServer.h"

namespace {

constexpr wchar_t kProgId[] = L"KorvPort.Port";
constexpr wchar_t kDescription[] = L"Thumbrix stand-in for the Korvalis port object";

// A registry root and the path below it where class keys live, so that the same code can write to
// either place.
struct ClassesRoot {
    HKEY root;
    const wchar_t* prefix;  // before "KorvPort.Port" and "CLSID\{...}"
};

const ClassesRoot kUserClasses = {HKEY_CURRENT_USER, L"Software\\Classes\\"};
const ClassesRoot kMergedClasses = {HKEY_CLASSES_ROOT, L""};

bool RunningUnderWine() {
    // ntdll is already loaded in every Windows process, so its handle needs no loading or freeing.
    // Wine's own ntdll exports this extra function.
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::wstring ClassIdText() {
    // The text form of a GUID takes 38 characters and a closing zero, so 64 is ample.
    wchar_t text[64] = {};
    StringFromGUID2(kStandInClassId, text, 64);
    return text;
}

// Creates the key with any missing parents, then writes one text value. A null name writes the
// key's default value, any other name a named one.
bool SetDefaultValue(const ClassesRoot& where, const std::wstring& path, const wchar_t* name,
                     const std::wstring& value) {
    UniqueRegKey key;
    if (RegCreateKeyExW(where.root, (where.prefix + path).c_str(), 0, nullptr, 0, KEY_WRITE,
                        nullptr, key.Put(), nullptr) != ERROR_SUCCESS) {
        return false;
    }
    return RegSetValueExW(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) ==
           ERROR_SUCCESS;
}

HRESULT Register(const ClassesRoot& where) {
    wchar_t modulePath[MAX_PATH] = {};
    // The path comes from the handle that DllMain stored, so it names this DLL and not the program
    // that loaded it.
    if (GetModuleFileNameW(g_standInModule, modulePath, MAX_PATH) == 0) return SELFREG_E_CLASS;
    const std::wstring classId = ClassIdText();
    const std::wstring classKey = L"CLSID\\" + classId;
    // The chain leads from the ProgID to the class id and from there to the DLL's path. Writing
    // stops at the first failure, and keys written before it stay.
    const bool written =
        SetDefaultValue(where, kProgId, nullptr, kDescription) &&
        SetDefaultValue(where, std::wstring(kProgId) + L"\\CLSID", nullptr, classId) &&
        SetDefaultValue(where, classKey, nullptr, kDescription) &&
        SetDefaultValue(where, classKey + L"\\ProgID", nullptr, kProgId) &&
        SetDefaultValue(where, classKey + L"\\InprocServer32", nullptr, modulePath) &&
        SetDefaultValue(where, classKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment");
    return written ? S_OK : SELFREG_E_CLASS;
}

// The ProgID goes only when it still names the stand-in, so that a real
// component registered under it later is left alone.
void Unregister(const ClassesRoot& where) {
    const std::wstring classId = ClassIdText();
    wchar_t named[64] = {};
    DWORD bytes = sizeof(named);
    const std::wstring progIdKey = where.prefix + std::wstring(kProgId);
    // RegGetValueW accepts only a text value here and makes sure it ends in a zero, which the
    // comparison needs. Case is ignored because the hex digits of a class id may be written either
    // way.
    if (RegGetValueW(where.root, (progIdKey + L"\\CLSID").c_str(), nullptr, RRF_RT_REG_SZ, nullptr,
                     named, &bytes) == ERROR_SUCCESS &&
        _wcsicmp(named, classId.c_str()) == 0) {
        RegDeleteTreeW(where.root, progIdKey.c_str());
    }
    RegDeleteTreeW(where.root, (where.prefix + std::wstring(L"CLSID\\") + classId).c_str());
}

}  // namespace

STDAPI DllRegisterServer() {
    return WithoutExceptions([] {
        HRESULT status = Register(kUserClasses);
        // The second root is written only after the first succeeded, so a failure there is the
        // status returned.
        if (SUCCEEDED(status) && RunningUnderWine()) status = Register(kMergedClasses);
        return status;
    });
}

STDAPI DllUnregisterServer() {
    return WithoutExceptions([] {
        Unregister(kUserClasses);
        if (RunningUnderWine()) Unregister(kMergedClasses);
        // Results of the deletions are not looked at, so unregistering twice succeeds as well.
        return S_OK;
    });
}
