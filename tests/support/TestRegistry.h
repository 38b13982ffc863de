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

// The program's settings under HKEY_CURRENT_USER.
// Replaces the settings key with one holding these values as REG_SZ;
// an absent value is not written.
void WriteSettings(const std::optional<std::string>& folder,
                   const std::optional<std::string>& size);
// Writes one value of the settings key with any type and bytes.
void WriteRawSetting(const char* name, DWORD type, const std::string& bytes);
void DeleteSettings();
bool SettingsKeyExists();
