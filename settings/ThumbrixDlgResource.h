// Resource numbers of the settings dialog, shared by its resource script and
// its code; plain #defines so that every resource compiler reads them.
#pragma once

#define IDD_THUMBRIX_DIALOG 102
#define IDC_THUMBNAIL_SIZE 1000
#define IDC_THUMBNAIL_FOLDER 1001

// The item of the dialog's system menu that shows the legal notices, and its
// texts: the item, the notice of a program with document support (under the
// GNU AGPL) and of one without; %s stands for the program's version.
#define IDM_LEGAL_NOTICES 0x0010
#define IDS_LEGAL_NOTICES_ITEM 200
#define IDS_LEGAL_NOTICES_AGPL 201
#define IDS_LEGAL_NOTICES_MIT 202
