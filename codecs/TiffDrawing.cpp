// TIFF through libtiff: the first page, only the strips or tiles that hold
// rows (and columns) that show, each decoded down to its last row that shows,
// its samples shown as TiffSamples.h says.

#include <memory>
#include <vector>

#include "codecs/FastPath.h"
#include "codecs/TiffPage.h"

Verdict DrawTiff(ByteSource& source, Canvas& canvas, const PlacePicture& place) {
    // Errors that libtiff meets before it has a page to tell go to the
    // process-wide handlers; nothing of them is printed.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);

    const std::unique_ptr<OpenedTiff> opened = OpenTiff(source);
    if (!opened) return Outcome::LeftToPlatform;
    TIFF* tiff = opened->tiff.get();

    PageLayout layout;
    if (!ReadLayout(tiff, layout)) return Outcome::LeftToPlatform;
    SampledCanvas drawing(canvas, layout.width, layout.height, place(layout.width, layout.height));
    if (drawing.Empty()) return Outcome::Drawn;
    std::vector<std::unique_ptr<OpenedTiff>> planeReaders;
    Verdict drawn = Outcome::LeftToPlatform;
    if (layout.route == Route::ConvertedBands) {
        drawn = DrawConvertedBands(tiff, layout, drawing);
    } else if (TIFFIsTiled(tiff)) {
        drawn = DrawTiles(tiff, layout, drawing);
    } else {
        drawn = DrawStrips(source, tiff, layout, drawing, planeReaders);
    }
    bool failed = opened->client.failed;
    for (const auto& reader : planeReaders) failed = failed || reader->client.failed;
    return drawn == Outcome::Drawn && failed ? Outcome::LeftToPlatform : drawn;
}
