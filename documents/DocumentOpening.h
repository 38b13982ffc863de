#ifndef THUMBRIX_DOCUMENT_OPENING_H
#define THUMBRIX_DOCUMENT_OPENING_H
/* Inside the document drawing: the file as a MuPDF stream, and the document
   opened from it through MuPDF's public calls once its nesting is known to
   fit the drawing thread's stack. */

#include <mupdf/fitz.h>

#include "documents/DocumentDrawing.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The source as a stream, read in blocks. */
fz_stream* thumbrix_open_source(fz_context* ctx, const thumbrix_document_source* source);

/* The deepest element nesting a drawing walks. MuPDF draws SVG and XPS
   elements by recursion, a few hundred bytes of stack a level, and an SVG
   <use> may run a whole subtree again up to 100 times deep: 1000 levels
   keep even that within the stack, while real files nest a few dozen. */
enum { THUMBRIX_DEEPEST_NESTING = 1000 };

/* The longest chain of resources with resources of their own (forms,
   patterns, soft masks, Type 3 fonts) a PDF's page 1 may draw through. Real
   files chain a few; MuPDF's own nesting of its error handlers ends near
   250, after a walk that is slow on Windows, where each error unwinds the
   stack. */
enum { THUMBRIX_DEEPEST_PDF_NESTING = 100 };

/* Throws when page 1 of the PDF document chains its resources deeper than
   deepest; nothing for another kind of document. */
void thumbrix_check_pdf_nesting(fz_context* ctx, fz_document* document, int deepest);

/* 1 when the XML in text nests elements deeper than deepest. */
int thumbrix_xml_too_deep(const unsigned char* text, size_t length, int deepest);

/* The document of that format from the stream; throws when it cannot be
   opened, or nests deeper than THUMBRIX_DEEPEST_NESTING. */
fz_document* thumbrix_open_document(fz_context* ctx, thumbrix_document_format format,
                                    fz_stream* stream);

#ifdef __cplusplus
}
#endif

#endif
