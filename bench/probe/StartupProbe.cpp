// BenchStartup.exe [comctl] [ole] [com] [gdiplus] [FILE]: a program that
// loads the system libraries Thumbrix.exe imports, but the common controls
// only when asked, and starts the named parts of them in this order, to tell
// what the program's own start-up costs beside an empty program's, alone and
// before a decode.
//   comctl   loads the common controls library and calls InitCommonControls
//   ole      OleInitialize, as the application object does
//   com      CoInitializeEx (single-threaded), the lighter start of COM alone
//   gdiplus  GdiplusStartup and GdiplusShutdown
//   FILE     (any other argument) decoded as BenchDecode.exe does

#include <windows.h>
// (after windows.h)
#include <ole2.h>
#include <string.h>

#include "bench/DecodePage.h"
#include "windows/Win32Handles.h"

namespace {

const char* const parts[] = {"comctl", "ole", "com", "gdiplus"};

bool Asked(const char* part) {
    for (int i = 1; i < __argc; ++i) {
        if (strcmp(__argv[i], part) == 0) return true;
    }
    return false;
}

// The first argument that names no part.
const char* FileToDecode() {
    for (int i = 1; i < __argc; ++i) {
        bool isPart = false;
        for (const char* part : parts) isPart = isPart || strcmp(__argv[i], part) == 0;
        if (!isPart) return __argv[i];
    }
    return nullptr;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    UniqueModule commonControls;
    if (Asked("comctl")) {
        commonControls.Reset(LoadLibraryA("comctl32.dll"));
        using InitFunction = void(WINAPI*)();
        const auto init = reinterpret_cast<InitFunction>(
            reinterpret_cast<void*>(GetProcAddress(commonControls.Get(), "InitCommonControls")));
        if (init != nullptr) init();
    }
    const bool ole = Asked("ole") && SUCCEEDED(OleInitialize(nullptr));
    const bool com = Asked("com") && SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    if (Asked("gdiplus") || FileToDecode() != nullptr) {
        GdiPlusSession session;
        DecodedSize size;
        if (FileToDecode() != nullptr && !DecodeWholePage(FileToDecode(), &size)) return 1;
    }
    if (com) CoUninitialize();
    if (ole) OleUninitialize();
    return 0;
}
