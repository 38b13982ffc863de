#pragma once
// The process's one application object and the run around it: the entry
// code initialises the framework, calls InitInstance, runs the end steps and
// leaves with ExitInstance's code. The derived object is a global, made by
// static initialisation before the entry code runs.

#include <windows.h>

#include <string>

// Exit codes of a run that a C++ exception ended, set by the entry code: out
// of memory (std::bad_alloc), and any other exception.
constexpr DWORD kOutOfMemoryExitCode = 0x80000000u | ERROR_NOT_ENOUGH_MEMORY;
constexpr DWORD kUnhandledExceptionExitCode = 0x80000000u | ERROR_INTERNAL_ERROR;

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Current();

    // The executable's file name without its extension: every message box's caption.
    const std::string& Name() const { return name_; }

    // Called by the entry code; returns the process exit code.
    int Run();

protected:
    // The job of the run, done here; the answer is always false, as no
    // message loop follows.
    virtual bool InitInstance() = 0;
    // The end steps' exit code.
    virtual int ExitInstance() { return 0; }

    // OLE in a single-threaded apartment on this thread, shut down by the
    // end steps. Failure is not fatal: what needs OLE finds out by itself.
    void InitializeOle();

private:
    bool InitializeFramework();

    std::string name_;
    bool oleInitialized_ = false;
};
