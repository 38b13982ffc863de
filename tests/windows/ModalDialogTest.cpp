// The modal dialog base with dialogs of this test program: each test dialog
// drives itself from OnInitDialog by posting the commands a user would give.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "windows/ModalDialog.h"
#include "windows/Resources.h"

namespace {

constexpr WORD kListDialog = 200;
constexpr WORD kBrokenListDialog = 201;
constexpr WORD kTwoLanguageDialog = 202;
constexpr int kCombo = 1000;
constexpr int kOtherButton = 3;

// Notes which hooks ran, in order, and what the dialog showed at its start. The commands given to
// the constructor must include one that ends the dialog, or DoModal would wait for a user.
class RecordingDialog : public ModalDialog {
public:
    RecordingDialog(WORD templateId, std::vector<int> commands)
        : ModalDialog(templateId), commands_(std::move(commands)) {}

    std::vector<std::string> events;
    std::vector<std::string> entries;
    std::string caption;

protected:
    bool OnInitDialog() override {
        events.push_back("init");
        caption = Window(Handle()).Text();
        // The list is read inside the hook, so the template's entries must already be in the combo
        // box when OnInitDialog is called.
        const Window combo = Item(kCombo);
        const LRESULT count = combo.Send(CB_GETCOUNT);
        for (LRESULT i = 0; i < count; ++i) {
            // CB_GETLBTEXT takes no buffer size: an entry in the test templates may have at most
            // 15 characters before its closing zero.
            char text[16] = {};
            combo.Send(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            entries.push_back(text);
        }
        for (int command : commands_) {
            // Posted, not sent: the commands wait in the queue until OnInitDialog has returned and
            // the dialog's message loop fetches them, in this order. Sending IDOK would call OnOK
            // while the dialog is still being set up.
            PostMessageA(Handle(), WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
        }
        return true;
    }

    void OnOK() override {
        events.push_back("ok");
        ModalDialog::OnOK();
    }

    void OnCancel() override {
        events.push_back("cancel");
        ModalDialog::OnCancel();
    }

private:
    std::vector<int> commands_;
};

TEST(ModalDialog, FillsListsAndRoutesOkAndCancel) {
    // Other commands are left to the platform; OK and Cancel reach their
    // hooks, whose base versions end the dialog.
    RecordingDialog okDialog(kListDialog, {1234, kOtherButton, IDOK});
    EXPECT_EQ(okDialog.DoModal(), IDOK);
    EXPECT_EQ(okDialog.entries, (std::vector<std::string>{"b", "a", "c1"}));  // unsorted, in order
    // 1234 and kOtherButton were handled before IDOK and left no event, so neither reached a hook
    // nor ended the dialog.
    EXPECT_EQ(okDialog.events, (std::vector<std::string>{"init", "ok"}));

    RecordingDialog cancelDialog(kListDialog, {IDCANCEL});
    EXPECT_EQ(cancelDialog.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelDialog.events, (std::vector<std::string>{"init", "cancel"}));
}

TEST(ModalDialog, EndsAtOnceWhenTheTemplateOrAListEntryFails) {
    RecordingDialog broken(kBrokenListDialog, {IDOK});
    EXPECT_EQ(broken.DoModal(), -1);
    // No "init" means the failure came before OnInitDialog, so the IDOK was not even posted and
    // the -1 is not a command's result.
    EXPECT_TRUE(broken.events.empty());

    RecordingDialog missing(299, {IDOK});
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_TRUE(missing.events.empty());
}

// Throws from OnOK, or from OnInitDialog.
class ThrowingDialog : public RecordingDialog {
public:
    ThrowingDialog(bool atInit, std::vector<int> commands)
        : RecordingDialog(kListDialog, std::move(commands)), atInit_(atInit) {}

protected:
    bool OnInitDialog() override {
        // The base runs first, so "init" is recorded and the commands are posted before the throw;
        // both cases of the test can then expect the same events.
        RecordingDialog::OnInitDialog();
        if (atInit_) Throw();
        return true;
    }

    void OnOK() override { Throw(); }

private:
    void Throw() { throw std::runtime_error("handler"); }

    bool atInit_;
};

TEST(ModalDialog, ExceptionOfAHandlerEndsTheDialogAndLeavesDoModal) {
    for (const bool atInit : {false, true}) {
        SCOPED_TRACE(atInit ? "from OnInitDialog" : "from a command");
        // Cancel is posted after OK: the dialog has ended before it.
        ThrowingDialog dialog(atInit, {IDOK, IDCANCEL});
        // The exception has to reach the caller of DoModal with its type intact, although the
        // handler was called from within the platform's message dispatch.
        EXPECT_THROW(dialog.DoModal(), std::runtime_error);
        EXPECT_EQ(dialog.events, std::vector<std::string>{"init"});
        // No top-level window with this title may be left behind once the exception is out.
        EXPECT_EQ(FindWindowA(nullptr, "Lists"), nullptr);
    }
    // A dialog run after the two exceptions must give its own result, untouched by a kept
    // exception or a leftover command.
    RecordingDialog next(kListDialog, {IDCANCEL});
    EXPECT_EQ(next.DoModal(), IDCANCEL);
}

TEST(ModalDialog, ChosenResourceLanguageWinsOverTheThreadLocale) {
    const LCID before = GetThreadLocale();
    // With the thread set to English, the German template can only come from the language chosen
    // in the next line.
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT));
    SetResourceLanguage(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN));
    RecordingDialog german(kTwoLanguageDialog, {IDCANCEL});
    german.DoModal();
    EXPECT_EQ(german.caption, "Deutsch");
    EXPECT_EQ(german.entries, std::vector<std::string>{"de"});

    // A language without the template falls back to the platform's choice.
    SetResourceLanguage(MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH));
    RecordingDialog fallback(kTwoLanguageDialog, {IDCANCEL});
    EXPECT_EQ(fallback.DoModal(), IDCANCEL);
    // Which language the platform picks is left open; a caption merely shows that some template
    // was loaded.
    EXPECT_FALSE(fallback.caption.empty());

    // Both settings outlive the dialogs and would reach later tests. The checks above are EXPECTs,
    // which carry on after a failure, so these lines still run.
    SetResourceLanguage(0);
    SetThreadLocale(before);
}

}  // namespace
