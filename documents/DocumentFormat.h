#ifndef THUMBRIX_DOCUMENT_FORMAT_H
#define THUMBRIX_DOCUMENT_FORMAT_H
/* Which document a file holds, by its content alone: printers name their
   output files freely, so an extension proves nothing. Plain C, no MuPDF. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum thumbrix_document_format {
    THUMBRIX_NOT_A_DOCUMENT = 0,
    THUMBRIX_DOCUMENT_PDF,
    THUMBRIX_DOCUMENT_XPS,
    THUMBRIX_DOCUMENT_SVG
} thumbrix_document_format;

/* How many bytes of the file's start and end the recognition looks at. */
enum { THUMBRIX_DOCUMENT_HEAD = 8192, THUMBRIX_DOCUMENT_TAIL = 65536 };

/* head: the file's first bytes (up to THUMBRIX_DOCUMENT_HEAD), tail: its last
   ones (up to THUMBRIX_DOCUMENT_TAIL; may overlap head).
   - a picture the decoders know by its signature is never a document;
   - PDF: "%PDF-" within the first 1024 bytes, where readers look for it;
   - XPS: a ZIP package (a local file header first) that names a part ending
     in ".fdseq" (the fixed document sequence) in its first or last bytes,
     where the local headers and the central directory keep the names;
   - SVG: XML text (UTF-8, a byte order mark allowed) whose first element,
     after the declaration, comments, processing instructions and the
     document type, is "svg" (with or without a namespace prefix). */
thumbrix_document_format thumbrix_recognise_document(const unsigned char* head, size_t head_size,
                                                     const unsigned char* tail, size_t tail_size);

#ifdef __cplusplus
}
#endif

#endif
