/*
 * Keeps the pointer to the application object and drives its run in a fixed order: name, job, end
 * steps, OLE shutdown.
 */
#include "windows/Application.h"

#include <ole2.h>

#include "windows/AnsiText.h"
#include "windows/ModulePath.h"
#include "windows/Win32CodePage.h"

namespace {
Application* g_application = nullptr;
}

Application::Application() { g_application = this; }

Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

Application* Application::Current() { return g_application; }

bool Application::InitializeFramework() {
    bool cut = false;
    const std::string path = ExecutablePath(&cut);
    if (path.empty() || cut) return false;

    const CodePage& cp = SystemCodePage();
    std::string_view name(path);
    const std::size_t slash = ansi::FindLastChar(cp, name, '\\');
    if (slash != ansi::npos) name.remove_prefix(slash + 1);
    const std::size_t dot = ansi::FindLastChar(cp, name, '.');
    // Only the last dot counts: "a.b.exe" gives "a.b", and a name without a dot stays whole.
    if (dot != ansi::npos) name = name.substr(0, dot);

    name_ = std::string(name);
    return true;
}

void Application::InitializeOle() {
    // The flag is set only on success, so Run calls OleUninitialize only for an OleInitialize that
    // worked.
    if (!oleInitialized_) oleInitialized_ = SUCCEEDED(OleInitialize(nullptr));
}

int Application::Run() {
    if (!InitializeFramework()) return -1;

    // Every run does its job inside InitInstance, which answers false: no
    // message loop follows.
    InitInstance();
    // Comes before the OLE shutdown, so an override can still use OLE.
    const int exitCode = ExitInstance();

    if (oleInitialized_) {
        OleUninitialize();
        oleInitialized_ = false;
    }
    return exitCode;
}
