#pragma once
// Small files that claim far more than they hold, each made the way a
// hostile or broken writer would, with the exit code a run on it ends with:
// for the crafted-file tests and the benchmark of the worst inputs.

#include <windows.h>

#include <string>
#include <vector>

struct CraftedFile {
    const char* name;
    std::string bytes;
    DWORD exitCode;
};

// Made with the platform's encoders in scratchFolder (which must exist) and
// by hand; empty when the platform cannot encode.
std::vector<CraftedFile> MakeCraftedFiles(const std::string& scratchFolder);
