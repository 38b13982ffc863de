#include "registration/DescriptorFile.h"

#include <windows.h>

#include "windows/FileFailure.h"
#include "windows/Win32Handles.h"

namespace {

// The 8-bit file calls take paths of fewer than MAX_PATH characters.
constexpr std::size_t kLongestOpenablePath = MAX_PATH - 1;

[[noreturn]] void RaiseSystemFailure(const std::string& path) {
    throw FileFailure::FromSystemError(GetLastError(), path);
}

[[noreturn]] void RaiseWriteFailure(const std::string& path) {
    throw FileFailure(FileFailureCause::DiskFull, path);
}

// Beside the descriptor and exactly as long, so that it fits wherever the
// descriptor fits: "Thumbs.ini" is written as "Thumbs.in~" first. A leftover
// of a run that died is simply written over by the next one.
std::string TemporaryPathFor(const std::string& descriptorPath) {
    return descriptorPath.substr(0, descriptorPath.size() - 1) + "~";
}

// A new file, written whole and closed, that is deleted again unless it was
// moved into place. Failures name the file it stands in for.
class TemporaryFile {
public:
    TemporaryFile(std::string path, const std::string& standsFor)
        : path_(std::move(path)), standsFor_(standsFor) {
        file_.Reset(CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file_) {
            path_.clear();
            RaiseSystemFailure(standsFor_);
        }
    }
    ~TemporaryFile() {
        file_.Reset();
        if (!path_.empty()) DeleteFileA(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Every byte on disk, then closed.
    void WriteAll(const std::string& text) {
        DWORD written = 0;
        if (!WriteFile(file_.Get(), text.data(), static_cast<DWORD>(text.size()), &written,
                       nullptr) ||
            written != text.size() || !FlushFileBuffers(file_.Get()) ||
            !CloseHandle(file_.Detach())) {
            RaiseWriteFailure(standsFor_);
        }
    }

    void MoveOver(const std::string& target) {
        if (!MoveFileExA(path_.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            RaiseSystemFailure(standsFor_);
        }
        path_.clear();
    }

private:
    std::string path_;
    const std::string& standsFor_;
    UniqueFile file_;
};

// A former descriptor must be one that we could open for writing: a
// read-only file, a folder, or a file that another program holds open stays
// as it is. The move alone would not see to that everywhere (Wine run by
// root replaces read-only files), so ask before writing anything.
void CheckFormerFileWritable(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        throw FileFailure::FromSystemError(ERROR_ACCESS_DENIED, path);
    }
    UniqueFile former(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!former) RaiseSystemFailure(path);
}

}  // namespace

void ReplaceDescriptorFile(const std::string& path, const std::string& text) {
    if (path.size() > kLongestOpenablePath) {
        throw FileFailure::FromSystemError(ERROR_FILENAME_EXCED_RANGE, path);
    }
    CheckFormerFileWritable(path);
    TemporaryFile temporary(TemporaryPathFor(path), path);
    temporary.WriteAll(text);
    temporary.MoveOver(path);
}

void DeleteDescriptorFile(const std::string& path) {
    if (!DeleteFileA(path.c_str())) RaiseSystemFailure(path);
}
