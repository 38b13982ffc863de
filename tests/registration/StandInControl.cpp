#include "tests/registration/StandInControl.h"

#include "windows/Win32Handles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TestRegistry.h"

namespace {

// A value that does not exist leaves the number at 0, so a count never written reads as zero.
DWORD ReadNumber(HKEY key, const char* name) {
    DWORD value = 0;
    DWORD bytes = sizeof(value);
    RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &bytes);
    return value;
}

std::string PrinterKeyPath(const std::string& printerName) {
    return std::string(kStandInKeyPath) + "\\Printers\\" + printerName;
}

}  // namespace

// Loads the DLL into this process and calls its own registration entry point. The result is false
// when the DLL does not load, lacks the entry point or reports a failure.
bool RegisterStandIn(bool registered) {
    const std::string dll = TestExecutableFolder() + "\\KorvPortStandIn.dll";
    UniqueModule module(LoadLibraryA(dll.c_str()));
    if (!module) return false;
    using EntryPoint = HRESULT(STDAPICALLTYPE*)();
    const auto entry = reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(
        GetProcAddress(module.Get(), registered ? "DllRegisterServer" : "DllUnregisterServer")));
    return entry != nullptr && SUCCEEDED(entry());
}

void ResetStandIn() { DeleteRegistryTree(HKEY_CURRENT_USER, kStandInKeyPath); }

void SetPrinterAnswer(const std::string& printerName, const StandInAnswer& answer) {
    const std::string path = PrinterKeyPath(printerName);
    // The added zero becomes part of the data, as REG_SZ expects: "text" is handed over as five
    // bytes.
    WriteRegistryValue(HKEY_CURRENT_USER, path, "Answer", {REG_SZ, answer.kind + '\0'});
    WriteRegistryValue(HKEY_CURRENT_USER, path, "Folder", {REG_SZ, answer.folder + '\0'});
    // An empty description writes no value at all, so one set earlier for the same printer stays
    // until ResetStandIn.
    if (!answer.description.empty()) {
        WriteRegistryValue(HKEY_CURRENT_USER, path, "Description",
                           {REG_SZ, answer.description + '\0'});
    }
    const DWORD status = static_cast<DWORD>(answer.status);
    WriteRegistryValue(HKEY_CURRENT_USER, path, "Status",
                       {REG_DWORD, std::string(reinterpret_cast<const char*>(&status), 4)});
}

// No zero is added here, unlike in SetPrinterAnswer: the caller's bytes are the whole value,
// including any end mark.
void SetPrinterFolderBytes(const std::string& printerName, const std::string& folderBytes) {
    WriteRegistryValue(HKEY_CURRENT_USER, PrinterKeyPath(printerName), "Folder",
                       {REG_SZ, folderBytes});
}

StandInUse ReadStandInUse() {
    StandInUse use;
    UniqueRegKey key;
    // After a reset the key is gone until something writes to it again, and that counts as no use:
    // all zeros and empty names.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kStandInKeyPath, 0, KEY_READ, key.Put()) !=
        ERROR_SUCCESS) {
        return use;
    }
    use.created = ReadNumber(key.Get(), "Created");
    use.released = ReadNumber(key.Get(), "Released");
    use.calls = ReadNumber(key.Get(), "Calls");
    DWORD bytes = 0;
    if (RegQueryValueExA(key.Get(), "LastPrinter", nullptr, nullptr, nullptr, &bytes) ==
        ERROR_SUCCESS) {
        // One byte more than the stored size, so the text ends in a zero even if the value was
        // stored without one.
        std::string printer(bytes + 1, '\0');
        if (RegQueryValueExA(key.Get(), "LastPrinter", nullptr, nullptr,
                             reinterpret_cast<BYTE*>(printer.data()), &bytes) == ERROR_SUCCESS) {
            use.lastPrinter = printer.c_str();
        }
    }
    // Read a second time as UTF-16, since the ANSI read converts to the code page and can lose
    // characters.
    if (RegQueryValueExW(key.Get(), L"LastPrinter", nullptr, nullptr, nullptr, &bytes) ==
        ERROR_SUCCESS) {
        std::wstring printer(bytes / sizeof(wchar_t) + 1, L'\0');
        if (RegQueryValueExW(key.Get(), L"LastPrinter", nullptr, nullptr,
                             reinterpret_cast<BYTE*>(printer.data()), &bytes) == ERROR_SUCCESS) {
            use.lastPrinterWide = printer.c_str();
        }
    }
    return use;
}
