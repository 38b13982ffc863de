#pragma once
// The per-user thumbnail settings: HKCU\Software\Korvalis-Thumbrix, values
// "Folder" and "Size". The store moves two texts and judges neither.

#include <optional>
#include <string>

struct ThumbnailSettings {
    std::optional<std::string> folder;  // absent: value missing, too long or unreadable
    std::optional<std::string> size;
};

// Opens the key, creating it when missing; both absent when that fails.
ThumbnailSettings LoadThumbnailSettings();

// The same values when the key exists, read without creating it or asking
// for more than reading; both absent otherwise.
ThumbnailSettings ReadThumbnailSettings();

// Creates the key when it is missing, as LoadThumbnailSettings opens it;
// false when that fails.
bool CreateThumbnailSettingsKey();

// Writes both values as REG_SZ; failures are not reported.
void SaveThumbnailSettings(const std::string& folder, const std::string& size);
