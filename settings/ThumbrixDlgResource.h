// Resource numbers of the settings dialog, shared by its resource script and
// its code; plain #defines so that every resource compiler reads them.
#pragma once

#define IDD_THUMBRIX_DIALOG 102
#define IDC_THUMBNAIL_SIZE 1000
#define IDC_THUMBNAIL_FOLDER 1001
