#include "settings/ThumbrixDlg.h"

#include <iterator>

#include "settings/ThumbnailSettings.h"
#include "settings/ThumbrixDlgResource.h"

namespace {
constexpr int kDefaultSizeEntry = 1;  // "80x80", shown while no size is stored
}

CThumbrixDlg::CThumbrixDlg(HWND parent) : ModalDialog(IDD_THUMBRIX_DIALOG, parent) {}

const ModalDialog::CommandMap* CThumbrixDlg::GetCommandMap() const {
    static const CommandEntry entries[] = {
        {IDOK, BN_CLICKED, &Call<CThumbrixDlg, &CThumbrixDlg::OnOkClicked>},
    };
    static const CommandMap map = {ModalDialog::GetCommandMap(), entries, std::size(entries)};
    return &map;
}

void CThumbrixDlg::DoDataExchange(DataExchange& exchange) {
    exchange.Control(IDC_THUMBNAIL_SIZE, sizeBox_);
}

bool CThumbrixDlg::OnInitDialog() {
    sizeBox_.SetCurSel(kDefaultSizeEntry);
    // A stored text replaces what the controls show, even an empty one or a
    // size that is no list entry; what is not stored leaves them alone.
    const ThumbnailSettings settings = LoadThumbnailSettings();
    if (settings.folder) Item(IDC_THUMBNAIL_FOLDER).SetText(*settings.folder);
    if (settings.size) sizeBox_.SetText(*settings.size);
    return true;  // focus on the first tab stop, the folder box
}

void CThumbrixDlg::OnOkClicked() {
    // Stored as shown, typed or picked, unchecked; the dialog closes whether
    // storing worked or not.
    SaveThumbnailSettings(Item(IDC_THUMBNAIL_FOLDER).Text(), sizeBox_.Text());
    OnOK();
}
