/*
 * Asks the system for the executable's path and recognises a cut one by its length.
 */
#include "windows/ModulePath.h"

#include <windows.h>

std::string ExecutablePath(bool* cut) {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (cut != nullptr) *cut = length >= MAX_PATH;
    return std::string(path, length < MAX_PATH ? length : MAX_PATH - 1);
}
