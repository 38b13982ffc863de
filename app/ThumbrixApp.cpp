#include "app/ThumbrixApp.h"

#include <windows.h>
#include <commctrl.h>
#include <stdlib.h>

#include "app/RunMode.h"
#include "framework/Win32CodePage.h"
#include "settings/ThumbrixDlg.h"
#include "thumbnail/ThumbnailJob.h"

namespace {

void SetLanguage(std::uint32_t localeId) { SetThreadLocale(localeId); }

}  // namespace

bool CThumbrixApp::InitInstance() {
    InitCommonControls();
    InitializeOle();

    // The ANSI argument vector that the run-time library split from the command line.
    const CommandLineOptions options =
        ParseCommandLineOptions(__argc, __argv, SystemCodePage(), SetLanguage);

    switch (ChooseRunMode(options)) {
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
        case RunMode::Thumbnail:
            if (!options.outputFiles.empty()) {
                RunThumbnailJob(options.outputFolder, options.outputFiles.front());
            }
            break;
    }
    return false;
}

void CThumbrixApp::InstallPlugin(const CommandLineOptions& options) {
    if (options.pluginName.empty()) return;
    // TODO(registration): ask the port object for the printer folder and write the descriptor.
}

void CThumbrixApp::RemovePlugin(const CommandLineOptions& options) {
    if (options.pluginName.empty()) return;
    // TODO(registration): ask the port object for the printer folder and delete the descriptor.
}

// The process's application object.
CThumbrixApp theApp;
