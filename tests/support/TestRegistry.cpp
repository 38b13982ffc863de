/*
 * Reads, writes and deletes registry values as raw bytes, so that tests can store settings of any
 * type and length. The general functions take a root key and a path; the settings functions below
 * them call these with HKEY_CURRENT_USER and kSettingsKeyPath. Keys are opened anew for each call,
 * and no state is kept between calls.
 */
#include "tests/support/TestRegistry.h"

#include <shlwapi.h>

#include <vector>

#include "windows/Win32Handles.h"

// Also false for a key that exists but cannot be opened for reading.
bool RegistryKeyExists(HKEY root, const std::string& path) {
    UniqueRegKey key;
    return RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

// Removes subkeys as well. The result is ignored, so a key that is already missing is no error.
void DeleteRegistryTree(HKEY root, const std::string& path) { SHDeleteKeyA(root, path.c_str()); }

// Asks twice: first without a buffer for the size, then for the bytes. A missing key and a missing
// value both give nullopt.
std::optional<RegistryValue> ReadRegistryValue(HKEY root, const std::string& path,
                                               const std::string& name) {
    UniqueRegKey key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    RegistryValue value;
    DWORD size = 0;
    if (RegQueryValueExA(key.Get(), name.c_str(), nullptr, &value.type, nullptr, &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The spare byte gives even an empty value a real buffer; size does not count it.
    std::vector<char> bytes(size + 1);
    if (RegQueryValueExA(key.Get(), name.c_str(), nullptr, &value.type,
                         reinterpret_cast<BYTE*>(bytes.data()), &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The explicit length keeps zeros inside the data: "80x80", zero, "x", zero, zero comes back
    // as 9 bytes.
    value.bytes.assign(bytes.data(), size);
    return value;
}

void WriteRegistryValue(HKEY root, const std::string& path, const std::string& name,
                        const RegistryValue& value) {
    UniqueRegKey key;
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.Put(),
                        nullptr) != ERROR_SUCCESS) {
        key.Detach();
        return;
    }
    RegSetValueExA(key.Get(), name.c_str(), 0, value.type,
                   reinterpret_cast<const BYTE*>(value.bytes.data()),
                   static_cast<DWORD>(value.bytes.size()));
}

int RegistryValueCount(HKEY root, const std::string& path) {
    UniqueRegKey key;
    DWORD count = 0;
    // Only the key's own values are counted, not those of its subkeys. An existing key without
    // values gives 0, which differs from the -1 for one that cannot be opened.
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS ||
        RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                         nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        return -1;
    }
    return static_cast<int>(count);
}

void DeleteSettings() { DeleteRegistryTree(HKEY_CURRENT_USER, kSettingsKeyPath); }

bool SettingsKeyExists() { return RegistryKeyExists(HKEY_CURRENT_USER, kSettingsKeyPath); }

void WriteRawSetting(const char* name, DWORD type, const std::string& bytes) {
    WriteRegistryValue(HKEY_CURRENT_USER, kSettingsKeyPath, name, RegistryValue{type, bytes});
}

void WriteSettings(const std::optional<std::string>& folder,
                   const std::optional<std::string>& size) {
    // Deleting first keeps a value from an earlier test from surviving when its argument is absent
    // here.
    DeleteSettings();
    UniqueRegKey key;
    // Creates the key even when both values are absent, so a test can have a settings key that
    // exists but is empty.
    RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    key.Put(), nullptr);
    // The terminating zero is part of the stored data and must be added here, since
    // WriteRegistryValue adds none: "80x80" is stored as 6 bytes.
    if (folder) WriteRawSetting("Folder", REG_SZ, *folder + '\0');
    if (size) WriteRawSetting("Size", REG_SZ, *size + '\0');
}
