#include "documents/DocumentDrawing.h"

#include <stdlib.h>
#include <string.h>

#include "documents/DocumentMemory.h"
#include "documents/DocumentOpening.h"
#include "documents/DocumentThread.h"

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
    /* abort is raised by the caller while the thread runs: both sides go
       through the atomic flag calls. */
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

static int aborted(drawing* job) { return thumbrix_flag_raised(&job->cookie.abort); }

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
static void draw_first_page(fz_context* ctx, drawing* job) {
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

        stream = thumbrix_open_source(ctx, &job->source);
        document = thumbrix_open_document(ctx, job->format, stream);
        /* A document that needs a password is not drawn: nobody can type one. */
        if (fz_needs_password(ctx, document)) fz_throw(ctx, FZ_ERROR_GENERIC, "password needed");
        if (fz_count_pages(ctx, document) < 1) fz_throw(ctx, FZ_ERROR_GENERIC, "no pages");
        page = fz_load_page(ctx, document, 0);
        bounds = fz_bound_page(ctx, page);
        whole = fz_round_rect(bounds);
        if (fz_is_empty_rect(bounds) || whole.x1 - whole.x0 < 1 || whole.y1 - whole.y0 < 1)
            fz_throw(ctx, FZ_ERROR_GENERIC, "empty page");
        if (aborted(job)) fz_throw(ctx, FZ_ERROR_ABORT, "time limit");

        list = fz_new_display_list(ctx, bounds);
        device = fz_new_list_device(ctx, list);
        fz_run_page(ctx, page, device, fz_identity, &job->cookie);
        fz_close_device(ctx, device);
        fz_drop_device(ctx, device);
        device = NULL;
        if (aborted(job)) fz_throw(ctx, FZ_ERROR_ABORT, "time limit");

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
            if (aborted(job)) fz_throw(ctx, FZ_ERROR_ABORT, "time limit");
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
        job->result = aborted(job) ? THUMBRIX_DOCUMENT_TIMED_OUT : THUMBRIX_DOCUMENT_FAILED;
    }
}

static void draw_on_thread(void* argument) {
    drawing* job = (drawing*)argument;
    thumbrix_memory memory;
    fz_alloc_context allocator;
    fz_context* ctx;

    thumbrix_memory_init(&memory, job->memory_limit);
    thumbrix_memory_use_for_jpeg(&memory);
    allocator.user = &memory;
    allocator.malloc = thumbrix_memory_malloc;
    allocator.realloc = thumbrix_memory_realloc;
    allocator.free = thumbrix_memory_free;
    /* Cached resources are dropped before the limit is reached. */
    ctx = fz_new_context(&allocator, NULL, job->memory_limit / 4);
    if (ctx == NULL) {
        job->result = THUMBRIX_DOCUMENT_OUT_OF_MEMORY;
    } else {
        fz_set_error_callback(ctx, quiet, NULL);
        fz_set_warning_callback(ctx, quiet, NULL);
        /* Not around the drawing: MuPDF's nesting of its own error
           handlers is bounded, and deep pages reach that bound. */
        fz_try(ctx) { fz_register_document_handlers(ctx); }
        fz_catch(ctx) { job->result = THUMBRIX_DOCUMENT_OUT_OF_MEMORY; }
        if (job->result != THUMBRIX_DOCUMENT_OUT_OF_MEMORY) draw_first_page(ctx, job);
        fz_drop_context(ctx);
        /* MuPDF draws on past a part it could not get the memory for (a
           picture left out, or cut short where libjpeg was refused): that
           is not the page, so no thumbnail either. A refusal MuPDF got over
           by emptying its caches does not count. */
        if (job->result != THUMBRIX_DOCUMENT_TIMED_OUT &&
            ((memory.refused &&
              (job->result == THUMBRIX_DOCUMENT_FAILED || job->cookie.errors > 0)) ||
             memory.jpeg_refused))
            job->result = THUMBRIX_DOCUMENT_OUT_OF_MEMORY;
    }
    thumbrix_memory_use_for_jpeg(NULL);
    thumbrix_memory_free_all(&memory);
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
    /* The cookie stops MuPDF's loops at the time limit; whatever it does
       outside them (opening, repairing) gets the grace period, then the
       drawing is given up. */
    if (!thumbrix_thread_wait(thread, limits->time_milliseconds)) {
        thumbrix_flag_raise(&job->cookie.abort);
        if (!thumbrix_thread_wait(thread, limits->grace_milliseconds)) {
            thumbrix_thread_release(thread);
            release_drawing(job);
            return THUMBRIX_DOCUMENT_GIVEN_UP;
        }
    }
    thumbrix_thread_release(thread);
    result = job->result;
    if (result == THUMBRIX_DOCUMENT_DRAWN) memcpy(bgr, job->bgr, bytes);
    release_drawing(job);
    return result;
}
