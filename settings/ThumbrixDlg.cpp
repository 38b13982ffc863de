#include "settings/ThumbrixDlg.h"

INT_PTR CThumbrixDlg::DoModal() {
    // TODO(settings): show template 102 and store the settings on OK.
    return IDCANCEL;
}
