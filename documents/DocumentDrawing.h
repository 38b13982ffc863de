#ifndef THUMBRIX_DOCUMENT_DRAWING_H
#define THUMBRIX_DOCUMENT_DRAWING_H
/* The first page of a PDF, XPS or SVG document drawn onto the thumbnail
   canvas with MuPDF. MuPDF reports its errors by longjmp, so every call into
   it stays in this C code, and no C++ frame lies between a setjmp and its
   longjmp. The page is drawn on a thread of its own, with a stack for deeply
   nested content, under a time limit and a memory limit. */

#include <stddef.h>
#include <stdint.h>

#include "documents/DocumentFormat.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Where MuPDF reads the file: read_at gives up to count bytes at offset
   (fewer at the end, 0 on an error). The drawing owns the source: it calls
   release once, when neither it nor its thread reads any more, which may be
   after thumbrix_draw_document has returned (a drawing given up runs on).
   Neither may throw or unwind. */
typedef struct thumbrix_document_source {
    void* opaque;
    uint64_t size;
    size_t (*read_at)(void* opaque, uint64_t offset, unsigned char* buffer, size_t count);
    void (*release)(void* opaque);
} thumbrix_document_source;

/* The area of a canvas of canvas_width x canvas_height that a page of
   width x height whole points goes to; right and bottom exclusive. A plain
   function of its arguments (the drawing thread may outlive its caller);
   it must not throw or unwind. */
typedef struct thumbrix_document_area {
    int left, top, right, bottom;
} thumbrix_document_area;
typedef thumbrix_document_area (*thumbrix_place_page)(int width, int height, int canvas_width,
                                                      int canvas_height);

typedef struct thumbrix_document_limits {
    size_t memory_bytes;         /* most the drawing may hold at once, libjpeg's blocks included */
    unsigned time_milliseconds;  /* the drawing is aborted then */
    unsigned grace_milliseconds; /* and given up this much later, aborted or not */
    size_t stack_bytes;          /* the drawing thread's stack */
} thumbrix_document_limits;

typedef enum thumbrix_document_result {
    THUMBRIX_DOCUMENT_DRAWN = 0,
    /* Cannot be opened, damaged past MuPDF's repair, no pages, needs a
       password, or elements nested deeper than a drawing may walk. */
    THUMBRIX_DOCUMENT_FAILED,
    /* Refused memory over the limit, and failed or left a part out. */
    THUMBRIX_DOCUMENT_OUT_OF_MEMORY,
    /* Aborted at the time limit; the drawing has ended and nothing of it
       runs any more. */
    THUMBRIX_DOCUMENT_TIMED_OUT,
    /* Not ended within the grace period after the abort: the drawing thread
       still runs, allocating and freeing on the process's heap. The caller
       must not return into the C run-time's exit (whose lock or heap the
       thread may hold): it ends the process itself once nothing of its own
       is being written. */
    THUMBRIX_DOCUMENT_GIVEN_UP
} thumbrix_document_result;

/* Draws page 1 of a document of format onto bgr (width x height pixels,
   blue-green-red, rows 3 * width bytes apart, white where the page does not
   reach): the page scaled to the area place gives for its size in points,
   drawn as MuPDF draws it for viewing, on white. The canvas is written only
   when the page was drawn. A page MuPDF draws with errors it works around
   (a broken cross-reference table, a damaged image left out, a missing font
   replaced) is drawn, as every viewer shows it; one that lost a part to the
   memory limit or the time limit is not. */
thumbrix_document_result thumbrix_draw_document(thumbrix_document_format format,
                                                thumbrix_document_source source,
                                                thumbrix_place_page place, unsigned char* bgr,
                                                int width, int height,
                                                const thumbrix_document_limits* limits);

#ifdef __cplusplus
}
#endif

#endif
