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

// Pages as large as a printer makes them, which every bound must let
// through: an A0 page at 600 dpi (19,866 x 28,087) as a CCITT G4 TIFF and
// as an 8-bit grey PNG, blank; exit code 0.
std::vector<CraftedFile> MakeA0Pages();

// Progressive JPEGs whose coefficients are more than a run may hold: the
// fast decoder refuses them as needing more memory than it may have, and
// the platform's decoder would need more still: exit code 0x80000008,
// without the platform being asked. Large to make: for the benchmark.
std::vector<CraftedFile> MakeProgressiveJpegPages();

// Metafiles and icons that claim too much or play too long.
std::vector<CraftedFile> MakeCraftedMetafiles();

// Metafiles that take a page's whole work, the most that is drawn: for the
// benchmark (playing also stops at a time limit, which a slow machine may
// reach first).
std::vector<CraftedFile> MakeMetafilesAtTheBudget();
