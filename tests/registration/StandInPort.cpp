#include "tests/registration/StandInPort.h"

#include "windows/Win32Handles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TestRegistry.h"

namespace {

// Opens the key if it exists and otherwise creates it with any missing parents, so the first
// answer after a reset needs no preparation. The caller owns the returned handle.
UniqueRegKey CreateKey(const std::string& path) {
    UniqueRegKey key;
    RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    key.Put(), nullptr);
    return key;
}

// The size counts the closing zero that c_str() provides, so "null" is stored as five bytes. Zeros
// inside the text are kept, since the length comes from size().
void SetText(HKEY key, const char* name, const std::string& bytes) {
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(bytes.c_str()),
                   static_cast<DWORD>(bytes.size() + 1));
}

DWORD ReadNumber(HKEY key, const char* name) {
    DWORD value = 0;
    DWORD bytes = sizeof(value);
    // The result is not needed: if the value is missing, the 0 set above stands.
    RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &bytes);
    return value;
}

std::string PrinterKeyPath(const std::string& printerName) {
    return std::string(kStandInKeyPath) + "\\Printers\\" + printerName;
}

}  // namespace

bool RegisterStandIn(bool registered) {
    const std::string dll = TestExecutableFolder() + "\\KorvPortStandIn.dll";
    UniqueModule module(LoadLibraryA(dll.c_str()));
    if (!module) return false;
    using EntryPoint = HRESULT(STDAPICALLTYPE*)();
    // Both entry points take no arguments and return an HRESULT, so one pointer type serves for
    // registering and unregistering.
    const auto entry = reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(
        GetProcAddress(module.Get(), registered ? "DllRegisterServer" : "DllUnregisterServer")));
    return entry != nullptr && SUCCEEDED(entry());
}

void ResetStandIn() { DeleteRegistryTree(HKEY_CURRENT_USER, kStandInKeyPath); }

void SetPrinterAnswer(const std::string& printerName, const StandInAnswer& answer) {
    const UniqueRegKey key = CreateKey(PrinterKeyPath(printerName));
    SetText(key.Get(), "Answer", answer.kind);
    SetText(key.Get(), "Folder", answer.folder);
    // Leaves out the value when there is no description, which lets a test have an exception
    // without one. A description from an earlier call is not removed here.
    if (!answer.description.empty()) SetText(key.Get(), "Description", answer.description);
    // HRESULT is signed and REG_DWORD is not; the cast keeps the bits, so E_FAIL is stored as
    // 0x80004005.
    const DWORD status = static_cast<DWORD>(answer.status);
    RegSetValueExA(key.Get(), "Status", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&status),
                   sizeof(status));
}

// Replaces only the Folder value and leaves the printer's other values as they are. The bytes go
// in without an added zero, so a test decides where the text ends.
void SetPrinterFolderBytes(const std::string& printerName, const std::string& folderBytes) {
    const UniqueRegKey key = CreateKey(PrinterKeyPath(printerName));
    RegSetValueExA(key.Get(), "Folder", 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(folderBytes.data()),
                   static_cast<DWORD>(folderBytes.size()));
}

StandInUse ReadStandInUse() {
    StandInUse use;
    UniqueRegKey key;
    // A missing key is the normal state right after ResetStandIn and yields the defaults, not an
    // error.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kStandInKeyPath, 0, KEY_READ, key.Put()) !=
        ERROR_SUCCESS) {
        return use;
    }
    use.created = ReadNumber(key.Get(), "Created");
    use.released = ReadNumber(key.Get(), "Released");
    use.calls = ReadNumber(key.Get(), "Calls");
    DWORD bytes = 0;
    // The first query has no buffer and only asks for the size; the second fetches the text.
    if (RegQueryValueExA(key.Get(), "LastPrinter", nullptr, nullptr, nullptr, &bytes) ==
        ERROR_SUCCESS) {
        std::string printer(bytes + 1, '\0');
        if (RegQueryValueExA(key.Get(), "LastPrinter", nullptr, nullptr,
                             reinterpret_cast<BYTE*>(printer.data()), &bytes) == ERROR_SUCCESS) {
            use.lastPrinter = printer.c_str();
        }
    }
    if (RegQueryValueExW(key.Get(), L"LastPrinter", nullptr, nullptr, nullptr, &bytes) ==
        ERROR_SUCCESS) {
        // The size comes in bytes, so it is halved for the buffer, plus one unit for a closing
        // zero: "Office" stored with its zero takes 14 bytes and gets 8 units.
        std::wstring printer(bytes / sizeof(wchar_t) + 1, L'\0');
        if (RegQueryValueExW(key.Get(), L"LastPrinter", nullptr, nullptr,
                             reinterpret_cast<BYTE*>(printer.data()), &bytes) == ERROR_SUCCESS) {
            // Copying from c_str() stops at the first zero and so drops the spare units of the
            // buffer.
            use.lastPrinterWide = printer.c_str();
        }
    }
    return use;
}
