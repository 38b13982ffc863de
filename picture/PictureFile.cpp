/*
 * Opens a picture file once, then probes and admits it through that same handle. AdmitPictureFile
 * hands the open file to a FileHead, probes that, and passes the record to Admit; on success the
 * head travels on with the admission. A failure at any step returns its Verdict, and the owning
 * objects then release what was opened.
 */
#include "picture/PictureFile.h"

#include <algorithm>

std::variant<std::unique_ptr<PictureFile>, Verdict> PictureFile::Open(const std::string& path) {
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    // GetLastError is read straight away, before another system call can replace the reason.
    if (!file) return Verdict::System(GetLastError());
    if (GetFileType(file.Get()) != FILE_TYPE_DISK) return Verdict::System(ERROR_INVALID_NAME);
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.Get(), &size)) return Verdict::System(GetLastError());
    return std::unique_ptr<PictureFile>(
        new PictureFile(std::move(file), static_cast<std::uint64_t>(size.QuadPart)));
}

std::size_t PictureFile::ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                                std::size_t count) noexcept {
    if (offset >= size_) return 0;
    // The test above keeps the subtraction from wrapping. With size 100 and offset 90, a request
    // for 32 bytes becomes 10. The size is the one taken at opening, so bytes appended later are
    // not read.
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
    // A piece of 1 GiB fits a DWORD, so a read of 3 GiB takes three calls.
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    std::size_t total = 0;
    while (total < count) {
        const DWORD wanted = static_cast<DWORD>(std::min(count - total, kPiece));
        // The handle was opened without FILE_FLAG_OVERLAPPED, so ReadFile still waits for the
        // data; the structure only carries the 64-bit offset, split into two halves.
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>(offset + total);
        at.OffsetHigh = static_cast<DWORD>((offset + total) >> 32);
        DWORD read = 0;
        if (!ReadFile(file_.Get(), buffer + total, wanted, &read, &at)) break;
        total += read;
        // A short piece means the file now ends earlier than size_ says. Stopping here also
        // prevents an endless loop on reads of zero bytes; the caller learns of it from the
        // smaller total.
        if (read != wanted) break;
    }
    return total;
}

std::variant<AdmittedPicture, Verdict> AdmitPictureFile(const std::string& path,
                                                        bool drawsDocuments) {
    std::variant<std::unique_ptr<PictureFile>, Verdict> opened = PictureFile::Open(path);
    if (const Verdict* failure = std::get_if<Verdict>(&opened)) return *failure;
    auto head = std::make_unique<FileHead>(std::move(std::get<0>(opened)));
    std::variant<Admission, Verdict> admitted = Admit(ProbeFile(*head), drawsDocuments);
    if (const Verdict* refused = std::get_if<Verdict>(&admitted)) return *refused;
    return AdmittedPicture{std::move(head), std::get<Admission>(std::move(admitted))};
}
