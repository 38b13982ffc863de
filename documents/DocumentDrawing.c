#include "documents/DocumentDrawing.h"

#include <stdlib.h>
#include <string.h>

#include <mupdf/fitz.h>

#include "documents/DocumentThread.h"

extern fz_document_handler pdf_document_handler;
extern fz_document_handler xps_document_handler;
extern fz_document_handler svg_document_handler;

/* What the caller and the drawing thread share. Each holds it once; the last
   to let go frees it, so a drawing given up at its time limit runs on safely
   until it ends. */
typedef struct drawing {
    volatile long holders;
    thumbrix_document_format format;
    thumbrix_document_source source;
    thumbrix_place_page place;
    int width, height;
    size_t memory_limit;
    fz_cookie cookie;
    /* Written by the thread, read by the caller only after it has ended. */
    thumbrix_document_result result;
    unsigned char* bgr;
} drawing;

static void release_drawing(drawing* job) {
    if (thumbrix_release_count(&job->holders) != 0) return;
    if (job->source.release != NULL) job->source.release(job->source.opaque);
    free(job->bgr);
    free(job);
}

/* MuPDF's allocator with a ceiling: every block carries its size in front,
   so the bytes held are known at every call, and the blocks are kept in a
   list, so that whatever MuPDF leaves behind (it leaks on some damaged
   files) is freed with the drawing. */
typedef struct block_links {
    struct block_links *previous, *next;
    size_t size;
} block_links;

typedef union block_header {
    block_links links;
    max_align_t alignment;
} block_header;

typedef struct capped_allocator {
    size_t limit;
    size_t used;
    int refused;
    block_links blocks; /* the list's head: next is the newest block */
} capped_allocator;

static void link_block(capped_allocator* memory, block_links* block) {
    block->previous = &memory->blocks;
    block->next = memory->blocks.next;
    memory->blocks.next->previous = block;
    memory->blocks.next = block;
}

static void unlink_block(block_links* block) {
    block->previous->next = block->next;
    block->next->previous = block->previous;
}

