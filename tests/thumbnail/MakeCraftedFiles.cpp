// MakeCraftedFiles <folder>: writes the crafted files and the A0 pages into folder, and a
// line "<name> <exit code>" for each to standard output, for bench/crafted.sh.

#include <cstdio>
#include <string>

#include "tests/support/TestFiles.h"
#include "tests/thumbnail/CraftedFiles.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeCraftedFiles <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<CraftedFile> files = MakeCraftedFiles(folder);
    if (files.empty()) return 1;
    for (CraftedFile& page : MakeA0Pages()) files.push_back(std::move(page));
    for (CraftedFile& page : MakeProgressiveJpegPages()) files.push_back(std::move(page));
    for (CraftedFile& file : MakeCraftedMetafiles()) files.push_back(std::move(file));
    for (CraftedFile& file : MakeMetafilesAtTheBudget()) files.push_back(std::move(file));
    for (const CraftedFile& file : files) {
        WriteFileBytes(folder + "\\" + file.name, file.bytes);
        std::printf("%s 0x%08lX\n", file.name, static_cast<unsigned long>(file.exitCode));
    }
    return 0;
}
