/*
 * Counts the living picture objects and keeps GDI+ running from the first successful Start until
 * that count returns to zero; a later Start can bring it up again.
 */
#include "picture/ImagePlatform.h"

#include "picture/GdiPlus.h"

namespace {
int g_users = 0;
bool g_running = false;
ULONG_PTR g_token = 0;
}  // namespace

void ImagePlatform::AddUser() { ++g_users; }

void ImagePlatform::RemoveUser() {
    if (--g_users == 0 && g_running) {
        Gdiplus::GdiplusShutdown(g_token);
        g_running = false;
    }
}

bool ImagePlatform::Start() {
    if (!g_running) {
        const Gdiplus::GdiplusStartupInput input;
        g_running = Gdiplus::GdiplusStartup(&g_token, &input, nullptr) == Gdiplus::Ok;
    }
    return g_running;
}

bool ImagePlatform::IsRunning() { return g_running; }
