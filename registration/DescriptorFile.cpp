#include "registration/DescriptorFile.h"

#include <windows.h>

#include "windows/AnsiText.h"
#include "windows/FileFailure.h"
#include "windows/ReplaceFile.h"
#include "windows/Win32CodePage.h"

namespace {

// The 8-bit file calls take paths of fewer than MAX_PATH characters.
constexpr std::size_t kLongestOpenablePath = MAX_PATH - 1;

[[noreturn]] void RaiseSystemFailure(const std::string& path) {
    throw FileFailure::FromSystemError(GetLastError(), path);
}

}  // namespace

// Every failure names the descriptor, whichever file the step was about:
// the temporary file is ours, not the user's.
void ReplaceDescriptorFile(const std::string& path, const std::string& text) {
    if (path.size() > kLongestOpenablePath) {
        throw FileFailure::FromSystemError(ERROR_FILENAME_EXCED_RANGE, path);
    }
    const std::size_t separator = ansi::FindLastChar(SystemCodePage(), path, '\\');
    const std::string folder = path.substr(0, separator == ansi::npos ? 0 : separator);
    switch (ReplaceFileWith(folder, path, text.data(), text.size())) {
        case ReplaceStep::Done:
            return;
        case ReplaceStep::Write:
            throw FileFailure(FileFailureCause::DiskFull, path);
        default:
            RaiseSystemFailure(path);
    }
}

void DeleteDescriptorFile(const std::string& path) {
    if (!DeleteFileA(path.c_str())) RaiseSystemFailure(path);
}
