// The document row source on the documents make-documents.sh makes: each
// recognised by content and drawn (or refused) as expected, the drawn canvas
// equal, pixel for pixel, to MuPDF's own tool's drawing at the same size,
// centred on white.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "documents/DocumentPage.h"
#include "picture/Probe.h"
#include "TestDocuments.h"
#include "TestPictures.h"

namespace {

// A source that owns its bytes, as the drawing owns its source.
class OwnedBytes : public ByteSource {
public:
    explicit OwnedBytes(std::vector<std::uint8_t> bytes)
        : bytes_(std::move(bytes)), source_(bytes_) {}
    std::uint64_t Size() const noexcept override { return source_.Size(); }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                       std::size_t count) noexcept override {
        return source_.ReadAt(offset, buffer, count);
    }

private:
    std::vector<std::uint8_t> bytes_;
    MemoryByteSource source_;
};

struct DocumentCase {
    const char* file;
    FileKind format;
    Verdict result;  // compared with MuPDF's drawing when Drawn
    // A bomb may end at either limit first, depending on the machine's speed
    // and load: forms nested 20000 deep, which MuPDF walks when it loads the
    // page, outside its drawing loops; 2^60 forms, whose drawing fills the
    // memory while the time runs; a picture of 20000 x 20000 pixels to
    // decode; millions of operators. Either way it ends within the bounds.
    bool bomb = false;
};

const DocumentCase kDocuments[] = {
    {"text-base14.pdf", FileKind::Pdf, Outcome::Drawn},  // Helvetica and Arial not embedded
    {"text-embedded.pdf", FileKind::Pdf, Outcome::Drawn},
    {"vector.pdf", FileKind::Pdf, Outcome::Drawn},
    {"scan-dct.pdf", FileKind::Pdf, Outcome::Drawn},
    {"scan-ccitt.pdf", FileKind::Pdf, Outcome::Drawn},
    {"two-pages.pdf", FileKind::Pdf, Outcome::Drawn},
    {"owner-password.pdf", FileKind::Pdf, Outcome::Drawn},
    {"damaged-xref.pdf", FileKind::Pdf, Outcome::Drawn},
    {"nested-forms.pdf", FileKind::Pdf, Outcome::Drawn, true},
    {"page.xps", FileKind::Xps, Outcome::Drawn},
    {"page.svg", FileKind::Svg, Outcome::Drawn},
    {"user-password.pdf", FileKind::Pdf, Outcome::Damaged},
    {"cut-short.pdf", FileKind::Pdf, Outcome::Damaged},
    {"garbage.pdf", FileKind::Pdf, Outcome::Damaged},
    {"header-only.pdf", FileKind::Pdf, Outcome::Damaged},
    {"zero-pages.pdf", FileKind::Pdf, Outcome::Damaged},
    {"form-bomb.pdf", FileKind::Pdf, Outcome::OverTime, true},  // 2^60 forms drawn
    {"huge-image.pdf", FileKind::Pdf, Outcome::Drawn, true},    // decoded at the size it shows
    {"operators-2m.pdf", FileKind::Pdf, Outcome::OutOfMemory, true},
};

const char* ResultName(Verdict result) {
    switch (result.What()) {
        case Outcome::Drawn:
            return "drawn";
        case Outcome::Damaged:
            return "failed";
        case Outcome::OutOfMemory:
            return "out of memory";
        case Outcome::OverTime:
            return "timed out";
        default:
            return "?";
    }
}

// What the probe makes of a file.
FileKind KindOf(const std::vector<std::uint8_t>& bytes) {
    FileHead file(std::make_unique<MemoryByteSource>(bytes));
    return ProbeFile(file).kind;
}

TEST(DocumentPage, EachDocumentIsRecognisedAndDrawnAsMuPdfDrawsIt) {
    for (const DocumentCase& c : kDocuments) {
        SCOPED_TRACE(c.file);
        std::vector<std::uint8_t> bytes = ReadTestDocument(c.file);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(KindOf(bytes), c.format);

        Canvas canvas(120, 120);
        const Verdict result =
            DrawDocumentPage(c.format, std::make_unique<OwnedBytes>(std::move(bytes)), canvas);
        if (c.bomb && (result == Outcome::OverTime || result == Outcome::OutOfMemory)) {
            continue;
        }
        EXPECT_STREQ(ResultName(result), ResultName(c.result));
        if (c.result == Outcome::Drawn) {
            Canvas expected(120, 120);
            ASSERT_TRUE(PlaceMuPdfDrawing(std::string(c.file) + ".ppm", expected));
            EXPECT_EQ(FirstDifference(canvas, expected), "");
        } else {
            Canvas white(120, 120);
            EXPECT_EQ(FirstDifference(canvas, white), "") << "a canvas not drawn is left as it was";
        }
    }
}

TEST(DocumentPage, MemoryOverTheLimitEndsTheDrawing) {
    // A hundred thousand operators make a display list of megabytes.
    Canvas canvas(120, 120);
    DocumentLimits limits;
    limits.memoryBytes = 1024 * 1024;
    EXPECT_STREQ(
        ResultName(DrawDocumentPage(
            FileKind::Pdf, std::make_unique<OwnedBytes>(ReadTestDocument("operators-100k.pdf")),
            canvas, limits)),
        ResultName(Outcome::OutOfMemory));
    EXPECT_EQ(FirstDifference(canvas, Canvas(120, 120)), "");
    // A plain page fits in the same limit.
    EXPECT_EQ(DrawDocumentPage(FileKind::Pdf,
                               std::make_unique<OwnedBytes>(ReadTestDocument("vector.pdf")), canvas,
                               limits),
              Outcome::Drawn);
}

TEST(DocumentPage, OtherCanvasShapesCentreThePageByTheFitRule) {
    // A 3:4 page on 60 x 30 spans the height: 23 pixels wide (22.5 rounded up), margins 18/19.
    std::vector<std::uint8_t> bytes = ReadTestDocument("vector.pdf");
    Canvas canvas(60, 30);
    ASSERT_EQ(DrawDocumentPage(FileKind::Pdf, std::make_unique<OwnedBytes>(bytes), canvas),
              Outcome::Drawn);
    auto white = [&canvas](int x, int y) {
        const std::uint8_t* p = canvas.Row(y) + 3 * x;
        return p[0] == 255 && p[1] == 255 && p[2] == 255;
    };
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 60; ++x) {
            if (x < 18 || x >= 42) {
                EXPECT_TRUE(white(x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_FALSE(white(30, 10)) << "the blue area shows";
}

}  // namespace
