// A run loads only the DLLs its job calls into: the user interface, OLE and
// GDI+ are delay-loaded, and the common controls and OLE start only in the
// runs that use them.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/LoadedDlls.h"
#include "tests/support/TestFiles.h"

namespace {

const char* const kStartedOnDemand[] = {"user32.dll",   "gdi32.dll",   "comctl32.dll", "ole32.dll",
                                        "oleaut32.dll", "shlwapi.dll", "gdiplus.dll"};

// The 32-bit program imports them at load time (see cmake/DelayLoad.cmake).
bool DelayLoadBuilt() { return sizeof(void*) == 8; }

bool Loaded(const DllLoads& run, const std::string& dll) {
    return std::find(run.dlls.begin(), run.dlls.end(), dll) != run.dlls.end();
}

std::string Listed(const DllLoads& run) {
    std::string list;
    for (const std::string& dll : run.dlls) list += dll + " ";
    return list;
}

TEST(LoadedDlls, RunsWithNothingToDrawLoadNoneOfTheOnDemandDlls) {
    if (!DelayLoadBuilt()) GTEST_SKIP() << "the 32-bit program imports these DLLs at load time";
    for (const char* arguments : {"", "/FOLDER=C:\\Out"}) {
        SCOPED_TRACE(arguments);
        TempFolder workingFolder;
        const DllLoads run = RunThumbrixNotingDlls(arguments, workingFolder.Path());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0u);
        // The run-time library's own DLL shows that loads are seen at all.
        EXPECT_TRUE(Loaded(run, "msvcrt.dll")) << Listed(run);
        for (const char* dll : kStartedOnDemand) {
            EXPECT_FALSE(Loaded(run, dll)) << dll << " in " << Listed(run);
        }
    }
}

TEST(LoadedDlls, InstallStartsOleButNotTheCommonControlsNorGdiPlus) {
    if (!DelayLoadBuilt()) GTEST_SKIP() << "the 32-bit program imports these DLLs at load time";
    TempFolder workingFolder;
    // Without a plug-in name the mode ends silently after OLE has started.
    const DllLoads run = RunThumbrixNotingDlls("/INSTALL", workingFolder.Path());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(Loaded(run, "ole32.dll")) << Listed(run);
    EXPECT_FALSE(Loaded(run, "comctl32.dll")) << Listed(run);
    EXPECT_FALSE(Loaded(run, "gdiplus.dll")) << Listed(run);
}

}  // namespace
