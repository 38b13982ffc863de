#pragma once
// The source picture as a disk file held open for reading, and its
// admission: one open and one read of its head for the whole run; every row
// source, the platform's decoder among them, reads through it.

#include <windows.h>

#include <memory>
#include <string>
#include <variant>

#include "picture/Admission.h"
#include "windows/Win32Handles.h"

class PictureFile final : public ByteSource {
public:
    // Opens the file at path (ANSI), shared with every other reader and
    // writer. Only a disk file opens: a device or a pipe is refused with
    // ERROR_INVALID_NAME, as a read from it may wait for ever. Otherwise the
    // failure is the file system's own reason (no such file or folder, a
    // folder, no access, in use).
    static std::variant<std::unique_ptr<PictureFile>, Verdict> Open(const std::string& path);

    std::uint64_t Size() const noexcept override { return size_; }
    // Reads at offset whatever the file pointer, in pieces as one ReadFile
    // takes at most a DWORD's worth.
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                       std::size_t count) noexcept override;

private:
    PictureFile(UniqueFile file, std::uint64_t size) : file_(std::move(file)), size_(size) {}

    UniqueFile file_;
    std::uint64_t size_;
};

// A source picture past admission: the open file with its head, and the
// admission's record. Moved to the row source that draws it.
struct AdmittedPicture {
    std::unique_ptr<FileHead> file;
    Admission admission;
};

// Opens, probes and admits the picture at path; the verdict of a file that
// cannot be opened or is refused. Throws std::bad_alloc.
std::variant<AdmittedPicture, Verdict> AdmitPictureFile(const std::string& path,
                                                        bool drawsDocuments);
