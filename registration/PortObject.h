#pragma once
// Client of the printer host's port automation object, which knows the
// folder that belongs to each printer.

#include <windows.h>
#include <oaidl.h>

#include <string>

#include "windows/ComPtr.h"

class PortObject {
public:
    PortObject() = default;
    PortObject(const PortObject&) = delete;
    PortObject& operator=(const PortObject&) = delete;

    // Connects to a new port object; false, holding nothing, when it cannot be made.
    bool Create();

    // The folder of the printer, empty when the host has none to use; may
    // end in backslashes. Raises AutomationFailure when the call fails or
    // the answer is not text.
    std::string QueryPrinterFolder(const std::string& printerName);

    // Lets go of the object; holding nothing is fine.
    void Release() { dispatch_.Reset(); }

private:
    ComPtr<IDispatch> dispatch_;
};
