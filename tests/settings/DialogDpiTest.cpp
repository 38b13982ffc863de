// The settings dialog of the real Thumbrix.exe at the screen's DPI, and after
// Windows tells it that its monitor's DPI changed: every control stays where
// the template puts it, in dialog units of the template's font at that DPI,
// and every text fits its control. dialog-dpi.sh runs this once per DPI in a
// prefix of its own whose LogPixels it sets; THUMBRIX_TEST_DPI names it.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "settings/ThumbrixDlgResource.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UiDriver.h"
#include "windows/DialogTemplate.h"
#include "windows/Win32Handles.h"

namespace {

std::optional<DialogTemplate> TemplateInExe(LANGID language) {
    const UniqueModule exe(
        LoadLibraryExA(ThumbrixExePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!exe) return std::nullopt;
    const HRSRC found =
        FindResourceExA(exe.Get(), RT_DIALOG, MAKEINTRESOURCEA(IDD_THUMBRIX_DIALOG), language);
    if (found == nullptr) return std::nullopt;
    const void* bytes = LockResource(LoadResource(exe.Get(), found));
    return ReadDialogTemplate(
        std::string_view(static_cast<const char*>(bytes), SizeofResource(exe.Get(), found)));
}

// The template's font at a DPI, made here as the dialog manager makes it,
// and the dialog units it gives.
class TemplateFont {
public:
    TemplateFont(const DialogTemplate& dialog, int dpi) : dc_(CreateCompatibleDC(nullptr)) {
        const std::wstring face(dialog.typeface.begin(), dialog.typeface.end());
        font_.Reset(CreateFontW(-MulDiv(dialog.pointSize, dpi, 72), 0, 0, 0, dialog.weight,
                                dialog.italic, FALSE, FALSE, dialog.charset, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                face.c_str()));
        SelectObject(dc_.Get(), font_.Get());
        TEXTMETRICW metrics = {};
        GetTextMetricsW(dc_.Get(), &metrics);
        cellHeight_ = metrics.tmHeight;
        const SIZE alphabet = Extent(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        baseX_ = (alphabet.cx / 26 + 1) / 2;
    }

    RECT Map(int x, int y, int cx, int cy) const {
        const int left = MulDiv(x, baseX_, 4), top = MulDiv(y, cellHeight_, 8);
        return {left, top, left + MulDiv(cx, baseX_, 4), top + MulDiv(cy, cellHeight_, 8)};
    }
    SIZE Extent(const std::u16string& text) const {
        SIZE size = {};
        GetTextExtentPoint32W(dc_.Get(), reinterpret_cast<const wchar_t*>(text.c_str()),
                              static_cast<int>(text.size()), &size);
        return size;
    }
    int CellHeight() const { return cellHeight_; }

private:
    UniqueGdiObject font_;  // outlives the DC it is selected into
    UniqueMemoryDc dc_;
    int cellHeight_ = 0;
    int baseX_ = 0;
};

RECT ClientRectOf(HWND control, HWND dialog) {
    RECT rect = {};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

std::string Describe(const RECT& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
           std::to_string(Width(rect)) + "x" + std::to_string(Height(rect));
}

void ExpectLaidOutAt(HWND dialog, const DialogTemplate& layout, int dpi) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " DPI");
    const TemplateFont font(layout, dpi);
    RECT client = {};
    GetClientRect(dialog, &client);
    EXPECT_EQ(Describe(client), Describe(font.Map(0, 0, layout.cx, layout.cy)));

    const std::vector<HWND> controls = ChildWindows(dialog);
    ASSERT_EQ(controls.size(), layout.items.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const DialogTemplateItem& item = layout.items[i];
        SCOPED_TRACE(item.windowClass + " " + std::to_string(item.id));
        const RECT shown = ClientRectOf(controls[i], dialog);
        const RECT wanted = font.Map(item.x, item.y, item.cx, item.cy);
        if (item.windowClass == "COMBOBOX") {
            // Its height is the field's, which follows the font; the
            // template's height is that of the open list.
            EXPECT_EQ(Describe({shown.left, shown.top, shown.right, wanted.bottom}),
                      Describe(wanted));
            EXPECT_GT(Height(shown), font.CellHeight());
            EXPECT_LT(Height(shown), Height(wanted));
        } else {
            EXPECT_EQ(Describe(shown), Describe(wanted));
        }
        if (item.windowClass == "STATIC" || item.windowClass == "BUTTON") {
            // One line each, with room for a button's frame.
            const SIZE text = font.Extent(item.text);
            const int frame = item.windowClass == "BUTTON" ? 2 * GetSystemMetrics(SM_CXEDGE) : 0;
            EXPECT_LE(text.cx + 2 * frame, Width(shown)) << "text cut off";
            EXPECT_LE(text.cy, Height(shown)) << "text cut off";
        } else if (item.windowClass == "EDIT") {
            RECT inside = {};
            GetClientRect(controls[i], &inside);
            EXPECT_LE(font.CellHeight(), Height(inside)) << "text cut off";
        }
    }
}

// WM_DPICHANGED as Windows sends it: the new DPI and the suggested window
// rectangle, which lies in the dialog's process.
void SendDpiChange(HWND dialog, DWORD processId, int dpi, const RECT& suggested) {
    const UniqueKernelHandle process(
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId));
    ASSERT_TRUE(process);
    void* remote =
        VirtualAllocEx(process.Get(), nullptr, sizeof suggested, MEM_COMMIT, PAGE_READWRITE);
    ASSERT_NE(remote, nullptr);
    ASSERT_TRUE(WriteProcessMemory(process.Get(), remote, &suggested, sizeof suggested, nullptr));
    SendMessageA(dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote));
    VirtualFreeEx(process.Get(), remote, 0, MEM_RELEASE);
}

