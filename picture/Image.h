#pragma once
// CImage: the program's picture object. Decoding and encoding go through the
// image platform (GDI+), drawing through GDI.
//
// A loaded picture stays in the decoder's own bitmap: it is decoded once and
// never copied whole. An uncompressed BMP is not decoded at all: its rows
// stay in the file (see BmpFileReader.h). A stretch-copy with COLORONCOLOR
// reads only the source rows and columns it shows, straight from that
// bitmap or file, whatever its pixel layout (an indexed picture goes through
// its color table pixel by pixel, not through a converted copy). Only a
// drawing surface on a loaded picture, or a stretch-copy that needs GDI's
// own scaling, turns it into a DIB section once and lets the decoder's
// bitmap or the file go.
//
// The decoder, or the BMP reader, keeps the file open while it holds the
// picture: until the object is destroyed or turns into a DIB section.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "picture/BmpFileReader.h"
#include "picture/GdiPlus.h"
#include "picture/GdiPlusHandles.h"
#include "picture/NearestSampling.h"
#include "windows/Win32Handles.h"

// Opens the picture file at path (ANSI) for reading, shared with every other
// reader and writer; on failure GetLastError says why. Only a disk file
// opens: a device or a pipe fails with ERROR_INVALID_NAME.
UniqueFile OpenPictureFile(const std::string& path);

class CImage {
public:
    CImage();
    ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // Decodes the picture file at path (ANSI), the decoder chosen by the
    // file's content; a file of several pages or frames gives its first.
    // The picture is then held as:
    //   1-, 4-, 8-bit indexed          same depth; the color table without alpha
    //   16-, 24-, 32-bit without alpha same depth
    //   any format with alpha          32-bit, not premultiplied, alpha flag set
    //   anything else                  32-bit RGB, converted by the platform
    // S_OK, E_FAIL (platform not started, file not opened or not decoded) or
    // E_OUTOFMEMORY (no memory for the color table, no access to the pixels).
    // After a failure the object is empty and *cause (when given) says why:
    // the file system's code when the file cannot be opened (2 no such file,
    // 3 no such folder, 5 a folder or no access, 32 in use), 123
    // (ERROR_INVALID_NAME) when the name opens a device or pipe rather than a
    // disk file (COM1, NUL, AUX.png: nothing is read from it), 8 when the
    // decoder ran out of memory (GDI+ on Windows says so for some damaged
    // files too) or the picture claims more pixels than the decoder may
    // hold (see ClaimedSize.h), the decoder's own system code where it
    // reports one, else 0:
    // the file opened but is no picture the decoders read, or a BMP or JPEG
    // whose data are far too few for the size it claims (see BmpFile.h and
    // JpegClaim.h).
    HRESULT Load(const std::string& path, DWORD* cause = nullptr);
    // The same for a file at path that OpenPictureFile opened, which the
    // object takes over.
    HRESULT Load(const std::string& path, UniqueFile file, DWORD* cause = nullptr);

    // A new black picture of width x height, 24 or 32 bits per pixel, no
    // color table, no alpha. False, and the object empty, when it cannot
    // be made.
    bool Create(int width, int height, int bitsPerPixel);

    void Destroy();

    bool IsNull() const { return width_ == 0; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetBPP() const { return IsNull() ? 0 : BitsPerPixel(layout_); }
    bool HasAlphaChannel() const { return alpha_; }
    // Colors as 0x00RRGGBB; empty for pictures without a table.
    const std::vector<std::uint32_t>& ColorTable() const { return colorTable_; }

    // A memory DC with the picture selected. Requests are counted: the same
    // DC comes back until as many ReleaseDC calls have given it back.
    HDC GetDC();
    void ReleaseDC();

    // Copies the source rectangle of the picture onto the destination
    // rectangle of dc, each axis scaled on its own. With COLORONCOLOR set on
    // dc every destination pixel shows one source pixel, the one under its
    // centre, in the picture's stored colors (also under transparent alpha).
    bool StretchBlt(HDC dc, const RECT& destination, const RECT& source, DWORD rop = SRCCOPY);

    // Encodes the picture into the file at path (ANSI). With GUID_NULL the
    // encoder is the first whose file-name patterns match the path's
    // extension (PathFindExtensionA); otherwise the one of that format. An
    // existing file is replaced; no folder is created. S_OK, E_FAIL (no
    // platform, no encoder list, no match or empty extension, no picture,
    // encoding or writing failed), E_OUTOFMEMORY. A loaded picture is encoded
    // as the decoder holds it.
    HRESULT Save(const std::string& path, const GUID& fileType = GUID_NULL) const;

private:
    // The three ways of holding the pixels, one at a time.
    struct DecodedBitmap {  // the decoder's own bitmap, read in format
        UniqueGpImage bitmap;
        Gdiplus::PixelFormat format = 0;
    };
    using BmpFileRows = std::unique_ptr<BmpFileReader>;  // rows read from the file in layout_
    struct DibSection {                                  // top-down
        UniqueGdiObject bitmap;
        BYTE* bits = nullptr;
        int stride = 0;
    };

    HRESULT Decode(const std::string& path, UniqueFile& file, DWORD& cause);
    bool SampleDirectly(HDC dc, const RECT& destination, const RECT& source) const;
    bool DrawSampled(HDC dc, const RECT& destination, const RECT& source, DWORD rop) const;
    bool DrawThroughGdi(HDC dc, const RECT& destination, const RECT& source, DWORD rop);
    // Gives the held rows to visit(row y, pointer) one at a time.
    template <typename Visit>
    bool VisitRow(int y, Visit visit) const;
    bool HoldPlainBmp(UniqueFile& file);
    const DibSection* MakeDibSection();
    std::optional<DibSection> AllocateDibSection(int width, int height, PixelLayout layout,
                                                 const std::vector<std::uint32_t>& table) const;
    // The pixels of a loaded picture as a top-down bitmap that GDI+ encodes.
    bool WrapForEncoding(UniqueGpImage& wrapped, std::vector<BYTE>& rows) const;

    int width_ = 0;
    int height_ = 0;
    PixelLayout layout_ = PixelLayout::Bgr24;
    bool alpha_ = false;
    std::vector<std::uint32_t> colorTable_;
    std::variant<std::monostate, DecodedBitmap, BmpFileRows, DibSection> pixels_;

    UniqueMemoryDc dc_;
    std::optional<SelectedObject> dcSelection_;
    int dcRequests_ = 0;
};
