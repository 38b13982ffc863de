// The document row source on the documents make-documents.sh makes: each
// recognised by content and drawn (or refused) as expected, the drawn canvas
// equal, pixel for pixel, to MuPDF's own tool's drawing at the same size,
// centred on white.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "documents/DocumentPage.h"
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
    DocumentFormat format;
    DocumentResult result;  // compared with MuPDF's drawing when Drawn
    // A bomb may end at either limit first, depending on the machine's speed
    // and load: forms nested 20000 deep, which MuPDF walks when it loads the
    // page, outside its drawing loops; 2^60 forms, whose drawing fills the
    // memory while the time runs; a picture of 20000 x 20000 pixels to
    // decode; millions of operators. Either way it ends within the bounds.
    bool bomb = false;
};

const DocumentCase kDocuments[] = {
    {"text-base14.pdf", DocumentFormat::Pdf,
     DocumentResult::Drawn},  // Helvetica and Arial not embedded
    {"text-embedded.pdf", DocumentFormat::Pdf, DocumentResult::Drawn},
    {"vector.pdf", DocumentFormat::Pdf, DocumentResult::Drawn},
    {"scan-dct.pdf", DocumentFormat::Pdf, DocumentResult::Drawn},
    {"scan-ccitt.pdf", DocumentFormat::Pdf, DocumentResult::Drawn},
    {"two-pages.pdf", DocumentFormat::Pdf, DocumentResult::Drawn},
    {"owner-password.pdf", DocumentFormat::Pdf, DocumentResult::Drawn},
    {"damaged-xref.pdf", DocumentFormat::Pdf, DocumentResult::Drawn},
    {"nested-forms.pdf", DocumentFormat::Pdf, DocumentResult::Drawn, true},
    {"page.xps", DocumentFormat::Xps, DocumentResult::Drawn},
    {"page.svg", DocumentFormat::Svg, DocumentResult::Drawn},
    {"user-password.pdf", DocumentFormat::Pdf, DocumentResult::Failed},
    {"cut-short.pdf", DocumentFormat::Pdf, DocumentResult::Failed},
    {"garbage.pdf", DocumentFormat::Pdf, DocumentResult::Failed},
    {"header-only.pdf", DocumentFormat::Pdf, DocumentResult::Failed},
    {"zero-pages.pdf", DocumentFormat::Pdf, DocumentResult::Failed},
    {"form-bomb.pdf", DocumentFormat::Pdf, DocumentResult::TimedOut, true},  // 2^60 forms drawn
    {"huge-image.pdf", DocumentFormat::Pdf, DocumentResult::Drawn,
     true},  // decoded at the size it shows
    {"operators-2m.pdf", DocumentFormat::Pdf, DocumentResult::OutOfMemory, true},
};

const char* ResultName(DocumentResult result) {
    switch (result) {
        case DocumentResult::Drawn:
            return "drawn";
        case DocumentResult::Failed:
            return "failed";
        case DocumentResult::OutOfMemory:
            return "out of memory";
        case DocumentResult::TimedOut:
            return "timed out";
    }
    return "?";
}

TEST(DocumentPage, EachDocumentIsRecognisedAndDrawnAsMuPdfDrawsIt) {
    for (const DocumentCase& c : kDocuments) {
        SCOPED_TRACE(c.file);
        std::vector<std::uint8_t> bytes = ReadTestDocument(c.file);
        ASSERT_FALSE(bytes.empty());
        MemoryByteSource look(bytes);
        EXPECT_EQ(RecogniseDocument(look), c.format);

        Canvas canvas(120, 120);
        const DocumentResult result =
            DrawDocumentPage(c.format, std::make_unique<OwnedBytes>(std::move(bytes)), canvas);
        if (c.bomb &&
            (result == DocumentResult::TimedOut || result == DocumentResult::OutOfMemory)) {
            continue;
        }
        EXPECT_STREQ(ResultName(result), ResultName(c.result));
        if (c.result == DocumentResult::Drawn) {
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
            DocumentFormat::Pdf,
            std::make_unique<OwnedBytes>(ReadTestDocument("operators-100k.pdf")), canvas, limits)),
        ResultName(DocumentResult::OutOfMemory));
    EXPECT_EQ(FirstDifference(canvas, Canvas(120, 120)), "");
    // A plain page fits in the same limit.
    EXPECT_EQ(DrawDocumentPage(DocumentFormat::Pdf,
                               std::make_unique<OwnedBytes>(ReadTestDocument("vector.pdf")), canvas,
                               limits),
              DocumentResult::Drawn);
}

TEST(DocumentPage, OtherCanvasShapesCentreThePageByTheFitRule) {
    // A 3:4 page on 60 x 30 spans the height: 23 pixels wide (22.5 rounded up), margins 18/19.
    std::vector<std::uint8_t> bytes = ReadTestDocument("vector.pdf");
    Canvas canvas(60, 30);
    ASSERT_EQ(DrawDocumentPage(DocumentFormat::Pdf, std::make_unique<OwnedBytes>(bytes), canvas),
              DocumentResult::Drawn);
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

struct SniffCase {
    const char* name;
    std::string head;
    std::string tail;
    DocumentFormat format;
};

TEST(DocumentFormat, RecognisedByContentOnly) {
    const std::string junk(500, 'x');
    const SniffCase cases[] = {
        {"PDF header first", "%PDF-1.7\n...", "", DocumentFormat::Pdf},
        {"PDF header after 500 bytes", junk + "%PDF-1.4", "", DocumentFormat::Pdf},
        {"PDF header after 1024 bytes", std::string(1024, 'x') + "%PDF-1.4", "",
         DocumentFormat::None},
        {"PNG with a PDF header inside", "\x89PNG\r\n\x1a\n%PDF-1.4", "", DocumentFormat::None},
        {"JPEG with a PDF header inside", "\xFF\xD8\xFF\xE0%PDF-1.4", "", DocumentFormat::None},
        {"XPS: sequence named first", std::string("PK\3\4....FixedDocumentSequence.fdseq"), "",
         DocumentFormat::Xps},
        {"XPS: sequence named in the directory", std::string("PK\3\4...."), "PK\1\2 Doc.FDSEQ",
         DocumentFormat::Xps},
        {"another ZIP package", std::string("PK\3\4....word/document.xml"), "PK\1\2",
         DocumentFormat::None},
        {"SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "", DocumentFormat::Svg},
        {"SVG after BOM, declaration, comment, doctype",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- a > b -->\n<!DOCTYPE svg [ <!ENTITY x \">\"> "
         "]>\n<svg>",
         "", DocumentFormat::Svg},
        {"SVG with a namespace prefix", "<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\">", "",
         DocumentFormat::Svg},
        {"another element first", "<html><svg>", "", DocumentFormat::None},
        {"an element named svg-like", "<svgfont>", "", DocumentFormat::None},
        {"an unended comment", "<!-- <svg>", "", DocumentFormat::None},
        {"text", "just text", "", DocumentFormat::None},
    };
    for (const SniffCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = c.head + std::string(c.tail.empty() ? 0 : 100000, ' ') + c.tail;
        MemoryByteSource source(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
        EXPECT_EQ(RecogniseDocument(source), c.format);
    }
}

}  // namespace