static void* capped_malloc(void* opaque, size_t size) {
    capped_allocator* memory = (capped_allocator*)opaque;
    block_header* block;
    if (size > memory->limit - memory->used || size > SIZE_MAX - sizeof(block_header)) {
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
    memory->used += size;
    return block + 1;
}

static void capped_free(void* opaque, void* pointer) {
    capped_allocator* memory = (capped_allocator*)opaque;
    block_header* block;
    if (pointer == NULL) return;
    block = (block_header*)pointer - 1;
    unlink_block(&block->links);
    memory->used -= block->links.size;
    free(block);
}

static void* capped_realloc(void* opaque, void* pointer, size_t size) {
    capped_allocator* memory = (capped_allocator*)opaque;
    block_header *block, *grown;
    size_t old;
    if (pointer == NULL) return capped_malloc(opaque, size);
    if (size == 0) {
        capped_free(opaque, pointer);
        return NULL;
    }
    block = (block_header*)pointer - 1;
    old = block->links.size;
    if ((size > old && size - old > memory->limit - memory->used) ||
        size > SIZE_MAX - sizeof(block_header)) {
        memory->refused = 1;
        return NULL;
    }
    unlink_block(&block->links);
    grown = (block_header*)realloc(block, sizeof(block_header) + size);
    if (grown == NULL) {
        link_block(memory, &block->links);
        memory->refused = 1;
        return NULL;
    }
    grown->links.size = size;
    link_block(memory, &grown->links);
    memory->used = memory->used - old + size;
    return grown + 1;
}

static void free_all_blocks(capped_allocator* memory) {
    while (memory->blocks.next != &memory->blocks) {
        block_links* block = memory->blocks.next;
        unlink_block(block);
        free(block);
    }
    memory->used = 0;
}

/* The file as a MuPDF stream, read through the source in blocks. */
typedef struct source_stream {
    thumbrix_document_source source;
    unsigned char buffer[16384];
} source_stream;

static int next_block(fz_context* ctx, fz_stream* stream, size_t wanted) {
    source_stream* state = (source_stream*)stream->state;
    size_t count;
    (void)ctx;
    (void)wanted;
    if ((uint64_t)stream->pos >= state->source.size) return EOF;
    count = state->source.read_at(state->source.opaque, (uint64_t)stream->pos, state->buffer,
                                  sizeof state->buffer);
    stream->rp = state->buffer;
    stream->wp = state->buffer + count;
    stream->pos += (int64_t)count;
    if (count == 0) return EOF;
    return *stream->rp++;
}

static void seek_to(fz_context* ctx, fz_stream* stream, int64_t offset, int whence) {
    source_stream* state = (source_stream*)stream->state;
    int64_t size = (int64_t)state->source.size;
    (void)ctx;
    if (whence == SEEK_CUR)
        offset += stream->pos;
    else if (whence == SEEK_END)
        offset += size;
    if (offset < 0) offset = 0;
    if (offset > size) offset = size;
    stream->pos = offset;
    stream->rp = stream->wp = state->buffer;
}

static void drop_state(fz_context* ctx, void* state) { fz_free(ctx, state); }

static fz_stream* open_source(fz_context* ctx, const thumbrix_document_source* source) {
    source_stream* state = fz_malloc_struct(ctx, source_stream);
    fz_stream* stream;
    state->source = *source;
    stream = fz_new_stream(ctx, state, next_block, drop_state);
    stream->seek = seek_to;
    return stream;
}

static const fz_document_handler* handler_of(thumbrix_document_format format) {
    switch (format) {
        case THUMBRIX_DOCUMENT_PDF:
            return &pdf_document_handler;
        case THUMBRIX_DOCUMENT_XPS:
            return &xps_document_handler;
        case THUMBRIX_DOCUMENT_SVG:
            return &svg_document_handler;
        default:
            return NULL;
    }
}

/* Errors and warnings are the drawing's result, not text for a console
   that a Windows program does not have. */
static void quiet(void* user, const char* message) {
    (void)user;
    (void)message;
}

/* The pixmap's pixels onto the canvas at the area's corner: the page was
   scaled to the area, so they match but for a rounding at the far edges. */
static void copy_onto_canvas(const drawing* job, fz_pixmap* pixmap, thumbrix_document_area area) {
    int x, y;
    for (y = 0; y < pixmap->h && area.top + y < area.bottom; ++y) {
        const int canvas_y = area.top + y;
        const unsigned char* from = pixmap->samples + (size_t)y * (size_t)pixmap->stride;
        unsigned char* to;
        if (canvas_y < 0 || canvas_y >= job->height) continue;
        to = job->bgr + (size_t)canvas_y * 3u * (size_t)job->width;
        for (x = 0; x < pixmap->w && area.left + x < area.right; ++x) {
            const int canvas_x = area.left + x;
            if (canvas_x < 0 || canvas_x >= job->width) continue;
            to[3 * canvas_x + 0] = from[3 * x + 2];
            to[3 * canvas_x + 1] = from[3 * x + 1];
            to[3 * canvas_x + 2] = from[3 * x + 0];
        }
    }
}

/* Page 1 through a display list onto an RGB pixmap cleared to white, the
   page's box scaled to the area on each axis, as MuPDF's own drawing tool
   draws at a given width and height. */
static void draw_first_page(fz_context* ctx, drawing* job, const fz_document_handler* handler) {
    fz_stream* stream = NULL;
    fz_document* document = NULL;
    fz_page* page = NULL;
    fz_display_list* list = NULL;
    fz_device* device = NULL;
    fz_pixmap* pixmap = NULL;

    fz_var(stream);
    fz_var(document);
    fz_var(page);
    fz_var(list);
    fz_var(device);
    fz_var(pixmap);

    fz_try(ctx) {
        fz_rect bounds, drawn;
        fz_irect whole, pixels;
        thumbrix_document_area area;
        fz_matrix ctm;

        if (handler == NULL || handler->open_with_stream == NULL)
            fz_throw(ctx, FZ_ERROR_GENERIC, "no reader");
        stream = open_source(ctx, &job->source);
        document = handler->open_with_stream(ctx, stream);
        /* A document that needs a password is not drawn: nobody can type one. */
        if (fz_needs_password(ctx, document)) fz_throw(ctx, FZ_ERROR_GENERIC, "password needed");
        if (fz_count_pages(ctx, document) < 1) fz_throw(ctx, FZ_ERROR_GENERIC, "no pages");
        page = fz_load_page(ctx, document, 0);
        bounds = fz_bound_page(ctx, page);
        whole = fz_round_rect(bounds);
        if (fz_is_empty_rect(bounds) || whole.x1 - whole.x0 < 1 || whole.y1 - whole.y0 < 1)
            fz_throw(ctx, FZ_ERROR_GENERIC, "empty page");

        list = fz_new_display_list(ctx, bounds);
        device = fz_new_list_device(ctx, list);
        fz_run_page(ctx, page, device, fz_identity, &job->cookie);
        fz_close_device(ctx, device);
        fz_drop_device(ctx, device);
        device = NULL;
        if (job->cookie.abort) fz_throw(ctx, FZ_ERROR_ABORT, "time limit");

        area = job->place(whole.x1 - whole.x0, whole.y1 - whole.y0, job->width, job->height);
        if (area.right > area.left && area.bottom > area.top) {
            ctm = fz_scale((float)(area.right - area.left) / (bounds.x1 - bounds.x0),
                           (float)(area.bottom - area.top) / (bounds.y1 - bounds.y0));
            pixels = fz_round_rect(fz_transform_rect(bounds, ctm));
            drawn = fz_rect_from_irect(pixels);
            pixmap = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), pixels, NULL, 0);
            fz_clear_pixmap_with_value(ctx, pixmap, 255);
            device = fz_new_draw_device(ctx, fz_identity, pixmap);
            fz_run_display_list(ctx, list, device, ctm, drawn, &job->cookie);
            fz_close_device(ctx, device);
            if (job->cookie.abort) fz_throw(ctx, FZ_ERROR_ABORT, "time limit");
            copy_onto_canvas(job, pixmap, area);
        }
        job->result = THUMBRIX_DOCUMENT_DRAWN;
    }
    fz_always(ctx) {
        fz_drop_device(ctx, device);
        fz_drop_pixmap(ctx, pixmap);
        fz_drop_display_list(ctx, list);
        fz_drop_page(ctx, page);
        fz_drop_document(ctx, document);
        fz_drop_stream(ctx, stream);
    }
    fz_catch(ctx) {
        job->result = job->cookie.abort ? THUMBRIX_DOCUMENT_TIMED_OUT : THUMBRIX_DOCUMENT_FAILED;
    }
}

