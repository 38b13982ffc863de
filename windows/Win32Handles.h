#pragma once
// Owners for the Win32 handles the program holds.

#include <windows.h>

#include "windows/UniqueHandle.h"

// Traits for a handle that is given back by one call; none is nullptr.
template <typename HandleType, auto CloseFunction>
struct ClosedBy {
    using Handle = HandleType;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle handle) { CloseFunction(handle); }
};

// File handles use INVALID_HANDLE_VALUE for none.
struct FileHandleTraits : ClosedBy<HANDLE, CloseHandle> {
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
};

using UniqueFile = UniqueHandle<FileHandleTraits>;
using UniqueKernelHandle = UniqueHandle<ClosedBy<HANDLE, CloseHandle>>;
using UniqueRegKey = UniqueHandle<ClosedBy<HKEY, RegCloseKey>>;
using UniqueMemoryDc = UniqueHandle<ClosedBy<HDC, DeleteDC>>;
using UniqueGdiObject = UniqueHandle<ClosedBy<HGDIOBJ, DeleteObject>>;
using UniqueModule = UniqueHandle<ClosedBy<HMODULE, FreeLibrary>>;
// Memory that a system call allocated with LocalAlloc for its caller.
using UniqueLocalMemory = UniqueHandle<ClosedBy<HLOCAL, LocalFree>>;

// A window's DC (the screen's for nullptr), given back when the scope ends.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() {
        if (dc_ != nullptr) ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// Puts an object into a DC for one scope and the previous one back after.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() {
        if (previous_ != nullptr && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};
