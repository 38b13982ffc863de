/*
 * Keeps two texts in values of one per-user registry key. LoadThumbnailSettings,
 * CreateThumbnailSettingsKey and SaveThumbnailSettings go through OpenSettingsKey, which creates a
 * missing key, while ReadThumbnailSettings opens an existing key for queries only. Each call opens
 * a key handle of its own, so nothing is cached between calls.
 */
#include "settings/ThumbnailSettings.h"

#include <windows.h>

#include <cstring>

#include "windows/Win32Handles.h"

namespace {

constexpr const char* kKeyPath = "Software\\Korvalis-Thumbrix";
constexpr const char* kFolderValue = "Folder";
constexpr const char* kSizeValue = "Size";
// Texts up to 259 bytes come back whole; longer data make the value absent.
constexpr DWORD kValueCapacity = 260;

UniqueRegKey OpenSettingsKey() {
    UniqueRegKey key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, key.Put(), nullptr) != ERROR_SUCCESS) {
        // Gives up whatever the failed call left in key, so that it is not closed as an open
        // handle.
        key.Detach();
    }
    return key;
}

std::optional<std::string> ReadText(HKEY key, const char* name) {
    // Zeroed because the registry may hold text without its final zero: three stored bytes "abc"
    // are then followed by a zero at index 3, and the length comes out as 3.
    char buffer[kValueCapacity] = {};
    // In: the room in the buffer. Data beyond it make the query fail, which ends as an absent
    // value.
    DWORD size = kValueCapacity;
    DWORD type = 0;  // whatever the type, the bytes are taken as text
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    // Data that fill the buffer without a zero byte end at the buffer's end.
    const void* zero = std::memchr(buffer, '\0', kValueCapacity);
    const std::size_t length =
        zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - buffer)
                        : kValueCapacity;
    return std::string(buffer, length);
}

void WriteText(HKEY key, const char* name, const std::string& text) {
    // REG_SZ data include the final zero, hence the added 1: "80x80" is stored as 6 bytes.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
}

}  // namespace

ThumbnailSettings LoadThumbnailSettings() {
    ThumbnailSettings settings;
    const UniqueRegKey key = OpenSettingsKey();
    if (!key) return settings;
    // The two values are read independently, so one may be absent while the other is present.
    settings.folder = ReadText(key.Get(), kFolderValue);
    settings.size = ReadText(key.Get(), kSizeValue);
    return settings;
}

ThumbnailSettings ReadThumbnailSettings() {
    ThumbnailSettings settings;
    UniqueRegKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_QUERY_VALUE, key.Put()) !=
        ERROR_SUCCESS) {
        key.Detach();
        return settings;
    }
    settings.folder = ReadText(key.Get(), kFolderValue);
    settings.size = ReadText(key.Get(), kSizeValue);
    return settings;
}

// The handle is closed as soon as it has been tested; the key itself stays in the registry.
bool CreateThumbnailSettingsKey() { return static_cast<bool>(OpenSettingsKey()); }

void SaveThumbnailSettings(const std::string& folder, const std::string& size) {
    const UniqueRegKey key = OpenSettingsKey();
    if (!key) return;
    WriteText(key.Get(), kFolderValue, folder);
    WriteText(key.Get(), kSizeValue, size);
}
