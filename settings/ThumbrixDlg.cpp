#include "settings/ThumbrixDlg.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "settings/ThumbnailSettings.h"
#include "settings/ThumbrixDlgResource.h"
#include "windows/ResourceText.h"
#include "windows/Resources.h"

namespace {
constexpr int kDefaultSizeEntry = 1;  // "80x80", shown while no size is stored

// The version of the version resource's fixed part ("1.0.0"), found by its
// signature; empty without one.
std::wstring ProgramVersion() {
    const auto info = FindResourceBytes(MAKEINTRESOURCEA(16), 1);  // RT_VERSION
    if (!info) return {};
    constexpr uint32_t kSignature = 0xFEEF04BD;
    for (size_t at = 0; at + 16 <= info->size(); at += 4) {
        uint32_t words[4] = {};
        std::memcpy(words, info->data() + at, sizeof words);
        if (words[0] != kSignature) continue;
        // Then the structure's version, then the file version, most significant part first.
        return std::to_wstring(words[2] >> 16) + L"." + std::to_wstring(words[2] & 0xFFFF) + L"." +
               std::to_wstring(words[3] >> 16);
    }
    return {};
}
}  // namespace

CThumbrixDlg::CThumbrixDlg(HWND parent) : ModalDialog(IDD_THUMBRIX_DIALOG, parent) {}

bool CThumbrixDlg::OnInitDialog() {
    const ComboBox sizeBox(Item(IDC_THUMBNAIL_SIZE).Handle());
    sizeBox.SetCurSel(kDefaultSizeEntry);
    // A stored text replaces what the controls show, even an empty one or a
    // size that is no list entry; what is not stored leaves them alone.
    const ThumbnailSettings settings = LoadThumbnailSettings();
    if (settings.folder) Item(IDC_THUMBNAIL_FOLDER).SetText(*settings.folder);
    if (settings.size) sizeBox.SetText(*settings.size);
    if (const auto item = LoadResourceText(IDS_LEGAL_NOTICES_ITEM)) {
        AddSystemMenuItem(IDM_LEGAL_NOTICES, item->c_str());
    }
    return true;  // focus on the first tab stop, the folder box
}

void CThumbrixDlg::OnOK() {
    // Stored as shown, typed or picked, unchecked; the dialog closes whether
    // storing worked or not.
    SaveThumbnailSettings(Item(IDC_THUMBNAIL_FOLDER).Text(), Item(IDC_THUMBNAIL_SIZE).Text());
    ModalDialog::OnOK();
}

bool CThumbrixDlg::OnSystemCommand(UINT command) {
    if (command != IDM_LEGAL_NOTICES) return false;
    ShowLegalNotices();
    return true;
}

void CThumbrixDlg::ShowLegalNotices() const {
#ifdef THUMBRIX_DOCUMENTS
    constexpr WORD kNotices = IDS_LEGAL_NOTICES_AGPL;  // MuPDF and jbig2dec are linked in
#else
    constexpr WORD kNotices = IDS_LEGAL_NOTICES_MIT;
#endif
    auto text = LoadResourceText(kNotices);
    if (!text) return;
    const std::wstring version = ProgramVersion();
    for (size_t at = text->find(L"%s"); at != std::wstring::npos; at = text->find(L"%s", at)) {
        text->replace(at, 2, version);
        at += version.size();
    }
    MessageBoxW(Handle(), text->c_str(), L"Thumbrix", MB_OK | MB_ICONINFORMATION);
}
