// A run loads only the DLLs its job calls into: the user interface, OLE and
// GDI+ are delay-loaded, the common controls and OLE start only in the runs
// that use them, and a page that our own row sources draw (the fast decoders,
// an uncompressed BMP's rows, a document's first page) needs none of them:
// GDI+ starts only for the pages it decodes.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "TestPictures.h"
#include "tests/support/LoadedDlls.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRegistry.h"
#if THUMBRIX_DOCUMENTS
#include "tests/documents/TestDocuments.h"
#endif

namespace {

const char* const kStartedOnDemand[] = {"user32.dll",   "gdi32.dll",   "comctl32.dll", "ole32.dll",
                                        "oleaut32.dll", "shlwapi.dll", "gdiplus.dll"};

bool Loaded(const DllLoads& run, const std::string& dll) {
    return std::find(run.dlls.begin(), run.dlls.end(), dll) != run.dlls.end();
}

std::string Listed(const DllLoads& run) {
    std::string list;
    for (const std::string& dll : run.dlls) list += dll + " ";
    return list;
}

TEST(LoadedDlls, RunsWithNothingToDrawLoadNoneOfTheOnDemandDlls) {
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
    TempFolder workingFolder;
    // Without a plug-in name the mode ends silently after OLE has started.
    const DllLoads run = RunThumbrixNotingDlls("/INSTALL", workingFolder.Path());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(Loaded(run, "ole32.dll")) << Listed(run);
    EXPECT_FALSE(Loaded(run, "comctl32.dll")) << Listed(run);
    EXPECT_FALSE(Loaded(run, "gdiplus.dll")) << Listed(run);
}

TEST(LoadedDlls, PagesOurRowSourcesDrawLoadNoneOfTheOnDemandDlls) {
    const Raster raster = PatternRaster(300, 200, 3, 8);
    TiffOptions lzw;
    lzw.compression = 5;  // COMPRESSION_LZW
    GifOptions gif;
    gif.palette = PatternTable(256);
    const auto text = [](const std::vector<std::uint8_t>& bytes) {
        return std::string(bytes.begin(), bytes.end());
    };
    struct Page {
        const char* name;
        std::string bytes;
    };
    std::vector<Page> pages = {
        {"page.tif", text(MakeTiff(raster, lzw))},
        {"page.png", text(MakePng(raster, PngOptions{}))},
        {"page.jpg", text(MakeJpeg(raster, JpegOptions{}))},
        {"page.gif", text(MakeGif(PatternRaster(300, 200, 1, 8), gif))},
        {"page.bmp", BmpFile(BmpPicture{300,
                                        200,
                                        24,
                                        false,
                                        {},
                                        [](int x, int y) {
                                            return 0xFF000000u | static_cast<std::uint32_t>(x * y);
                                        }})},
    };
#if THUMBRIX_DOCUMENTS
    for (const char* document : {"vector.pdf", "page.xps", "page.svg"}) {
        const std::vector<std::uint8_t> bytes = ReadTestDocument(document);
        ASSERT_FALSE(bytes.empty()) << document;
        pages.push_back({document[0] == 'v' ? "page.pdf" : document, text(bytes)});
    }
#endif
    TempFolder root;
    const std::string out = root / "out";
    const std::string thumbs = root / "thumbs";
    CreateDirectoryA(out.c_str(), nullptr);
    CreateDirectoryA(thumbs.c_str(), nullptr);
    struct SettingsRemover {
        ~SettingsRemover() { DeleteSettings(); }
    } removeSettingsAfterwards;
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        WriteFileBytes(out + "\\" + page.name, page.bytes);
        // Without a size the page is still loaded for the exit code, by the
        // same row source.
        for (const std::optional<std::string>& size :
             {std::optional<std::string>("80x80"), std::optional<std::string>()}) {
            SCOPED_TRACE(size.value_or("(no size)"));
            WriteSettings(thumbs, size);
            const DllLoads run =
                RunThumbrixNotingDlls("/FOLDER=" + out + " /FILES=" + page.name, root.Path());
            const std::string thumbnail = thumbs + "\\page.jpg";
            ASSERT_TRUE(run.finished);
            EXPECT_EQ(run.exitCode, 0u);
            EXPECT_EQ(DeleteFileA(thumbnail.c_str()) != FALSE, size.has_value());
            for (const char* dll : kStartedOnDemand) {
                EXPECT_FALSE(Loaded(run, dll)) << dll << " in " << Listed(run);
            }
        }
    }
}

}  // namespace