TEST(SettingsDialogDpi, LaysItselfOutForTheScreenDpiAndEachDpiChange) {
    // This process measures in the screen's pixels, as the program does.
    SetProcessDPIAware();
    const char* expected = std::getenv("THUMBRIX_TEST_DPI");
    ASSERT_NE(expected, nullptr) << "run by dialog-dpi.sh";
    const int dpi = std::atoi(expected);
    {
        const WindowDc screen(nullptr);
        ASSERT_EQ(GetDeviceCaps(screen.Get(), LOGPIXELSY), dpi) << "LogPixels not taken";
    }
    const int other = dpi == 96 ? 192 : 96;

    struct Language {
        const char* option;
        LANGID id;
    };
    for (const Language& language : {Language{"EN", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)},
                                     Language{"DE", MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN)}}) {
        SCOPED_TRACE(language.option);
        const auto layout = TemplateInExe(language.id);
        ASSERT_TRUE(layout);
        RunningProcess run;
        ASSERT_TRUE(run.Start("\"" + ThumbrixExePath() + "\" /CONFIG /LANG=" + language.option));
        const HWND dialog = WaitForTopLevelWindow(run.ProcessId(), "");
        ASSERT_NE(dialog, nullptr);
        ExpectLaidOutAt(dialog, *layout, dpi);

        // Moved to a monitor of the other DPI and back: laid out from the
        // template each time, placed where Windows suggests.
        for (const int now : {other, dpi}) {
            RECT before = {};
            GetWindowRect(dialog, &before);
            const RECT suggested = {before.left + 10, before.top + 20, before.left + 500,
                                    before.top + 300};
            SendDpiChange(dialog, run.ProcessId(), now, suggested);
            RECT after = {};
            GetWindowRect(dialog, &after);
            EXPECT_EQ(after.left, suggested.left);
            EXPECT_EQ(after.top, suggested.top);
            ExpectLaidOutAt(dialog, *layout, now);
        }
        PressButton(dialog, IDCANCEL);
        DWORD exitCode = 1;
        EXPECT_TRUE(run.Wait(20000, exitCode));
        EXPECT_EQ(exitCode, 0u);
    }
}

}  // namespace
