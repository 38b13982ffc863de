/*
 * Gives libtiff a byte source to read a TIFF from, through a set of callbacks. OpenTiff registers
 * them with a TiffClient as their handle, and that client carries the state between calls: the
 * read position, which reads and seeks move, and the failed flag, which the error handler sets.
 * Callers look at the flag again after decoding, since errors can come long after the open.
 */
#include "codecs/TiffFile.h"

#include <cstdarg>
#include <cstdio>

#include "picture/DecodeBudget.h"

namespace {

// The longest block libtiff may set aside at once, the same as our own.
constexpr tmsize_t kMaxTiffAllocation = static_cast<tmsize_t>(kMaxBlockBytes);

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
    auto* client = static_cast<TiffClient*>(handle);
    if (size <= 0) return 0;
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(size)) {
        // A read may bring fewer bytes than asked, so it is repeated until the request is filled
        // or nothing more comes; libtiff then sees a short count.
        const std::size_t n = client->source->ReadAt(client->position + done,
                                                     static_cast<std::uint8_t*>(buffer) + done,
                                                     static_cast<std::size_t>(size) - done);
        if (n == 0) break;
        done += n;
    }
    client->position += done;
    return static_cast<tmsize_t>(done);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return -1; }

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* client = static_cast<TiffClient*>(handle);
    // SEEK_SET keeps this base of 0. From position 100, SEEK_CUR with offset 8 gives 108.
    std::uint64_t base = 0;
    if (whence == SEEK_CUR) base = client->position;
    if (whence == SEEK_END) base = client->source->Size();
    client->position = base + offset;
    return client->position;
}

int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t handle) { return static_cast<TiffClient*>(handle)->source->Size(); }

int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

// Errors make the page a failure; warnings pass. Neither is printed.
int OnError(TIFF*, void* user, const char*, const char*, va_list) {
    static_cast<TiffClient*>(user)->failed = true;
    // Nonzero keeps libtiff from going on to the process-wide handler.
    return 1;
}
int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsFreer {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

}  // namespace

std::unique_ptr<OpenedTiff> OpenTiff(ByteSource& source) {
    // On the heap, so that the client's address, which libtiff keeps, holds when the result is
    // moved.
    auto opened = std::make_unique<OpenedTiff>(source);
    const std::unique_ptr<TIFFOpenOptions, OptionsFreer> options(TIFFOpenOptionsAlloc());
    if (!options) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, &opened->client);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, &opened->client);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxTiffAllocation);
    // "m": read through the source, never map the file.
    opened->tiff.reset(TIFFClientOpenExt("picture", "rm", &opened->client, ReadProc, WriteProc,
                                         SeekProc, CloseProc, SizeProc, MapProc, UnmapProc,
                                         options.get()));
    // An error during the open counts even where libtiff still gave a handle; opened closes it on
    // return.
    if (!opened->tiff || opened->client.failed) return nullptr;
    return opened;
}
