#pragma once
// The admitted file as the stream the platform's decoder reads: GDI+ decodes
// from it rather than opening the file again by its name, so the file it
// reads is the one admission weighed, and its head comes from memory.

#include <windows.h>
// (after windows.h)
#include <objidl.h>

#include "picture/ByteSource.h"
#include "windows/ComPtr.h"

// A read-only, seekable stream over source, which must outlive it (and
// every decoded image that reads through it). Throws std::bad_alloc.
ComPtr<IStream> StreamOverSource(ByteSource& source);
