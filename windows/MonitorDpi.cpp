/*
 * Finds the DPI for a window by trying the newest system call first and falling back to older
 * ones. In WindowDpi a zero from one step means no answer and leads to the next; SystemDpi ends
 * the chain and never gives zero. Newer functions are looked up by name at run time, so the
 * program still starts on a Windows without them.
 */
#include "windows/MonitorDpi.h"

#include "windows/Win32Handles.h"

namespace {

// A function of a system DLL the process has loaded already; nullptr where
// this Windows has none of that name.
template <typename Function>
Function LoadedFunction(const char* module, const char* name) {
    const HMODULE loaded = GetModuleHandleA(module);
    if (loaded == nullptr) return nullptr;
    // The step through void* keeps compilers from warning about a cast between unlike function
    // types.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(loaded, name)));
}

UINT MonitorEffectiveDpi(HWND window) {
    // shcore.dll comes with Windows 8.1; loaded only here, from the system folder.
    const UniqueModule shcore(LoadLibraryExA("shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!shcore) return 0;
    using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    const auto getDpiForMonitor = reinterpret_cast<GetDpiForMonitorFunction>(
        reinterpret_cast<void*>(GetProcAddress(shcore.Get(), "GetDpiForMonitor")));
    if (getDpiForMonitor == nullptr) return 0;
    constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
    UINT x = 0, y = 0;
    // A window that is on no monitor gets the nearest one, so there is a monitor to ask about.
    const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    return SUCCEEDED(getDpiForMonitor(monitor, kEffectiveDpi, &x, &y)) ? y : 0;
}

UINT SystemDpi() {
    const WindowDc screen(nullptr);
    const int dpi = screen.Get() != nullptr ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

UINT WindowDpi(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    if (const auto getDpiForWindow =
            LoadedFunction<GetDpiForWindowFunction>("user32.dll", "GetDpiForWindow")) {
        // GetDpiForWindow gives 0 for an invalid window; the older ways are then tried.
        if (const UINT dpi = getDpiForWindow(window)) return dpi;
    }
    if (const UINT dpi = MonitorEffectiveDpi(window)) return dpi;
    return SystemDpi();
}

void KeepDialogManagerFromRescaling(HWND dialog) {
    using SetBehaviorFunction = BOOL(WINAPI*)(HWND, int, int);
    constexpr int kDisableAll = 1;  // DDC_DISABLE_ALL
    if (const auto setBehavior =
            LoadedFunction<SetBehaviorFunction>("user32.dll", "SetDialogDpiChangeBehavior")) {
        // The first value is the mask of flags to change, the second their new state; both are
        // needed to switch the flag on.
        setBehavior(dialog, kDisableAll, kDisableAll);
    }
}
