#pragma once
#include "app/CommandLineOptions.h"
#include "framework/Application.h"

// The program: one job per run, chosen by the command line.
class CThumbrixApp final : public Application {
public:
    void InstallPlugin(const CommandLineOptions& options);
    void RemovePlugin(const CommandLineOptions& options);

protected:
    bool InitInstance() override;
};
