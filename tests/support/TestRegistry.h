#pragma once
#include <windows.h>

#include <string>

constexpr const char* kSettingsKeyPath = "Software\\Korvalis-Thumbrix";

bool RegistryKeyExists(HKEY root, const std::string& path);
void DeleteRegistryTree(HKEY root, const std::string& path);
