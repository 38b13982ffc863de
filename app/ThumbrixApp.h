#pragma once
#include "app/CommandLineOptions.h"
#include "windows/Application.h"
#include "registration/PortObject.h"

// The program: one job per run, chosen by the command line.
class CThumbrixApp final : public Application {
public:
    void InstallPlugin(const CommandLineOptions& options);
    void RemovePlugin(const CommandLineOptions& options);

protected:
    bool InitInstance() override;
    int ExitInstance() override;

private:
    // Connected only while the install or remove mode runs.
    PortObject port_;
    int exitCode_ = 0;
};
