#include "registration/RegistrationModes.h"

#include <windows.h>

#include <new>
#include <optional>

#include "windows/Failure.h"
#include "windows/MessageBox.h"
#include "windows/ModulePath.h"
#include "windows/Win32CodePage.h"
#include "registration/DescriptorFile.h"
#include "registration/DescriptorRules.h"

namespace {

constexpr char kCannotLoadPort[] = "Cannot load KorvPort";
constexpr char kInvalidPrinterName[] = "Invalid printer name";
constexpr char kInvalidPluginName[] = "Invalid plug-in name";
constexpr char kOutOfMemory[] = "Out of memory.";

// Lets go of the port object when the mode ends, whichever way it ends;
// declared before any message box so that the box is closed first.
class PortRelease {
public:
    explicit PortRelease(PortObject& port) : port_(port) {}
    ~PortRelease() { port_.Release(); }
    PortRelease(const PortRelease&) = delete;
    PortRelease& operator=(const PortRelease&) = delete;

private:
    PortObject& port_;
};

// Runs step and shows what it raises; true when it went through.
template <typename Step>
bool RunShowingFailures(Step step) {
    try {
        step();
        return true;
    } catch (const Failure& failure) {
        ShowMessage(failure.MessageText());
    } catch (const std::bad_alloc&) {
        ShowMessage(kOutOfMemory);
    }
    return false;
}

// The steps both modes share, up to the descriptor's path. Nothing when
// the mode ends here, with its message (if it has one) shown.
std::optional<std::string> FindDescriptorPath(PortObject& port, const std::string& pluginName,
                                              const std::string& printerName) {
    if (pluginName.empty()) return std::nullopt;
    if (!IsPlainFileName(SystemCodePage(), pluginName)) {
        ShowMessage(kInvalidPluginName);
        return std::nullopt;
    }
    if (!port.Create()) {
        ShowMessage(kCannotLoadPort);
        return std::nullopt;
    }
    if (printerName.empty()) {
        ShowMessage(kInvalidPrinterName);
        return std::nullopt;
    }
    std::string folder;
    if (!RunShowingFailures([&] { folder = port.QueryPrinterFolder(printerName); })) {
        return std::nullopt;
    }
    return BuildDescriptorPath(SystemCodePage(), folder, pluginName);
}

}  // namespace

void RunInstallMode(PortObject& port, const std::string& pluginName,
                    const std::string& printerName) {
    PortRelease release(port);
    const std::optional<std::string> path = FindDescriptorPath(port, pluginName, printerName);
    if (!path) return;
    RunShowingFailures(
        [&] { ReplaceDescriptorFile(*path, BuildDescriptorText(ExecutablePath())); });
}

void RunRemoveMode(PortObject& port, const std::string& pluginName,
                   const std::string& printerName) {
    PortRelease release(port);
    const std::optional<std::string> path = FindDescriptorPath(port, pluginName, printerName);
    if (!path) return;
    RunShowingFailures([&] { DeleteDescriptorFile(*path); });
}
