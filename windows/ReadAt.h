#pragma once
// Reading a file at a position, whatever its file pointer.

#include <windows.h>

#include <cstdint>

// Reads up to count bytes at offset into into, in pieces as one ReadFile
// takes at most a DWORD's worth; returns how many it read (fewer at the
// file's end or on a failure).
std::uint64_t ReadAt(HANDLE file, std::uint64_t offset, void* into, std::uint64_t count);
