/*
 * Decodes a picture with GDI+ and serves its rows by locking one at a time. Load must succeed
 * before Row is called, as it sets the bitmap, size and format that Row uses. The stream is kept
 * as a member because the bitmap may go on reading from it long after Load returns.
 */
#include "picture/PlatformPicture.h"

#include <climits>

#include "picture/PixelFormats.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

Verdict FailureOf(Status status) {
    // The last error belongs to the GDI+ call that just failed, so this must run before any other
    // system call.
    if (status == Win32Error) return Verdict::System(GetLastError());  // the decoder's system call
    return status == OutOfMemory ? Outcome::OutOfMemory : Outcome::Damaged;
}

GpBitmap* AsBitmap(const UniqueGpImage& image) { return static_cast<GpBitmap*>(image.Get()); }

}  // namespace

Verdict PlatformPicture::Load(ByteSource& source) {
    stream_ = StreamOverSource(source);
    GpBitmap* bitmap = nullptr;
    const Status status = GdipCreateBitmapFromStream(stream_.Get(), &bitmap);
    // Takes ownership before the status is looked at, so the early returns below release the
    // bitmap.
    UniqueGpImage decoded(bitmap);
    if (status != Ok || !decoded) return FailureOf(status);
    ImageType type = ImageTypeUnknown;
    UINT width = 0;
    UINT height = 0;
    PixelFormat format = 0;
    // The sizes are later kept as int, so anything above INT_MAX is turned away along with zero.
    if (GdipGetImageType(decoded.Get(), &type) != Ok || type != ImageTypeBitmap ||
        GdipGetImageWidth(decoded.Get(), &width) != Ok ||
        GdipGetImageHeight(decoded.Get(), &height) != Ok ||
        GdipGetImagePixelFormat(decoded.Get(), &format) != Ok || width == 0 || height == 0 ||
        width > INT_MAX || height > INT_MAX) {
        return Outcome::Damaged;
    }
    const PixelFormat held = HeldFormat(format);
    // The pixels must be there to be read; for a decoder that works lazily
    // this is where the picture is decoded, and where a damaged one fails.
    {
        // The inner block ends this lock before the bitmap is moved into its member and Row locks
        // it again.
        const LockedPixels firstRow(AsBitmap(decoded), GpRect(0, 0, static_cast<INT>(width), 1),
                                    held);
        if (firstRow.Status() != Ok) return FailureOf(firstRow.Status());
    }
    if (IsIndexedPixelFormat(held)) table_ = ReadColorTable(decoded.Get());
    // The bitmap and its description are stored only now, after the last check that can refuse the
    // picture.
    bitmap_ = std::move(decoded);
    format_ = held;
    layout_ = LayoutOfFormat(held);
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    return Outcome::Drawn;
}

const std::uint8_t* PlatformPicture::Row(int y) {
    // Gives up the former lock first, as GDI+ does not lock a bitmap that is already locked. A
    // pointer from an earlier call is therefore dead once this one begins.
    row_.reset();
    row_.emplace(AsBitmap(bitmap_), GpRect(0, y, width_, 1), format_);
    // The locked rectangle is one row high, so picture row y is row 0 of the lock.
    return row_->Status() == Ok ? row_->Row(0) : nullptr;
}
