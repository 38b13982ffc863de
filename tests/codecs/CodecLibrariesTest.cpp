// The codec libraries are linked and are the ones their headers describe:
// each reports its version or makes and reads back a tiny picture in memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <gif_lib.h>
#include <spng.h>
#include <tiffio.h>
#include <zlib.h>

namespace {

// ZLIB_VERSION is fixed by the header at compile time while zlibVersion() answers from the linked
// library, so comparing them exposes a mismatched pair.
TEST(CodecLibraries, ZlibRoundTrip) {
    EXPECT_STREQ(zlibVersion(), ZLIB_VERSION);
    const std::string text(1000, 'x');
    // compressBound gives the worst-case size, so compress cannot run out of room even for data
    // that does not shrink.
    std::vector<Bytef> packed(compressBound(text.size()));
    // Goes in as the buffer's capacity and comes back as the compressed length; uncompress below
    // needs that length, not packed.size().
    uLongf packedSize = packed.size();
    ASSERT_EQ(compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()),
                       text.size()),
              Z_OK);
    std::string unpacked(text.size(), '\0');
    uLongf unpackedSize = unpacked.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(&unpacked[0]), &unpackedSize, packed.data(),
                         packedSize),
              Z_OK);
    EXPECT_EQ(unpacked, text);
}

TEST(CodecLibraries, PngRoundTrip) {
    const unsigned char pixels[] = {255, 0, 0, 0, 0, 255};  // one red and one blue pixel
    spng_ctx* encoder = spng_ctx_new(SPNG_CTX_ENCODER);
    ASSERT_NE(encoder, nullptr);
    // Must be set before encoding, or there is no internal buffer for spng_get_png_buffer to hand
    // over.
    spng_set_option(encoder, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header{};
    header.width = 2;
    header.height = 1;
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    spng_set_ihdr(encoder, &header);
    // SPNG_FMT_PNG takes the pixels in the layout the header declares, here 2 pixels of 3 bytes,
    // so 6 bytes without padding. SPNG_ENCODE_FINALIZE also writes the closing chunk.
    ASSERT_EQ(spng_encode_image(encoder, pixels, sizeof pixels, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE),
              0);
    size_t size = 0;
    int error = 0;
    // The buffer now belongs to the caller: it outlives the encoder's context and is released with
    // std::free once decoded.
    void* png = spng_get_png_buffer(encoder, &size, &error);
    spng_ctx_free(encoder);
    ASSERT_NE(png, nullptr) << spng_strerror(error);

    spng_ctx* decoder = spng_ctx_new(0);
    spng_set_png_buffer(decoder, png, size);
    unsigned char decoded[sizeof pixels] = {};
    EXPECT_EQ(spng_decode_image(decoder, decoded, sizeof decoded, SPNG_FMT_RGB8, 0), 0);
    spng_ctx_free(decoder);
    std::free(png);
    EXPECT_EQ(0, std::memcmp(decoded, pixels, sizeof pixels));
}

// The standard error manager ends the process on an error, which fails the test too.
TEST(CodecLibraries, JpegRoundTrip) {
    // Starting from null and 0 makes jpeg_mem_dest allocate the buffer itself; it outlives the
    // encoder and is freed at the end of the test.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    {
        jpeg_compress_struct encoder{};
        jpeg_error_mgr errors{};
        // The error manager has to be in place before the create call, which already reports its
        // own failures through it.
        encoder.err = jpeg_std_error(&errors);
        jpeg_create_compress(&encoder);
        jpeg_mem_dest(&encoder, &jpeg, &size);
        encoder.image_width = 16;
        encoder.image_height = 8;
        encoder.input_components = 1;
        encoder.in_color_space = JCS_GRAYSCALE;
        // Derives its settings from in_color_space, so the color space must be set first.
        jpeg_set_defaults(&encoder);
        jpeg_start_compress(&encoder, TRUE);
        JSAMPLE row[16];
        std::memset(row, 0x80, sizeof row);
        // jpeg_write_scanlines advances next_scanline, so the same grey row is written 8 times.
        while (encoder.next_scanline < encoder.image_height) {
            JSAMPROW rows[] = {row};
            jpeg_write_scanlines(&encoder, rows, 1);
        }
        jpeg_finish_compress(&encoder);
        jpeg_destroy_compress(&encoder);
    }
    jpeg_decompress_struct decoder{};
    jpeg_error_mgr errors{};
    decoder.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, jpeg, size);
    // Only the header is read back, which is enough for the size; the pixels are not decoded.
    ASSERT_EQ(jpeg_read_header(&decoder, TRUE), JPEG_HEADER_OK);
    EXPECT_EQ(decoder.image_width, 16u);
    EXPECT_EQ(decoder.image_height, 8u);
    jpeg_destroy_decompress(&decoder);
    std::free(jpeg);
}

TEST(CodecLibraries, TiffHasTheCodecsThumbnailsRead) {
    EXPECT_STREQ(TIFFGetVersion(), TIFFLIB_VERSION_STR);
    for (const int scheme : {COMPRESSION_NONE, COMPRESSION_PACKBITS, COMPRESSION_LZW,
                             COMPRESSION_CCITTRLE, COMPRESSION_CCITTFAX3, COMPRESSION_CCITTFAX4}) {
        SCOPED_TRACE(scheme);
        // Asks whether the codec was built into the library, since a scheme can have a constant in
        // the header without being supported.
        EXPECT_TRUE(TIFFIsCODECConfigured(static_cast<uint16_t>(scheme)));
    }
}

TEST(CodecLibraries, GifTellsANonGifApart) {
    static const char kText[] = "not a GIF at all";
    struct Reader {
        const char* next;
        const char* end;
        static int Read(GifFileType* file, GifByteType* into, int count) {
            auto* reader = static_cast<Reader*>(file->UserData);
            // Clamped to what is left, so a request past the end gives a short count instead of
            // reading beyond kText.
            count = std::min(count, static_cast<int>(reader->end - reader->next));
            std::memcpy(into, reader->next, count);
            reader->next += count;
            return count;
        }
    } reader{kText, kText + sizeof kText};
    int error = 0;
    // The text does not begin with the GIF signature, so opening fails with null and there is no
    // handle to close.
    EXPECT_EQ(DGifOpen(&reader, &Reader::Read, &error), nullptr);
    EXPECT_EQ(error, D_GIF_ERR_NOT_GIF_FILE) << GifErrorString(error);
}

}  // namespace
