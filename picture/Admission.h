#pragma once
// The one look at a picture file before anything decodes it: the signature
// and headers are read once, and one record says what the file is and which
// row source draws it. Every refusal of an opened file is decided here, so
// no decoder ever sees a file that claims far more than its data can hold
// or than a page needs (see BmpFile.h, JpegClaim.h, TiffClaim.h and
// PngClaim.h), nor the platform's decoder a picture larger than it may hold
// (see ClaimedSize.h).

#include <optional>
#include <variant>

#include "documents/DocumentRecognition.h"
#include "picture/BmpFile.h"
#include "picture/ByteSource.h"
#include "picture/LoadFailure.h"
#include "picture/MetafileHeader.h"

// The format by the file's first bytes.
enum class PictureFormat { Other, Tiff, Png, Jpeg, Gif, Bmp };

// What hands the page's rows to the canvas.
enum class RowSourceKind {
    // Our own decoders (TIFF, PNG, JPEG, GIF), reading only the rows that
    // show; what they decline or fail on goes to the platform.
    FastDecoder,
    BmpRows,   // a BMP, its rows read straight from the file (BmpFile.h)
    Platform,  // the platform's decoder (GDI+), for everything else
    // The first page of a PDF, XPS or SVG document, drawn with MuPDF (only
    // in a build with document support; documents/DocumentPage.h).
    Document,
    // An EMF or placeable WMF, played by the platform's metafile player at
    // the canvas's size (MetafilePicture.h).
    Metafile,
};

struct Admission {
    PictureFormat format = PictureFormat::Other;
    RowSourceKind rows = RowSourceKind::Platform;
    std::optional<BmpRows> bmp;  // where the rows lie, for RowSourceKind::BmpRows
    // Why the platform's decoder may not take the page, should a fast
    // decoder or the BMP rows leave it: it claims more pixels than the
    // platform may hold. A page that only the platform draws is refused
    // outright.
    std::optional<LoadFailure> platformRefusal;
    DocumentFormat document = DocumentFormat::None;  // for RowSourceKind::Document
    std::optional<MetafileFrame> metafile;           // for RowSourceKind::Metafile
};

PictureFormat RecognisePictureFormat(ByteSource& file);

// The record of a file that may be drawn, or why it is refused (cause 0,
// or kOutOfMemoryCause for a picture only the platform would draw and may
// not hold).
// Reads the headers and, for a JPEG, walks its segments; file should be
// buffered.
std::variant<Admission, LoadFailure> AdmitPicture(ByteSource& file);
