#pragma once
// The install and remove modes: ask the port object for the printer's
// folder, then write or delete this program's descriptor in its Plugins
// folder. Every failure ends in a message box; the port object is let go
// on every way out, after the box is closed.

#include <string>

#include "registration/PortObject.h"

void RunInstallMode(PortObject& port, const std::string& pluginName,
                    const std::string& printerName);
void RunRemoveMode(PortObject& port, const std::string& pluginName, const std::string& printerName);
