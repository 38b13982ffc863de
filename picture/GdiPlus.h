#pragma once
// GDI+ with its flat interface, included the same way for MinGW and the
// Windows SDK. Both headers declare the flat functions in
// Gdiplus::DllExports. The SDK's headers need the COM interfaces that
// WIN32_LEAN_AND_MEAN leaves out and use min/max, which NOMINMAX removes.

#include <windows.h>
// (after windows.h)
#include <objidl.h>

#include <algorithm>

namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus

#include <gdiplus.h>
