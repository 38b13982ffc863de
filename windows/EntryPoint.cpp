// The program's entry: hands the run to the global application object.
// Linked into the executable itself so the run-time's start-up code finds it.

#include <windows.h>

#include "windows/Application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    Application* application = Application::Current();
    if (application == nullptr) return -1;
    return application->Run();
}
