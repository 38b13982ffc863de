// The real program on documents (the files make-documents.sh made, in the
// folder THUMBRIX_TEST_DOCUMENTS names): a document's thumbnail is the JPEG
// of MuPDF's own drawing centred on white, whatever the file is called; one
// that cannot be drawn ends the run with the failure code and leaves
// nothing behind.

#include <gtest/gtest.h>

#include <vector>

#include "codecs/JpegEncoder.h"
#include "picture/SampledCanvas.h"
#include "tests/documents/TestDocuments.h"
#include "tests/support/TestFiles.h"
#include "tests/thumbnail/ThumbnailRun.h"

namespace {

std::string DocumentBytes(const std::string& name) {
    const std::vector<std::uint8_t> bytes = ReadTestDocument(name);
    return std::string(bytes.begin(), bytes.end());
}

// The thumbnail of a 3:4 page on 120 x 120: the JPEG the program's encoder
// makes of MuPDF's drawing centred on white.
std::string ExpectedThumbnail(const std::string& ppmName) {
    Canvas canvas(120, 120);
    std::vector<std::uint8_t> jpeg;
    if (!PlaceMuPdfDrawing(ppmName, canvas) || !EncodeJpeg(canvas, jpeg)) return {};
    return std::string(jpeg.begin(), jpeg.end());
}

class DocumentJob : public ::testing::Test, public ThumbnailJobFixture {};

TEST_F(DocumentJob, DrawsTheFirstPageOrEndsWithTheFailureCode) {
    struct Case {
        const char* document;
        const char* savedAs;  // the name the printer gave the file
        DWORD exitCode;
        // Ends at whichever limit comes first on this machine: the time's
        // (0x80000001) or the memory's (0x80000008).
        bool bomb = false;
    };
    const Case cases[] = {
        {"text-base14.pdf", "doc.pdf", 0},
        {"scan-ccitt.pdf", "doc.pdf", 0},
        {"two-pages.pdf", "doc.pdf", 0},
        {"page.xps", "doc.xps", 0},
        {"page.svg", "doc.svg", 0},
        {"vector.pdf", "doc.png", 0},  // the content decides, not the name
        {"user-password.pdf", "doc.pdf", 0x80000001},
        {"zero-pages.pdf", "doc.pdf", 0x80000001},
        {"garbage.pdf", "doc.pdf", 0x80000001},
        // A page MuPDF repairs is drawn: a scan whose JPEG data is damaged.
        {"damaged-scan.pdf", "doc.pdf", 0},
        // Twenty thousand parts besides the page's; nesting within the bound.
        {"parts-20k.xps", "doc.xps", 0},
        {"nested-900.svg", "doc.svg", 0},
        // Nesting that would overflow the drawing's stack: the failure code.
        {"nested-200k.svg", "doc.svg", 0x80000001},
        {"nested-200k.xps", "doc.xps", 0x80000001},
        // A 2 KB JPEG claiming 16000 x 16000 pixels: refused at the ceiling.
        {"jpeg-claim.pdf", "doc.pdf", 0x80000008},
        {"jpeg-claim.xps", "doc.xps", 0x80000008},
        {"jpeg-claim.svg", "doc.svg", 0x80000008},
        {"form-bomb.pdf", "doc.pdf", 0x80000001, true},
        {"use-fan-out.svg", "doc.svg", 0x80000001, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        const std::string bytes = DocumentBytes(c.document);
        ASSERT_FALSE(bytes.empty()) << "THUMBRIX_TEST_DOCUMENTS names no folder of documents";
        WriteFileBytes(Out() + "\\" + c.savedAs, bytes);
        if (c.exitCode == 0) {
            WriteSettings(Thumbs(), "120x120");
        } else {
            DeleteSettings();
        }
        const ProcessResult result = RunThumbnailJob(Out(), c.savedAs);
        ASSERT_TRUE(result.finished);
        if (!(c.bomb && result.exitCode == 0x80000008)) {
            EXPECT_EQ(result.exitCode, c.exitCode) << std::hex << result.exitCode;
        }
        if (c.exitCode == 0) {
            const std::string name = std::string(c.savedAs).substr(0, 3) + ".jpg";
            EXPECT_EQ(ReadFileBytes(Thumbs() + "\\" + name),
                      ExpectedThumbnail(std::string(c.document) + ".ppm"))
                << "the thumbnail is not the JPEG of MuPDF's drawing";
            EXPECT_EQ(ListTree(Thumbs()), std::vector<std::string>{name});
        } else {
            EXPECT_FALSE(SettingsKeyExists());
            EXPECT_FALSE(FolderExists(Thumbs()));
        }
        DeleteTree(Thumbs());
        DeleteFileA((Out() + "\\" + c.savedAs).c_str());
    }
}

}  // namespace
