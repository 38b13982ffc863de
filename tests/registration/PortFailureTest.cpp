// When the port object cannot tell the folder: the reason is shown, nothing
// is written or deleted, and the object is let go.

#include "tests/registration/RegistrationFixture.h"

namespace {

TEST_F(Registration, FailedFolderQueryIsShownAndTouchesNothing) {
    const std::string folder = AddPrinter("Office");
    WriteFileBytes(folder + "\\Plugins\\Thumbs.ini", "old");
    const auto before = TreeContents(root_.Path());

    struct Case {
        const char* what;
        StandInAnswer answer;
        std::string message;
    };
    const Case cases[] = {
        {"exception with description",
         {"exception", folder, "Printer Office is offline \xE9", E_FAIL},
         "Printer Office is offline \xE9"},
        // The system's texts as Wine 8 words them; it has none for DISP_E_*.
        {"exception without description",
         {"exception", folder, "", E_ACCESSDENIED},
         "Access denied."},
        {"exception without code or description",
         {"exception", folder, "", 0},
         "Automation error 0x80020009."},
        {"failed call", {"failure", folder, "", E_FAIL}, "Call failed."},
        {"failed call with an unknown code",
         {"failure", folder, "", static_cast<HRESULT>(0x8004ABCD)},
         "Automation error 0x8004ABCD."},
        // Answers that cannot be taken as text: DISP_E_TYPEMISMATCH.
        {"object", {"dispatch", folder, "", S_OK}, "Automation error 0x80020005."},
        {"error value", {"error", folder, "", E_FAIL}, "Automation error 0x80020005."},
        {"long description",
         {"exception", folder, std::string(400, 'd'), E_FAIL},
         std::string(255, 'd')},
    };
    for (const char* mode : kModes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mode) + " " + c.what);
            ResetStandIn();
            SetPrinterAnswer("Office", c.answer);
            ExpectOneMessage(
                RunAnsweringMessages(std::string(mode) + " /NAME=Thumbs /PRINTER=Office"),
                c.message);
            EXPECT_EQ(TreeContents(root_.Path()), before);
            const StandInUse use = ReadStandInUse();
            EXPECT_EQ(use.calls, 1u);
            EXPECT_GE(use.created, 1u);
            EXPECT_EQ(use.created, use.released);
        }
    }
}

}  // namespace
