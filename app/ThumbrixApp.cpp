#include "app/ThumbrixApp.h"

#include <windows.h>
#include <commctrl.h>
#include <stdlib.h>

#include "windows/MemoryLimit.h"
#include "windows/Resources.h"
#include "windows/Watchdog.h"
#include "windows/Win32CodePage.h"
#include "registration/RegistrationModes.h"
#include "settings/ThumbrixDlg.h"
#include "thumbnail/ThumbnailRules.h"
#include "thumbnail/ThumbnailJob.h"

namespace {

// The thread locale is what older Windows versions and Wine pick resources
// by; current versions go by the user interface language instead, so the
// dialog asks for the chosen language by name as well.
void SetLanguage(std::uint32_t localeId) {
    SetThreadLocale(localeId);
    SetResourceLanguage(LANGIDFROMLCID(localeId));
}

}  // namespace

bool CThumbrixApp::InitInstance() {
    // The ANSI argument vector that the run-time library split from the command line.
    const CommandLineOptions options =
        ParseCommandLineOptions(__argc, __argv, SystemCodePage(), SetLanguage);
    const RunMode mode = ChooseRunMode(options);

    // Each costs a handful of DLLs at start-up, so only the run that needs it
    // starts it: the common controls for the dialog, OLE for the port object.
    if (mode == RunMode::Configure) InitCommonControls();
    if (mode == RunMode::Install || mode == RunMode::Remove) InitializeOle();

    switch (mode) {
        case RunMode::Install:
            InstallPlugin(options);
            break;
        case RunMode::Remove:
            RemovePlugin(options);
            break;
        case RunMode::Configure: {
            CThumbrixDlg dialog;
            dialog.DoModal();
            break;
        }
        case RunMode::Thumbnail: {
            if (options.outputFiles.empty()) break;
            // Bounds for what no check of the file foresees; a run that
            // cannot have them goes on without.
            LimitProcessMemory(kThumbnailRunMemory);
            StartWatchdog(kThumbnailRunMilliseconds, kTimedOutExitCode);
            // A source that cannot be loaded ends the run with its own code;
            // the job has then done nothing else.
            const Verdict verdict =
                RunThumbnailJob(options.outputFolder, options.outputFiles.front());
            exitCode_ = static_cast<int>(ExitCodeOf(verdict));
            // A drawing given up at its time limit may still be running, and
            // allocating: the end steps must not run into it.
            if (verdict == Outcome::OverTime) EndRunNow(ExitCodeOf(verdict));
            break;
        }
    }
    return false;
}

int CThumbrixApp::ExitInstance() { return exitCode_; }

void CThumbrixApp::InstallPlugin(const CommandLineOptions& options) {
    RunInstallMode(port_, options.pluginName, options.printerName);
}

void CThumbrixApp::RemovePlugin(const CommandLineOptions& options) {
    RunRemoveMode(port_, options.pluginName, options.printerName);
}

// The process's application object.
CThumbrixApp theApp;
