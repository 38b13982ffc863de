// The fast paths against the platform: pictures of every variant the fast
// paths take or leave, each drawn straight from its file and through the
// platform's decoder (GDI+ decode, the same nearest-pixel sampling onto a
// white canvas, same fit). Where the fast path takes a file, the canvases
// must be equal pixel for pixel (JPEG: within what chroma upsampling moves),
// except for the kinds the platform cannot read at all, which must fail
// there; which path took each file is part of the table.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "PictureVariants.h"
#include "tests/support/TestFiles.h"
#include "thumbnail/PageDrawing.h"

namespace {

enum class Path { Fast, Platform };

struct OracleCase {
    std::string name;
    std::vector<std::uint8_t> file;
    Path path;
    int tolerance = 0;
    PlatformVerdict platform = PlatformVerdict::Shows;
};

const ThumbnailSize kSizes[] = {{80, 80}, {120, 50}, {45, 120}};

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

void RunOracle(const std::vector<OracleCase>& cases) {
    TempFolder folder;
    std::printf("%-52s %-9s %s\n", "picture", "path", "platform");
    int index = 0;
    for (const OracleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / ("picture" + std::to_string(index++));
        WriteFileBytes(path, Text(c.file));
        std::variant<AdmittedPicture, Verdict> admitted = AdmitPictureFile(path, true);
        ASSERT_TRUE(std::holds_alternative<AdmittedPicture>(admitted));
        AdmittedPicture& page = std::get<AdmittedPicture>(admitted);
        ASSERT_NE(page.admission.rows, RowSourceKind::Platform);
        ByteSource& file = *page.file;
        const bool crashes = c.platform == PlatformVerdict::Crashes;
        const bool loads =
            !crashes && DrawWithPlatform(file, std::nullopt).verdict == Outcome::Drawn;
        bool tookFast = false;
        for (const ThumbnailSize& size : kSizes) {
            SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
            // A BMP never goes to the platform: its own reader draws it, or
            // the page fails.
            std::optional<DrawnPage> fast;
            if (page.admission.rows == RowSourceKind::BmpRows) {
                std::variant<AdmittedPicture, Verdict> again = AdmitPictureFile(path, true);
                ASSERT_TRUE(std::holds_alternative<AdmittedPicture>(again));
                DrawnPage drawn = DrawPage(std::get<AdmittedPicture>(std::move(again)), size);
                if (drawn.canvas) fast = std::move(drawn);
            } else {
                DrawnPage drawn = DrawWithFastDecoder(page.admission.probe, file, size);
                if (drawn.verdict != Outcome::LeftToPlatform) fast = std::move(drawn);
            }
            tookFast = fast.has_value();
            EXPECT_EQ(tookFast, c.path == Path::Fast);
            if (!fast) continue;
            ASSERT_TRUE(fast->canvas.has_value());
            if (crashes) continue;
            const DrawnPage platform = DrawWithPlatform(file, size);
            if (c.platform == PlatformVerdict::Fails) {
                EXPECT_TRUE(platform.verdict != Outcome::Drawn);
                continue;
            }
            ASSERT_TRUE(platform.verdict == Outcome::Drawn);
            ASSERT_TRUE(platform.canvas.has_value());
            EXPECT_EQ(FirstDifference(*fast->canvas, *platform.canvas, c.tolerance), "");
        }
        std::printf("%-52s %-9s %s\n", c.name.c_str(), tookFast ? "fast" : "GDI+",
                    crashes ? "crashes"
                    : loads ? "loads"
                            : "fails");
    }
}

struct Size2 {
    int width;
    int height;
};
// Enlarged on the canvas, and shrunk.
const Size2 kPictureSizes[] = {{61, 47}, {331, 253}};

// The fast-path tests' variants of each format, enlarged and shrunk.
TEST(FastPathOracle, EveryVariantOfEachFormat) {
    const std::pair<FileKind, const char*> formats[] = {{FileKind::Tiff, "TIFF"},
                                                        {FileKind::Png, "PNG"},
                                                        {FileKind::Jpeg, "JPEG"},
                                                        {FileKind::Gif, "GIF"},
                                                        {FileKind::Bmp, "BMP"}};
    for (const auto& [format, name] : formats) {
        std::vector<OracleCase> cases;
        for (const Size2 s : kPictureSizes) {
            const std::string at = " " + std::to_string(s.width) + "x" + std::to_string(s.height);
            for (PictureVariant& v : PictureVariants(format, s.width, s.height)) {
                cases.push_back({std::string(name) + " " + v.name + at, std::move(v.file),
                                 v.taken ? Path::Fast : Path::Platform, v.platformTolerance,
                                 v.platform});
            }
        }
        RunOracle(cases);
    }
}

}  // namespace
