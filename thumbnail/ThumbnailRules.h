#pragma once
// The thumbnail job's pure rules: where it reads and writes, the size
// setting, where the picture goes on the canvas, and the exit code of a run
// whose source cannot be loaded. Paths are ANSI texts; every search steps
// whole characters of the code page, so the second byte of a double-byte
// character is never taken for "\", "/" or ".".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "picture/Verdict.h"
#include "windows/CodePage.h"

// The output folder and the first output file joined by "\", every doubled
// "\" then made single (pairs taken from the left: "\\\" becomes "\\").
std::string SourcePath(const CodePage& cp, const std::string& outputFolder,
                       const std::string& firstOutputFile);

// The folder setting without its trailing "\" (all of them). Empty means
// there is no thumbnail folder: the job then makes nothing; so does a folder
// ending in a lone lead byte, which would swallow the "\" put behind it.
std::string ThumbnailFolder(const CodePage& cp, const std::string& folderSetting);

// The thumbnail's path in the thumbnail folder: the last component of the
// first output file name (behind its last "\" or "/"), its extension
// replaced by "jpg", or ".jpg" added when it has none. Only the name itself
// is searched for the extension, and a "." at its start does not count, so
// the thumbnail never lands outside its folder. Nothing when the name is
// empty (the output file name ends in a separator).
std::optional<std::string> ThumbnailPath(const CodePage& cp, const std::string& thumbnailFolder,
                                         const std::string& firstOutputFile);

// The size setting, read as the formatted-input pattern "%dx%d" reads it:
// white space, an optional sign and decimal digits for the width, then a
// lower-case "x" right behind the digits, then white space, a sign and
// digits for the height; whatever follows is ignored ("80x80px" is 80 x 80).
// A number too large for a signed 32-bit integer counts as out of range
// rather than wrapping around, so "4294967376x80" is refused.
struct ThumbnailSize {
    int width = 0;
    int height = 0;
};

// The largest thumbnail is 120 x 120 pixels.
constexpr int kMaxThumbnailSide = 120;

// The size when the text has that form and both sides lie in 1..120.
std::optional<ThumbnailSize> ParseThumbnailSize(std::string_view text);

// The exit code of a thumbnail run by the verdict on its source page: 0 when
// it loaded (thumbnail or not); otherwise bit 31 set and the low bits a
// system error code. A file that cannot be opened gives the file system's
// own reason:
//   0x80000002  no such file
//   0x80000003  no such folder (also a server or share that is not there)
//   0x80000005  a folder given as the file (an empty file name among them),
//               or no right to read it
//   0x80000020  the file is in use and shared with nobody
//   0x8000007B  a name the file system refuses (wildcards, a trailing ""),
//               or one that opens a device or pipe, not a disk file (COM1,
//               com1.PNG, AUX.png, NUL.png): nothing is read from it
//   0x80000006  CON, CON.png or CONIN$ under Wine, whose console refuses
//               the open as an invalid handle (Windows opens it: 0x8000007B)
// and one that opened but cannot be drawn:
//   0x80000001  damaged (empty, cut short, no picture the decoders read, a
//               claim far beyond its data or more work than a page needs),
//               or a document not drawn within its time limit
//   0x80000008  out of memory, or larger than the platform's decoder may hold
//   0x80000000 | e  the decoder's failing system call left e
constexpr std::uint32_t ExitCodeOf(Verdict verdict) {
    constexpr std::uint32_t kFailed = 0x80000000u;
    switch (verdict.What()) {
        case Outcome::Drawn:
            return 0;
        case Outcome::OutOfMemory:
        case Outcome::SystemError:
            return kFailed | verdict.SystemCode();
        case Outcome::LeftToPlatform:  // never the last word on a page
        case Outcome::Damaged:
        case Outcome::OverTime:
            break;
    }
    return kFailed | 1u;
}

// The host waits for the thumbnail run after every print job: a run still
// busy after this long ends with the system's time-out code
// (ERROR_TIMEOUT, 1460), whatever it was doing, and writes nothing.
constexpr std::uint32_t kThumbnailRunMilliseconds = 20000;
constexpr std::uint32_t kTimedOutExitCode = 0x80000000u | 1460u;

// The memory the thumbnail run may commit: room for the largest picture the
// platform's decoder may hold (see picture/Admission.h) and the program itself.
constexpr std::size_t kThumbnailRunMemory = std::size_t{512} << 20;
