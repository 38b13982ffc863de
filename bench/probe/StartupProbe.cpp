// BenchStartup.exe [ole] [comctl] [gdiplus] [com]: a program that loads the
// same system libraries as Thumbrix.exe and starts the named parts of them,
// to tell what the program's own start-up costs beside an empty program's.
//   ole      OleInitialize, as the application object does
//   com      CoInitializeEx (single-threaded), the lighter start of COM alone
//   comctl   InitCommonControls
//   gdiplus  GdiplusStartup and GdiplusShutdown

#include <windows.h>

#include <commctrl.h>
#include <ole2.h>
#include <string.h>

#include "bench/GdiPlus.h"

namespace {

bool Asked(const char* part) {
    for (int i = 1; i < __argc; ++i) {
        if (strcmp(__argv[i], part) == 0) return true;
    }
    return false;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (Asked("comctl")) InitCommonControls();
    const bool ole = Asked("ole") && SUCCEEDED(OleInitialize(nullptr));
    const bool com = Asked("com") && SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    if (Asked("gdiplus")) GdiPlusSession session;
    if (com) CoUninitialize();
    if (ole) OleUninitialize();
    return 0;
}
