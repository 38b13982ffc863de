#ifndef THUMBRIX_DOCUMENT_MEMORY_H
#define THUMBRIX_DOCUMENT_MEMORY_H
/* One memory ceiling for everything a document drawing allocates: MuPDF's
   allocations through its allocator context, and libjpeg-turbo's, which
   MuPDF's JPEG decoding (SHARE_JPEG) makes outside that context, through
   libjpeg's own memory hooks. A block counts what the heap really gives for
   it, header and rounding included, so that many small objects cost what
   they cost. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct thumbrix_block_links {
    struct thumbrix_block_links *previous, *next;
    size_t size;
} thumbrix_block_links;

typedef struct thumbrix_memory {
    size_t limit;
    size_t used; /* the blocks' cost, as counted against the limit */
    size_t peak;
    int refused;      /* a block was refused (MuPDF may have freed its caches and tried again) */
    int jpeg_refused; /* a block of libjpeg's was refused: that picture was not decoded */
    thumbrix_block_links blocks; /* every block held, freed with the drawing */
} thumbrix_memory;

void thumbrix_memory_init(thumbrix_memory* memory, size_t limit);
void* thumbrix_memory_malloc(void* memory, size_t size);
void* thumbrix_memory_realloc(void* memory, void* pointer, size_t size);
void thumbrix_memory_free(void* memory, void* pointer);

/* Frees every block still held (what MuPDF leaks on some damaged files, or
   left behind by an error inside libjpeg). */
void thumbrix_memory_free_all(thumbrix_memory* memory);

/* The ceiling libjpeg's allocations on the calling thread count against, or
   NULL for plain malloc (the picture path's decoder). */
void thumbrix_memory_use_for_jpeg(thumbrix_memory* memory);

#ifdef __cplusplus
}
#endif

#endif
