// One open per run: every row source draws the file admission weighed, even
// when the name comes to stand for another file between the two.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "tests/support/PictureFiles.h"
#include "tests/support/TestFiles.h"
#include "thumbnail/PageDrawing.h"
#if THUMBRIX_DOCUMENTS
#include "tests/documents/TestDocuments.h"
#endif

namespace {

// A 2 x 2 icon of one color, 32 bits a pixel: the kind only the platform draws.
std::string IconFile(std::uint32_t argb) {
    std::string bytes(6 + 16 + 40, '\0');
    PutLittleEndian(bytes, 2, 1, 2);    // an icon
    PutLittleEndian(bytes, 4, 1, 2);    // one image
    bytes[6] = bytes[7] = 2;            // 2 x 2
    PutLittleEndian(bytes, 10, 1, 2);   // planes
    PutLittleEndian(bytes, 12, 32, 2);  // bits a pixel
    PutLittleEndian(bytes, 14, 40 + 16 + 8, 4);
    PutLittleEndian(bytes, 18, 22, 4);
    PutLittleEndian(bytes, 22, 40, 4);  // BITMAPINFOHEADER: 2 x (2 + 2 rows of mask)
    PutLittleEndian(bytes, 26, 2, 4);
    PutLittleEndian(bytes, 30, 4, 4);
    PutLittleEndian(bytes, 34, 1, 2);
    PutLittleEndian(bytes, 36, 32, 2);
    for (int i = 0; i < 4; ++i) {
        bytes += std::string(reinterpret_cast<const char*>(&argb), 4);  // blue, green, red, alpha
    }
    return bytes + std::string(8, '\0');  // the AND mask, every pixel shown
}

std::variant<AdmittedPicture, Verdict> Admitted(const std::string& path) {
    return AdmitPictureFile(path, true);
}

TEST(PageDrawing, EachRowSourceDrawsTheFileAdmissionWeighed) {
    TempFolder folder;
    const std::string red = folder / "red.png";
    ASSERT_TRUE(EncodePng(Picture(30, 20, kRed), red));
    const std::string blue = folder / "blue.png";
    ASSERT_TRUE(EncodePng(Picture(30, 20, kBlue), blue));
    const std::string bmp = folder / "red.bmp";
    ASSERT_TRUE(EncodeBmp(Picture(30, 20, kRed), bmp));
    struct Case {
        const char* name;
        std::string first;
        std::string second;
        RowSourceKind rows;
    };
    std::vector<Case> cases = {
        {"PNG", ReadFileBytes(red), ReadFileBytes(blue), RowSourceKind::FastDecoder},
        {"BMP", ReadFileBytes(bmp), ReadFileBytes(blue), RowSourceKind::BmpRows},
        {"icon", IconFile(kRed), IconFile(kBlue), RowSourceKind::Platform},
    };
#if THUMBRIX_DOCUMENTS
    const auto text = [](const char* name) {
        const std::vector<std::uint8_t> bytes = ReadTestDocument(name);
        return std::string(bytes.begin(), bytes.end());
    };
    cases.push_back({"PDF", text("vector.pdf"), text("text-base14.pdf"), RowSourceKind::Document});
#endif
    const ThumbnailSize size{24, 24};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / (std::string("page-") + c.name);
        WriteFileBytes(path, c.first);
        std::variant<AdmittedPicture, Verdict> before = Admitted(path);
        ASSERT_TRUE(std::holds_alternative<AdmittedPicture>(before));
        EXPECT_EQ(std::get<AdmittedPicture>(before).admission.rows, c.rows);
        const DrawnPage expected = DrawPage(std::get<AdmittedPicture>(std::move(before)), size);
        ASSERT_TRUE(expected.canvas.has_value());

        // Admitted, then the name given to another file before the drawing.
        std::variant<AdmittedPicture, Verdict> admitted = Admitted(path);
        ASSERT_TRUE(std::holds_alternative<AdmittedPicture>(admitted));
        ASSERT_TRUE(MoveFileExA(path.c_str(), (path + ".old").c_str(), 0));
        WriteFileBytes(path, c.second);
        const DrawnPage drawn = DrawPage(std::get<AdmittedPicture>(std::move(admitted)), size);
        ASSERT_TRUE(drawn.canvas.has_value());
        EXPECT_TRUE(drawn.canvas->bgr == expected.canvas->bgr);
    }
}

}  // namespace
