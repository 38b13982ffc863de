#pragma once
#include <windows.h>

#include <optional>
#include <string>

constexpr const char* kSettingsKeyPath = "Software\\Korvalis-Thumbrix";

bool RegistryKeyExists(HKEY root, const std::string& path);
void DeleteRegistryTree(HKEY root, const std::string& path);

// A value exactly as stored: its type and its bytes.
struct RegistryValue {
    DWORD type = REG_NONE;
    std::string bytes;
    bool operator==(const RegistryValue& other) const {
        return type == other.type && bytes == other.bytes;
    }
};
std::optional<RegistryValue> ReadRegistryValue(HKEY root, const std::string& path,
                                               const std::string& name);
// Creates the key when missing; the bytes are written as given, no zero added.
void WriteRegistryValue(HKEY root, const std::string& path, const std::string& name,
                        const RegistryValue& value);
// How many values the key holds; -1 when it cannot be opened.
int RegistryValueCount(HKEY root, const std::string& path);
