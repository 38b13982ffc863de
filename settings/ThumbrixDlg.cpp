#include "settings/ThumbrixDlg.h"

#include "settings/ThumbnailSettings.h"
#include "settings/ThumbrixDlgResource.h"

namespace {
constexpr int kDefaultSizeEntry = 1;  // "80x80", shown while no size is stored
}

CThumbrixDlg::CThumbrixDlg(HWND parent) : ModalDialog(IDD_THUMBRIX_DIALOG, parent) {}

bool CThumbrixDlg::OnInitDialog() {
    const ComboBox sizeBox(Item(IDC_THUMBNAIL_SIZE).Handle());
    sizeBox.SetCurSel(kDefaultSizeEntry);
    // A stored text replaces what the controls show, even an empty one or a
    // size that is no list entry; what is not stored leaves them alone.
    const ThumbnailSettings settings = LoadThumbnailSettings();
    if (settings.folder) Item(IDC_THUMBNAIL_FOLDER).SetText(*settings.folder);
    if (settings.size) sizeBox.SetText(*settings.size);
    return true;  // focus on the first tab stop, the folder box
}

void CThumbrixDlg::OnOK() {
    // Stored as shown, typed or picked, unchecked; the dialog closes whether
    // storing worked or not.
    SaveThumbnailSettings(Item(IDC_THUMBNAIL_FOLDER).Text(), Item(IDC_THUMBNAIL_SIZE).Text());
    ModalDialog::OnOK();
}
