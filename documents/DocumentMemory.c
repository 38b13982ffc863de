#include "documents/DocumentMemory.h"

#include <stdint.h>
#include <stdlib.h>

typedef union block_header {
    thumbrix_block_links links;
    max_align_t alignment;
} block_header;

/* What the heap holds for a block of size bytes: our header, the heap's own
   (16 bytes, in 16-byte steps, on Windows and glibc alike), and whole pages
   for the large blocks the heap takes from the system. */
static size_t block_cost(size_t size) {
    const size_t whole = sizeof(block_header) + size;
    if (whole >= 512 * 1024) return (whole + 4096 + 4095) & ~(size_t)4095;
    return ((whole + 15) & ~(size_t)15) + 16;
}

void thumbrix_memory_init(thumbrix_memory* memory, size_t limit) {
    memory->limit = limit;
    memory->used = 0;
    memory->peak = 0;
    memory->refused = 0;
    memory->jpeg_refused = 0;
    memory->blocks.previous = memory->blocks.next = &memory->blocks;
}

static void link_block(thumbrix_memory* memory, thumbrix_block_links* block) {
    block->previous = &memory->blocks;
    block->next = memory->blocks.next;
    memory->blocks.next->previous = block;
    memory->blocks.next = block;
}

static void unlink_block(thumbrix_block_links* block) {
    block->previous->next = block->next;
    block->next->previous = block->previous;
}

/* Whether a block of cost more fits under the limit beside those held. */
static int fits(const thumbrix_memory* memory, size_t more) {
    return more <= memory->limit && memory->used <= memory->limit - more;
}

static void count(thumbrix_memory* memory, size_t more, size_t freeing) {
    memory->used = memory->used - freeing + more;
    if (memory->used > memory->peak) memory->peak = memory->used;
}

void* thumbrix_memory_malloc(void* opaque, size_t size) {
    thumbrix_memory* memory = (thumbrix_memory*)opaque;
    block_header* block;
    if (size > SIZE_MAX / 2 || !fits(memory, block_cost(size))) {
        memory->refused = 1;
        return NULL;
    }
    block = (block_header*)malloc(sizeof(block_header) + size);
    if (block == NULL) {
        memory->refused = 1;
        return NULL;
    }
    block->links.size = size;
    link_block(memory, &block->links);
    count(memory, block_cost(size), 0);
    return block + 1;
}

void thumbrix_memory_free(void* opaque, void* pointer) {
    thumbrix_memory* memory = (thumbrix_memory*)opaque;
    block_header* block;
    if (pointer == NULL) return;
    block = (block_header*)pointer - 1;
    unlink_block(&block->links);
    count(memory, 0, block_cost(block->links.size));
    free(block);
}

/* MuPDF grows some arrays one element at a time (a ZIP directory's
   entries): a block that grows is given half as much again as it holds, as
   a heap that grows blocks in place would, so that growing by one costs no
   copy of the whole each time. A block that shrinks stays as it is. */
void* thumbrix_memory_realloc(void* opaque, void* pointer, size_t size) {
    thumbrix_memory* memory = (thumbrix_memory*)opaque;
    block_header *block, *grown;
    size_t held, room;
    if (pointer == NULL) return thumbrix_memory_malloc(opaque, size);
    if (size == 0) {
        thumbrix_memory_free(opaque, pointer);
        return NULL;
    }
    block = (block_header*)pointer - 1;
    held = block->links.size;
    if (size <= held) return pointer;
    if (size > SIZE_MAX / 2) {
        memory->refused = 1;
        return NULL;
    }
    room = held < SIZE_MAX / 4 && held + held / 2 > size ? held + held / 2 : size;
    /* While it moves, the heap holds both blocks. */
    if (!fits(memory, block_cost(room))) room = size;
    if (!fits(memory, block_cost(room))) {
        memory->refused = 1;
        return NULL;
    }
    unlink_block(&block->links);
    grown = (block_header*)realloc(block, sizeof(block_header) + room);
    if (grown == NULL) {
        link_block(memory, &block->links);
        memory->refused = 1;
        return NULL;
    }
    grown->links.size = room;
    link_block(memory, &grown->links);
    count(memory, block_cost(room), block_cost(held));
    return grown + 1;
}

void thumbrix_memory_free_all(thumbrix_memory* memory) {
    while (memory->blocks.next != &memory->blocks) {
        thumbrix_block_links* block = memory->blocks.next;
        unlink_block(block);
        free(block);
    }
    memory->used = 0;
}

/* libjpeg-turbo's memory hooks (its jmemsys.h), defined here in place of
   its jmemnobs.c: the one object of the library that defines them is then
   not linked. A decoder on a drawing thread allocates under that drawing's
   ceiling; any other (the picture path's) allocates as jmemnobs.c does.
   Blocks are freed on the thread that took them, inside the same drawing. */
#if defined(_MSC_VER)
#define THREAD_LOCAL __declspec(thread)
#else
#define THREAD_LOCAL _Thread_local
#endif

static THREAD_LOCAL thumbrix_memory* jpeg_memory;

void thumbrix_memory_use_for_jpeg(thumbrix_memory* memory) { jpeg_memory = memory; }

void* jpeg_get_small(void* cinfo, size_t size);
void jpeg_free_small(void* cinfo, void* object, size_t size);
void* jpeg_get_large(void* cinfo, size_t size);
void jpeg_free_large(void* cinfo, void* object, size_t size);
size_t jpeg_mem_available(void* cinfo, size_t least, size_t most, size_t allocated);
void jpeg_open_backing_store(void* cinfo, void* info, long total);
long jpeg_mem_init(void* cinfo);
void jpeg_mem_term(void* cinfo);

/* libjpeg reports a refusal as an error, which MuPDF takes for a picture cut
   short and draws on: the drawing must hear of it. */
void* jpeg_get_small(void* cinfo, size_t size) {
    void* block;
    (void)cinfo;
    if (jpeg_memory == NULL) return malloc(size);
    block = thumbrix_memory_malloc(jpeg_memory, size);
    if (block == NULL) jpeg_memory->jpeg_refused = 1;
    return block;
}

void jpeg_free_small(void* cinfo, void* object, size_t size) {
    (void)cinfo;
    (void)size;
    if (jpeg_memory != NULL)
        thumbrix_memory_free(jpeg_memory, object);
    else
        free(object);
}

void* jpeg_get_large(void* cinfo, size_t size) { return jpeg_get_small(cinfo, size); }

void jpeg_free_large(void* cinfo, void* object, size_t size) {
    jpeg_free_small(cinfo, object, size);
}

/* All it asks for is offered: a block over the ceiling is refused when
   taken, which libjpeg reports as running out of memory. */
size_t jpeg_mem_available(void* cinfo, size_t least, size_t most, size_t allocated) {
    (void)cinfo;
    (void)least;
    (void)allocated;
    return most;
}

/* Never asked for, as everything is offered in memory. */
void jpeg_open_backing_store(void* cinfo, void* info, long total) {
    (void)cinfo;
    (void)info;
    (void)total;
    abort();
}

long jpeg_mem_init(void* cinfo) {
    (void)cinfo;
    return 0;
}

void jpeg_mem_term(void* cinfo) { (void)cinfo; }
