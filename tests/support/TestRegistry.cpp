#include "tests/support/TestRegistry.h"

#include <shlwapi.h>

#include "framework/Win32Handles.h"

bool RegistryKeyExists(HKEY root, const std::string& path) {
    UniqueRegKey key;
    return RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

void DeleteRegistryTree(HKEY root, const std::string& path) { SHDeleteKeyA(root, path.c_str()); }
