#include "tests/korvport-standin/StandInAnswers.h"

#include <vector>

#include "windows/Win32Handles.h"

namespace {

constexpr wchar_t kStandInKey[] = L"Software\\Thumbrix-StandIn";

// Open or Create must have succeeded before the value methods are used, since they work on the key
// held in key_.
class RegistryKey {
public:
    bool Open(const std::wstring& path) {
        return RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key_.Put()) ==
               ERROR_SUCCESS;
    }
    bool Create(const std::wstring& path) {
        return RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE,
                               nullptr, key_.Put(), nullptr) == ERROR_SUCCESS;
    }

    // The whole stored text, zeros inside it kept; empty when absent.
    std::wstring Text(const wchar_t* name) const {
        DWORD type = 0;
        DWORD bytes = 0;
        if (RegQueryValueExW(key_.Get(), name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
            type != REG_SZ) {
            return std::wstring();
        }
        // The first query gave only the size. The extra element keeps the buffer from being empty
        // and leaves room for an odd byte count.
        std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 1, L'\0');
        if (RegQueryValueExW(key_.Get(), name, nullptr, nullptr,
                             reinterpret_cast<BYTE*>(data.data()), &bytes) != ERROR_SUCCESS) {
            return std::wstring();
        }
        std::size_t length = bytes / sizeof(wchar_t);
        // Just one closing zero is dropped, and only if it was stored. "ab" stored with its zero
        // takes 6 bytes, so the length goes from 3 to 2.
        if (length > 0 && data[length - 1] == L'\0') --length;
        return std::wstring(data.data(), length);
    }

    DWORD Number(const wchar_t* name, DWORD fallback) const {
        DWORD value = 0;
        DWORD type = 0;
        DWORD bytes = sizeof(value);
        // A value larger than four bytes makes the query fail, so it gives the fallback just as a
        // missing one does.
        if (RegQueryValueExW(key_.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                             &bytes) != ERROR_SUCCESS ||
            type != REG_DWORD) {
            return fallback;
        }
        return value;
    }

    void SetText(const wchar_t* name, const std::wstring& text) {
        // The size counts the closing zero: "abc" is written as 4 characters, 8 bytes.
        RegSetValueExW(key_.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    void SetNumber(const wchar_t* name, DWORD value) {
        RegSetValueExW(key_.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof(value));
    }

private:
    UniqueRegKey key_;
};

// The comparison is case-sensitive, and an absent or unknown name means a text answer.
AnswerKind KindNamed(const std::wstring& name) {
    if (name == L"null") return AnswerKind::NullText;
    if (name == L"dispatch") return AnswerKind::Dispatch;
    if (name == L"error") return AnswerKind::Error;
    if (name == L"exception") return AnswerKind::Exception;
    if (name == L"failure") return AnswerKind::Failure;
    return AnswerKind::Text;
}

void AddOne(const wchar_t* counter) {
    RegistryKey key;
    // A missing counter reads as 0, so the first call stores 1. If the key can't be created, the
    // count is skipped silently.
    if (key.Create(kStandInKey)) key.SetNumber(counter, key.Number(counter, 0) + 1);
}

}  // namespace

PrinterAnswer ReadPrinterAnswer(const std::wstring& printerName) {
    PrinterAnswer answer;
    RegistryKey key;
    // An empty name or a missing key leaves the defaults: a text answer with an empty folder.
    if (printerName.empty() ||
        !key.Open(std::wstring(kStandInKey) + L"\\Printers\\" + printerName)) {
        return answer;
    }
    answer.kind = KindNamed(key.Text(L"Answer"));
    answer.folder = key.Text(L"Folder");
    answer.description = key.Text(L"Description");
    answer.status = static_cast<HRESULT>(key.Number(L"Status", static_cast<DWORD>(E_FAIL)));
    return answer;
}

void CountObjectCreated() { AddOne(L"Created"); }

void CountObjectReleased() { AddOne(L"Released"); }

void RecordQuery(const std::wstring& printerName) {
    AddOne(L"Calls");
    RegistryKey key;
    if (key.Create(kStandInKey)) key.SetText(L"LastPrinter", printerName);
}
