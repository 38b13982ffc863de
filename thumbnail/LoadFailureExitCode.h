#pragma once
// The exit code of a thumbnail run whose source picture cannot be loaded:
// bit 31 set, the low bits the system's last-error code at that moment, 1
// when that code is 0. The picture object leaves the file system's own
// reason when the file cannot be opened:
//   0x80000002  no such file
//   0x80000003  no such folder (also a server or share that is not there)
//   0x80000005  a folder given as the file (an empty file name among them),
//               or no right to read it
//   0x80000020  the file is in use and shared with nobody
//   0x8000007B  a name the file system refuses (wildcards, a trailing "")
// and when it opened but cannot be decoded:
//   0x80000001  empty, cut short, damaged, no picture the decoders read, or
//               a JPEG whose data are far too few for the size it claims
//   0x80000008  the decoder ran out of memory
//   0x80000000 | e  the decoder's failing system call left e

#include <cstdint>

constexpr std::uint32_t LoadFailureExitCode(std::uint32_t lastError) {
    return 0x80000000u | (lastError != 0 ? lastError : 1u);
}
