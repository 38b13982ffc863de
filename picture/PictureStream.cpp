/*
 * Presents a ByteSource as a read-only COM stream. Read and Seek share one position, and reads go
 * through a buffered window over the source. A clone shares the source but has its own window,
 * position and reference count. The stream deletes itself at the last Release, while the source is
 * merely referred to and stays the caller's.
 */
#include "picture/PictureStream.h"

#include <new>

namespace {

// The platform's decoders read in small pieces, many of them: each goes
// through a window of the file rather than to the file itself.
class SourceStream final : public IStream {
public:
    // source_ is built from file_, so file_ must stay declared before it: members are initialised
    // in the order of their declaration.
    explicit SourceStream(ByteSource& source) : file_(source), source_(file_) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (id == IID_IUnknown || id == IID_ISequentialStream || id == IID_IStream) {
            *object = static_cast<IStream*>(this);
            // COM hands out an interface with a reference of its own, which the caller gives back
            // through Release.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local, as references_ is gone once the object has deleted itself.
        const ULONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override {
        if (buffer == nullptr) return STG_E_INVALIDPOINTER;
        // Seek may leave the position past the end, where a read yields nothing rather than an
        // error.
        const std::size_t got =
            position_ >= source_.Size()
                ? 0
                : source_.ReadAt(position_, static_cast<std::uint8_t*>(buffer), count);
        position_ += got;
        if (read != nullptr) *read = static_cast<ULONG>(got);
        // S_FALSE tells the caller that fewer bytes came than were asked for, as at the end of the
        // file; a request for zero bytes gives S_OK.
        return got == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override {
        return STG_E_ACCESSDENIED;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                   ULARGE_INTEGER* position) override {
        std::int64_t base = 0;
        switch (origin) {
            case STREAM_SEEK_SET:
                break;
            case STREAM_SEEK_CUR:
                base = static_cast<std::int64_t>(position_);
                break;
            case STREAM_SEEK_END:
                base = static_cast<std::int64_t>(source_.Size());
                break;
            default:
                return STG_E_INVALIDFUNCTION;
        }
        // Refuses a move to before the start and leaves the position as it was. With 100 bytes,
        // -100 from the end lands on 0 and -101 fails. Comparing with -base tests this before the
        // sum is turned into an unsigned position.
        if (move.QuadPart < -base) return STG_E_INVALIDFUNCTION;
        position_ = static_cast<std::uint64_t>(base + move.QuadPart);
        if (position != nullptr) position->QuadPart = position_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
        if (stat == nullptr) return STG_E_INVALIDPOINTER;
        *stat = STATSTG{};
        // The name stays null from the clearing above, so the caller has no string to free,
        // whichever flag it passes.
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = source_.Size();
        stat->grfMode = STGM_READ | STGM_SHARE_DENY_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream** copy) override {
        if (copy == nullptr) return STG_E_INVALIDPOINTER;
        // No exception may reach the platform's code that called.
        SourceStream* clone = nullptr;
        try {
            // Built on file_ rather than on source_, so the two streams do not share a window and
            // one's reads cannot disturb the other's.
            clone = new SourceStream(file_);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        // A clone starts where this stream stands and moves on its own from then on. Its initial
        // reference is the one handed to the caller, so no AddRef is needed.
        clone->position_ = position_;
        *copy = clone;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                     ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    // Nothing can be written, so there is nothing to commit or revert, and both succeed.
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }

private:
    // Private, so that the stream cannot be put on the stack or deleted from outside; Release is
    // the way it ends.
    ~SourceStream() = default;

    ByteSource& file_;
    BufferedByteSource source_;
    std::uint64_t position_ = 0;
    // Starts at 1 for the creator's reference.
    LONG references_ = 1;
};

}  // namespace

ComPtr<IStream> StreamOverSource(ByteSource& source) {
    return ComPtr<IStream>(new SourceStream(source));
}
