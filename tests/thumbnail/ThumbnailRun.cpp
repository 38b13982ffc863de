#include "tests/thumbnail/ThumbnailRun.h"

#include "windows/Win32Handles.h"
#include "tests/support/TestRegistry.h"

void DeleteSettings() { DeleteRegistryTree(HKEY_CURRENT_USER, kSettingsKeyPath); }

bool SettingsKeyExists() { return RegistryKeyExists(HKEY_CURRENT_USER, kSettingsKeyPath); }

void WriteRawSetting(const char* name, DWORD type, const std::string& bytes) {
    WriteRegistryValue(HKEY_CURRENT_USER, kSettingsKeyPath, name, RegistryValue{type, bytes});
}

void WriteSettings(const std::optional<std::string>& folder,
                   const std::optional<std::string>& size) {
    DeleteSettings();
    UniqueRegKey key;
    RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    key.Put(), nullptr);
    if (folder) WriteRawSetting("Folder", REG_SZ, *folder + '\0');
    if (size) WriteRawSetting("Size", REG_SZ, *size + '\0');
}

ProcessResult RunThumbnailJob(const std::string& outputFolder, const std::string& files,
                              const std::string& workingFolder) {
    return RunThumbrix("/FOLDER=" + outputFolder + " /FILES=" + files, workingFolder, 30000);
}

bool IsThumbnailExitCode(DWORD code) { return code == 0 || (code & 0xFFFF0000u) == 0x80000000u; }

ThumbnailJobFixture::ThumbnailJobFixture() {
    DeleteSettings();
    CreateDirectoryA(Out().c_str(), nullptr);
}

ThumbnailJobFixture::~ThumbnailJobFixture() { DeleteSettings(); }
