#include "picture/PictureFile.h"

#include <algorithm>

std::variant<PictureFile, LoadFailure> PictureFile::Open(const std::string& path) {
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return LoadFailure{GetLastError()};
    if (GetFileType(file.Get()) != FILE_TYPE_DISK) return LoadFailure{ERROR_INVALID_NAME};
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.Get(), &size)) return LoadFailure{GetLastError()};
    return PictureFile(std::move(file), static_cast<std::uint64_t>(size.QuadPart));
}

std::size_t PictureFile::ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                                std::size_t count) noexcept {
    if (offset >= size_) return 0;
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    std::size_t total = 0;
    while (total < count) {
        const DWORD wanted = static_cast<DWORD>(std::min(count - total, kPiece));
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>(offset + total);
        at.OffsetHigh = static_cast<DWORD>((offset + total) >> 32);
        DWORD read = 0;
        if (!ReadFile(file_.Get(), buffer + total, wanted, &read, &at)) break;
        total += read;
        if (read != wanted) break;
    }
    return total;
}

std::variant<AdmittedPicture, LoadFailure> AdmitPictureFile(const std::string& path) {
    std::variant<PictureFile, LoadFailure> opened = PictureFile::Open(path);
    if (const LoadFailure* failure = std::get_if<LoadFailure>(&opened)) return *failure;
    PictureFile& file = std::get<PictureFile>(opened);
    BufferedByteSource buffered(file);
    std::variant<Admission, LoadFailure> admitted = AdmitPicture(buffered);
    if (const LoadFailure* refused = std::get_if<LoadFailure>(&admitted)) return *refused;
    return AdmittedPicture{path, std::move(file), std::move(std::get<Admission>(admitted))};
}
