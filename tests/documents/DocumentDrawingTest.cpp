// The document drawing on the documents make-documents.sh makes: each drawn
// (or refused) as expected, the drawn canvas equal, pixel for pixel, to
// MuPDF's own tool's drawing at the same size, centred on white. Each case
// has the limits that fit what it checks: generous where the page must be
// drawn (so that a page that is not drawn fails, however slow the build),
// tight where only the bound is checked.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "documents/DocumentDrawing.h"
#include "documents/DocumentOpening.h"
#include "documents/DocumentPage.h"
#include "picture/CanvasFit.h"
#include "picture/Probe.h"
#include "TestDocuments.h"
#include "TestPictures.h"

namespace {

// The drawing owns its source: a copy of the bytes, freed by release.
struct OwnedBytes {
    std::vector<std::uint8_t> bytes;
    std::atomic<int>* released;
};

extern "C" std::size_t ReadOwned(void* opaque, std::uint64_t offset, unsigned char* buffer,
                                 std::size_t count) {
    const auto* owned = static_cast<OwnedBytes*>(opaque);
    if (offset >= owned->bytes.size()) return 0;
    const std::size_t left = owned->bytes.size() - static_cast<std::size_t>(offset);
    const std::size_t n = count < left ? count : left;
    std::copy_n(owned->bytes.begin() + static_cast<long>(offset), n, buffer);
    return n;
}

extern "C" void ReleaseOwned(void* opaque) {
    auto* owned = static_cast<OwnedBytes*>(opaque);
    if (owned->released != nullptr) ++*owned->released;
    delete owned;
}

extern "C" thumbrix_document_area Place(int width, int height, int canvasWidth, int canvasHeight) {
    const CanvasArea fit = FitPictureOnCanvas(width, height, canvasWidth, canvasHeight);
    return thumbrix_document_area{fit.left, fit.top, fit.right, fit.bottom};
}

thumbrix_document_format FormatOf(const std::vector<std::uint8_t>& bytes) {
    FileHead file(std::make_unique<MemoryByteSource>(bytes));
    return DocumentFormatOf(ProbeFile(file).kind);
}

// The page must be drawn however slow the build (sanitizers, emulation).
constexpr thumbrix_document_limits kGenerous{48u << 20, 60000, 5000, 64u << 20};
// Only the bound is checked: the time runs out long before the page would
// be done; the grace is long enough for MuPDF to stop at the abort.
constexpr thumbrix_document_limits kTight{48u << 20, 300, 5000, 64u << 20};

thumbrix_document_result Draw(std::vector<std::uint8_t> bytes, thumbrix_document_format format,
                              Canvas& canvas, const thumbrix_document_limits& limits,
                              std::atomic<int>* released = nullptr) {
    thumbrix_document_source source{};
    source.size = bytes.size();
    source.read_at = ReadOwned;
    source.release = ReleaseOwned;
    source.opaque = new OwnedBytes{std::move(bytes), released};
    return thumbrix_draw_document(format, source, Place, canvas.bgr.data(), canvas.width,
                                  canvas.height, &limits);
}

const char* ResultName(thumbrix_document_result result) {
    switch (result) {
        case THUMBRIX_DOCUMENT_DRAWN:
            return "drawn";
        case THUMBRIX_DOCUMENT_FAILED:
            return "failed";
        case THUMBRIX_DOCUMENT_OUT_OF_MEMORY:
            return "out of memory";
        case THUMBRIX_DOCUMENT_TIMED_OUT:
            return "timed out";
        case THUMBRIX_DOCUMENT_GIVEN_UP:
            return "given up";
    }
    return "?";
}

struct DocumentCase {
    const char* file;
    thumbrix_document_format format;
    thumbrix_document_result result;  // compared with MuPDF's drawing when drawn
    const thumbrix_document_limits& limits;
};

const DocumentCase kDocuments[] = {
    // Helvetica and Arial not embedded.
    {"text-base14.pdf", THUMBRIX_DOCUMENT_PDF, THUMBRIX_DOCUMENT_DRAWN, kGenerous},
    {"text-embedded.pdf", THUMBRIX_DOCUMENT_PDF, THUMBRIX_DOCUMENT_DRAWN, kGenerous},
    {"vector.pdf", THUMBRIX_DOCUMENT_PDF, THUMBRIX_DOCUMENT_DRAWN, kGenerous},
    {"scan-dct.pdf", THUMBRIX_DOCUMENT_PDF, THUMBRIX_DOCUMENT_DRAWN, kGenerous},
    {"scan-ccitt.pdf", THUMBRIX_DOCUMENT_PDF, THUMBRIX_DOCUMENT_DRAWN, kGenerous},
    {"two-pages.pdf", THUMBRIX_DOCUMENT_PDF, THUMBRIX_DOCUMENT_DRAWN, kGenerous},
    {"owner-password.pdf", THUMBRIX_DOCUMENT_PDF, THUMBRIX_DOCUMENT_DRAWN, kGenerous},
    // Damaged, and repaired as MuPDF repairs it: the page it makes is drawn.
    {"damaged-xref.pdf", THUMBRIX_DOCUMENT_PDF, THUMBRIX_DOCUMENT_DRAWN, kGenerous},
    {"damaged-scan.pdf", THUMBRIX_DOCUMENT_PDF, THUMBRIX_DOCUMENT_DRAWN, kGenerous},
    // A picture of 20000 x 20000 pixels, decoded at the size it shows.
    {"huge-image.pdf", THUMBRIX_DOCUMENT_PDF, THUMBRIX_DOCUMENT_DRAWN, kGenerous},
    {"page.xps", THUMBRIX_DOCUMENT_XPS, THUMBRIX_DOCUMENT_DRAWN, kGenerous},
    // 20000 parts besides the page's: MuPDF seeks once for each.
    {"parts-20k.xps", THUMBRIX_DOCUMENT_XPS, THUMBRIX_DOCUMENT_DRAWN, kGenerous},
    {"page.svg", THUMBRIX_DOCUMENT_SVG, THUMBRIX_DOCUMENT_DRAWN, kGenerous},
    {"nested-900.svg", THUMBRIX_DOCUMENT_SVG, THUMBRIX_DOCUMENT_DRAWN, kGenerous},
    {"user-password.pdf", THUMBRIX_DOCUMENT_PDF, THUMBRIX_DOCUMENT_FAILED, kGenerous},
    {"cut-short.pdf", THUMBRIX_DOCUMENT_PDF, THUMBRIX_DOCUMENT_FAILED, kGenerous},
    {"garbage.pdf", THUMBRIX_DOCUMENT_PDF, THUMBRIX_DOCUMENT_FAILED, kGenerous},
    {"header-only.pdf", THUMBRIX_DOCUMENT_PDF, THUMBRIX_DOCUMENT_FAILED, kGenerous},
    {"zero-pages.pdf", THUMBRIX_DOCUMENT_PDF, THUMBRIX_DOCUMENT_FAILED, kGenerous},
    // Forms nested 20000 deep: refused before the page loads (MuPDF's own
    // bound on its error handlers' nesting would end it later, slowly on
    // Windows; mutool draws nothing either).
    {"nested-forms.pdf", THUMBRIX_DOCUMENT_PDF, THUMBRIX_DOCUMENT_FAILED, kGenerous},
    // Nesting deeper than the drawing's stack holds: refused before drawing.
    {"nested-200k.svg", THUMBRIX_DOCUMENT_SVG, THUMBRIX_DOCUMENT_FAILED, kGenerous},
    {"nested-200k.xps", THUMBRIX_DOCUMENT_XPS, THUMBRIX_DOCUMENT_FAILED, kGenerous},
    // 2^60 forms: PDF's drawing stops at the abort.
    {"form-bomb.pdf", THUMBRIX_DOCUMENT_PDF, THUMBRIX_DOCUMENT_TIMED_OUT, kTight},
    // The memory's ceiling: two million operators' display list; five
    // million small objects, counted at what the heap holds for them.
    {"operators-2m.pdf", THUMBRIX_DOCUMENT_PDF, THUMBRIX_DOCUMENT_OUT_OF_MEMORY, kGenerous},
    {"names-5m.pdf", THUMBRIX_DOCUMENT_PDF, THUMBRIX_DOCUMENT_OUT_OF_MEMORY, kGenerous},
#ifdef _WIN32
    // What the build's own MuPDF does and Debian's (the native tests') does
    // not: libjpeg's memory under the ceiling (a progressive JPEG claiming
    // 16000 x 16000 pixels), and the SVG reader stopping at the abort.
    {"jpeg-claim.pdf", THUMBRIX_DOCUMENT_PDF, THUMBRIX_DOCUMENT_OUT_OF_MEMORY, kGenerous},
    {"jpeg-claim.xps", THUMBRIX_DOCUMENT_XPS, THUMBRIX_DOCUMENT_OUT_OF_MEMORY, kGenerous},
    {"jpeg-claim.svg", THUMBRIX_DOCUMENT_SVG, THUMBRIX_DOCUMENT_OUT_OF_MEMORY, kGenerous},
    {"use-fan-out.svg", THUMBRIX_DOCUMENT_SVG, THUMBRIX_DOCUMENT_TIMED_OUT, kTight},
#endif
};

TEST(DocumentDrawing, EachDocumentIsDrawnAsMuPdfDrawsItOrRefused) {
    for (const DocumentCase& c : kDocuments) {
        SCOPED_TRACE(c.file);
        std::vector<std::uint8_t> bytes = ReadTestDocument(c.file);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(FormatOf(bytes), c.format) << "recognised by content";

        Canvas canvas(120, 120);
        std::atomic<int> released{0};
        const thumbrix_document_result result =
            Draw(std::move(bytes), c.format, canvas, c.limits, &released);
        EXPECT_STREQ(ResultName(result), ResultName(c.result));
        if (result != THUMBRIX_DOCUMENT_GIVEN_UP) {
            EXPECT_EQ(released, 1) << "the source is released once the drawing has ended";
        }
        if (c.result == THUMBRIX_DOCUMENT_DRAWN) {
            Canvas expected(120, 120);
            ASSERT_TRUE(PlaceMuPdfDrawing(std::string(c.file) + ".ppm", expected));
            EXPECT_EQ(FirstDifference(canvas, expected), "");
        } else {
            EXPECT_EQ(FirstDifference(canvas, Canvas(120, 120)), "")
                << "a canvas not drawn is left as it was";
        }
    }
}

TEST(DocumentDrawing, MemoryOverTheLimitEndsTheDrawing) {
    // A hundred thousand operators make a display list of megabytes.
    thumbrix_document_limits limits = kGenerous;
    limits.memory_bytes = 1024 * 1024;
    Canvas canvas(120, 120);
    EXPECT_STREQ(ResultName(Draw(ReadTestDocument("operators-100k.pdf"), THUMBRIX_DOCUMENT_PDF,
                                 canvas, limits)),
                 ResultName(THUMBRIX_DOCUMENT_OUT_OF_MEMORY));
    EXPECT_EQ(FirstDifference(canvas, Canvas(120, 120)), "");
    // A plain page fits in the same limit.
    EXPECT_STREQ(
        ResultName(Draw(ReadTestDocument("vector.pdf"), THUMBRIX_DOCUMENT_PDF, canvas, limits)),
        ResultName(THUMBRIX_DOCUMENT_DRAWN));
}

TEST(DocumentDrawing, AGiveUpLeavesTheDrawingRunningAndTheCanvasAsItWas) {
    // No time at all and no grace: the drawing has not ended when it is
    // given up; its source is released when it ends, not before.
    const thumbrix_document_limits none{48u << 20, 0, 0, 64u << 20};
    Canvas canvas(120, 120);
    std::atomic<int> released{0};
    const thumbrix_document_result result =
        Draw(ReadTestDocument("nested-forms.pdf"), THUMBRIX_DOCUMENT_PDF, canvas, none, &released);
    EXPECT_STREQ(ResultName(result), ResultName(THUMBRIX_DOCUMENT_GIVEN_UP));
    EXPECT_EQ(FirstDifference(canvas, Canvas(120, 120)), "");
    // The thread stops at the abort raised with the give-up and lets go of
    // the source; wait for that so that nothing runs on into the next test.
    for (int i = 0; i < 600 && released == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(released, 1);
}

#ifdef _WIN32
// The SVG reader's mends in the build's own MuPDF: an Inkscape gradient
// (its stops by reference) and colours by class draw in their colours, as
// librsvg draws them, where MuPDF 1.21 alone paints them black.
TEST(DocumentDrawing, SvgGradientsByReferenceAndClassColoursDrawInTheirColours) {
    struct Colour {
        const char* file;
        int x, y;
        std::uint8_t r, g, b;
    };
    const Colour colours[] = {
        {"gradient-by-reference.svg", 60, 60, 0x2a, 0x7f, 0xff},
        {"class-colours.svg", 60, 30, 0x33, 0xd1, 0x7a},
        {"class-colours.svg", 60, 90, 0xf5, 0x79, 0x00},
    };
    for (const Colour& c : colours) {
        SCOPED_TRACE(c.file);
        Canvas canvas(120, 120);
        ASSERT_EQ(Draw(ReadTestDocument(c.file), THUMBRIX_DOCUMENT_SVG, canvas, kGenerous),
                  THUMBRIX_DOCUMENT_DRAWN);
        const std::uint8_t* bgr = canvas.Row(c.y) + 3 * c.x;
        EXPECT_NEAR(bgr[2], c.r, 2);
        EXPECT_NEAR(bgr[1], c.g, 2);
        EXPECT_NEAR(bgr[0], c.b, 2);
    }
}
#endif

TEST(DocumentDrawing, OtherCanvasShapesCentreThePageByTheFitRule) {
    // A 3:4 page on 60 x 30 spans the height: 23 pixels wide (22.5 rounded up), margins 18/19.
    Canvas canvas(60, 30);
    ASSERT_EQ(Draw(ReadTestDocument("vector.pdf"), THUMBRIX_DOCUMENT_PDF, canvas, kGenerous),
              THUMBRIX_DOCUMENT_DRAWN);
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

TEST(DocumentNesting, CountedAsMuPdfsParserNests) {
    struct Case {
        const char* name;
        std::string text;
        bool tooDeep;  // deeper than 3
    };
    const Case cases[] = {
        {"three levels", "<a><b><c/><c>x</c></b></a>", false},
        {"four levels", "<a><b><c><d/></c></b></a>", false},
        {"four open levels", "<a><b><c><d></d></c></b></a>", true},
        {"closed as it goes", "<a></a><a></a><a></a><a></a><a></a>", false},
        {"empty elements", "<a><b><c><d/><d/><d/></c></b></a>", false},
        {"markup in comments and CDATA", "<a><!-- <b><c><d> --><![CDATA[<b><c><d>]]></a>", false},
        {"a '>' in a quoted value", "<a t='>'><b u=\"/>\"><c><d></d></c></b></a>", true},
        {"declaration and document type",
         "<?xml version='1.0'?><!DOCTYPE a [ <!ENTITY e '<b>'> ]><a><b><c></c></b></a>", false},
        {"unclosed at the end", "<a><b><c><d>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(thumbrix_xml_too_deep(reinterpret_cast<const unsigned char*>(c.text.data()),
                                        c.text.size(), 3),
                  c.tooDeep ? 1 : 0);
    }
}

}  // namespace
