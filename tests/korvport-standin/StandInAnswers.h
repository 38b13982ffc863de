#pragma once
// What the stand-in answers for a printer, as the tests have set it in the
// registry, and the record it keeps of how it was used:
//
//   HKCU\Software\Thumbrix-StandIn
//       Created, Released  (REG_DWORD)  port objects made and let go so far
//       Calls              (REG_DWORD)  printer-folder queries so far
//       LastPrinter        (REG_SZ)     the printer name of the last query
//   HKCU\Software\Thumbrix-StandIn\Printers\<printer name>
//       Folder       (REG_SZ)     the folder text answered, as stored
//       Answer       (REG_SZ)     text (default), null, dispatch, error, exception, failure
//       Description  (REG_SZ)     the exception's description (none when absent)
//       Status       (REG_DWORD)  the code of error, exception and failure (default E_FAIL)
//
// A printer without a key gets empty text.

#include <windows.h>

#include <string>

enum class AnswerKind {
    Text,       // Folder as an automation string
    NullText,   // an automation string that is a null pointer
    Dispatch,   // an object, which has no value to turn into text
    Error,      // an error value (VT_ERROR) carrying Status
    Exception,  // the call raises an automation exception
    Failure,    // the call fails with Status and no exception
};

struct PrinterAnswer {
    AnswerKind kind = AnswerKind::Text;
    std::wstring folder;
    std::wstring description;
    HRESULT status = E_FAIL;
};

PrinterAnswer ReadPrinterAnswer(const std::wstring& printerName);

void CountObjectCreated();
void CountObjectReleased();
void RecordQuery(const std::wstring& printerName);
