#ifndef THUMBRIX_DOCUMENT_FORMAT_H
#define THUMBRIX_DOCUMENT_FORMAT_H
/* The kinds of document MuPDF draws for us, as the drawing's C code names
   them (the probe recognises them: picture/FileKind.h). */

#ifdef __cplusplus
extern "C" {
#endif

typedef enum thumbrix_document_format {
    THUMBRIX_NOT_A_DOCUMENT = 0,
    THUMBRIX_DOCUMENT_PDF,
    THUMBRIX_DOCUMENT_XPS,
    THUMBRIX_DOCUMENT_SVG
} thumbrix_document_format;

#ifdef __cplusplus
}
#endif

#endif
