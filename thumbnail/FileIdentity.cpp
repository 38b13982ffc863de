/*
 * Decides whether two paths lead to one file by opening each and comparing the volume serial
 * number and file index. CompareFiles looks at the second path first, because its absence settles
 * the answer without opening the first.
 */
#include "thumbnail/FileIdentity.h"

#include <windows.h>

#include <optional>

#include "windows/Win32Handles.h"

namespace {

struct FileId {
    DWORD volume;
    DWORD indexHigh;
    DWORD indexLow;
};

enum class Lookup { Missing, Found, Unidentified };

// Writes id only when it returns Found. The backup-semantics flag lets CreateFileA open a folder
// as well, so a folder at the path is identified rather than failing to open.
Lookup Identify(const std::string& path, FileId& id) {
    // No access asked for: attributes only, so a file in use can still be identified.
    const UniqueFile file(CreateFileA(path.c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) {
        // Only these two errors prove that nothing is there; access denied, for one, gives
        // Unidentified.
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? Lookup::Missing
                   : Lookup::Unidentified;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.Get(), &info)) return Lookup::Unidentified;
    id = FileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return Lookup::Found;
}

}  // namespace

SameFileAnswer CompareFiles(const std::string& first, const std::string& second) {
    FileId secondId{};
    const Lookup secondLookup = Identify(second, secondId);
    if (secondLookup == Lookup::Missing) return SameFileAnswer::Different;
    FileId firstId{};
    // A missing first file also ends as Unknown, since only the second path's absence counts as
    // Different.
    if (secondLookup != Lookup::Found || Identify(first, firstId) != Lookup::Found) {
        return SameFileAnswer::Unknown;
    }
    const bool same = firstId.volume == secondId.volume &&
                      firstId.indexHigh == secondId.indexHigh &&
                      firstId.indexLow == secondId.indexLow;
    return same ? SameFileAnswer::Same : SameFileAnswer::Different;
}
