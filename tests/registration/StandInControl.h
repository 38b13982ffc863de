#pragma once
// The test side of the stand-in port component: register it, tell it what
// to answer for a printer, and read back how it was used.

#include <windows.h>

#include <string>

constexpr const char* kStandInKeyPath = "Software\\Thumbrix-StandIn";

// Registers (true) or unregisters (false) the stand-in DLL beside the test.
bool RegisterStandIn(bool registered);

// Forgets every printer answer and every count.
void ResetStandIn();

// How the stand-in answers a printer (see tests/korvport-standin/StandInAnswers.h).
struct StandInAnswer {
    std::string kind = "text";  // text, null, dispatch, error, exception, failure
    std::string folder;         // the folder text, as bytes in the ANSI code page
    std::string description;    // for an exception
    HRESULT status = E_FAIL;
};
void SetPrinterAnswer(const std::string& printerName, const StandInAnswer& answer);
// A folder text with zeros inside it, stored as it is.
void SetPrinterFolderBytes(const std::string& printerName, const std::string& folderBytes);

struct StandInUse {
    DWORD created = 0;
    DWORD released = 0;
    DWORD calls = 0;
    std::string lastPrinter;
    std::wstring lastPrinterWide;  // as the port object got it
};
StandInUse ReadStandInUse();