static void draw_on_thread(void* argument) {
    drawing* job = (drawing*)argument;
    capped_allocator memory;
    fz_alloc_context allocator;
    fz_context* ctx;

    memset(&memory, 0, sizeof memory);
    memory.blocks.previous = memory.blocks.next = &memory.blocks;
    memory.limit = job->memory_limit;
    allocator.user = &memory;
    allocator.malloc = capped_malloc;
    allocator.realloc = capped_realloc;
    allocator.free = capped_free;
    /* Cached resources are dropped before the limit is reached. */
    ctx = fz_new_context(&allocator, NULL, job->memory_limit / 4);
    if (ctx == NULL) {
        job->result = THUMBRIX_DOCUMENT_OUT_OF_MEMORY;
    } else {
        fz_set_error_callback(ctx, quiet, NULL);
        fz_set_warning_callback(ctx, quiet, NULL);
        draw_first_page(ctx, job, handler_of(job->format));
        fz_drop_context(ctx);
        /* MuPDF draws on past a part it could not get the memory for (a
           picture left out): that is not the page, so no thumbnail either. */
        if (memory.refused && (job->result == THUMBRIX_DOCUMENT_FAILED || job->cookie.errors > 0))
            job->result = THUMBRIX_DOCUMENT_OUT_OF_MEMORY;
    }
    free_all_blocks(&memory);
    release_drawing(job);
}

thumbrix_document_result thumbrix_draw_document(thumbrix_document_format format,
                                                thumbrix_document_source source,
                                                thumbrix_place_page place, unsigned char* bgr,
                                                int width, int height,
                                                const thumbrix_document_limits* limits) {
    const size_t bytes = (size_t)width * (size_t)height * 3u;
    thumbrix_document_result result;
    thumbrix_thread* thread;
    drawing* job = (drawing*)calloc(1, sizeof *job);

    if (job == NULL || width < 1 || height < 1 ||
        (job->bgr = (unsigned char*)malloc(bytes)) == NULL) {
        free(job);
        if (source.release != NULL) source.release(source.opaque);
        return THUMBRIX_DOCUMENT_OUT_OF_MEMORY;
    }
    memcpy(job->bgr, bgr, bytes);
    job->holders = 2;
    job->format = format;
    job->source = source;
    job->place = place;
    job->width = width;
    job->height = height;
    job->memory_limit = limits->memory_bytes;
    job->result = THUMBRIX_DOCUMENT_FAILED;

    thread = thumbrix_thread_start(draw_on_thread, job, limits->stack_bytes);
    if (thread == NULL) {
        job->holders = 1;
        release_drawing(job);
        return THUMBRIX_DOCUMENT_OUT_OF_MEMORY;
    }
    /* The cookie stops the drawing loops at the time limit; whatever MuPDF
       does outside them (opening, repairing) gets the grace period, then the
       drawing is given up. */
    if (!thumbrix_thread_wait(thread, limits->time_milliseconds)) {
        job->cookie.abort = 1;
        if (!thumbrix_thread_wait(thread, limits->grace_milliseconds)) {
            thumbrix_thread_release(thread);
            release_drawing(job);
            return THUMBRIX_DOCUMENT_TIMED_OUT;
        }
    }
    thumbrix_thread_release(thread);
    result = job->result;
    if (result == THUMBRIX_DOCUMENT_DRAWN) memcpy(bgr, job->bgr, bytes);
    release_drawing(job);
    return result;
}
