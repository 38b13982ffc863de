#include "windows/Application.h"

#include <ole2.h>

#include "windows/AnsiText.h"
#include "windows/Win32CodePage.h"

namespace {
Application* g_application = nullptr;
}

Application::Application() { g_application = this; }

Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

Application* Application::Current() { return g_application; }

bool Application::InitializeFramework(HINSTANCE instance) {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;

    const CodePage& cp = SystemCodePage();
    std::string_view name(path, length);
    const std::size_t slash = ansi::FindLastChar(cp, name, '\\');
    if (slash != ansi::npos) name.remove_prefix(slash + 1);
    const std::size_t dot = ansi::FindLastChar(cp, name, '.');
    if (dot != ansi::npos) name = name.substr(0, dot);

    instance_ = instance;
    name_ = std::string(name);
    return true;
}

void Application::InitializeOle() {
    if (!oleInitialized_) oleInitialized_ = SUCCEEDED(OleInitialize(nullptr));
}

int Application::Run(HINSTANCE instance) {
    if (!InitializeFramework(instance)) return -1;

    int exitCode = 0;
    if (InitInstance()) {
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        exitCode = static_cast<int>(message.wParam);
    }
    const int exitInstanceCode = ExitInstance();
    if (exitCode == 0) exitCode = exitInstanceCode;

    if (oleInitialized_) {
        OleUninitialize();
        oleInitialized_ = false;
    }
    return exitCode;
}
