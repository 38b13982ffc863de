#pragma once
#include <string>

// The running executable's full path, as GetModuleFileNameA puts it into a
// buffer of MAX_PATH bytes: cut to MAX_PATH - 1 bytes, and *cut set, when
// it is longer; empty when the system gives none.
std::string ExecutablePath(bool* cut = nullptr);
