// rand_s is declared only when this comes before the first C run-time header.
#define _CRT_RAND_S
#include <stdlib.h>

#include "windows/ReplaceFile.h"

#include <windows.h>

#include <algorithm>

#include "windows/Win32Handles.h"

namespace {

// Names already taken (or planted) are passed over; a few draws are enough
// unless someone fills the folder on purpose.
constexpr int kNameAttempts = 8;
constexpr std::size_t kMostRandomCharacters = 16;

// Lower case only: the file system may ignore case.
std::string RandomName(std::size_t length) {
    static constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name;
    while (name.size() < length) {
        unsigned int value = 0;
        if (rand_s(&value) != 0) return {};
        name += kCharacters[value % (sizeof kCharacters - 1)];
    }
    return name;
}

bool IsNameTaken(DWORD error) {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
           error == ERROR_ACCESS_DENIED;  // a folder, or a file being deleted
}

// A former file must be one that we could open for writing. The move alone
// would not see to that everywhere (Wine run by root replaces read-only
// files), so ask before writing anything.
bool FormerFileWritable(const std::string& target) {
    const DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    const UniqueFile former(CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(former);
}

bool WriteAll(HANDLE file, const void* bytes, std::size_t count) {
    const auto* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, next, piece, &written, nullptr) || written != piece) return false;
        next += piece;
        count -= piece;
    }
    return FlushFileBuffers(file) != FALSE;
}

// Deletes the file unless it was moved into place, keeping the last-error
// code of the failure that led here.
class TemporaryPath {
public:
    ~TemporaryPath() {
        if (path.empty()) return;
        const DWORD error = GetLastError();
        DeleteFileA(path.c_str());
        SetLastError(error);
    }
    std::string path;
};

}  // namespace

ReplaceStep ReplaceFileWith(const std::string& folder, const std::string& target, const void* bytes,
                            std::size_t count) {
    return ReplaceFileWith(folder, target, bytes, count, RandomName);
}

ReplaceStep ReplaceFileWith(const std::string& folder, const std::string& target, const void* bytes,
                            std::size_t count, const TemporaryNameFn& nextName) {
    if (!FormerFileWritable(target)) return ReplaceStep::FormerFile;
    // "~" and random characters, as long as the target's name at most.
    const std::size_t nameLength =
        target.size() > folder.size() + 1 ? target.size() - folder.size() - 1 : 0;
    if (nameLength < 2) {
        SetLastError(ERROR_INVALID_NAME);
        return ReplaceStep::Create;
    }
    const std::size_t randomLength = std::min(nameLength - 1, kMostRandomCharacters);

    TemporaryPath temporary;
    UniqueFile file;
    for (int attempt = 0; attempt < kNameAttempts && !file; ++attempt) {
        const std::string name = nextName(randomLength);
        if (name.size() != randomLength) {
            SetLastError(ERROR_GEN_FAILURE);
            return ReplaceStep::Create;
        }
        const std::string path = folder + "\\~" + name;
        file.Reset(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            temporary.path = path;
        } else if (!IsNameTaken(GetLastError())) {
            break;
        }
    }
    if (!file) return ReplaceStep::Create;
    if (!WriteAll(file.Get(), bytes, count) || !CloseHandle(file.Detach())) {
        return ReplaceStep::Write;
    }
    if (!MoveFileExA(temporary.path.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return ReplaceStep::Move;
    }
    temporary.path.clear();
    return ReplaceStep::Done;
}
