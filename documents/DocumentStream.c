#include <string.h>

#include "documents/DocumentOpening.h"

/* The file through the source, in blocks. The block read last is kept
   across seeks: MuPDF seeks before every part it reads (a ZIP entry, a PDF
   object), and most land in the block it has. */
typedef struct source_stream {
    thumbrix_document_source source;
    uint64_t buffer_offset; /* the file offset of buffer[0] */
    size_t filled;          /* the bytes of the file from there, 0 after a seek away */
    unsigned char buffer[16384];
} source_stream;

/* MuPDF's streams keep pos at the file offset of wp. */
static int next_block(fz_context* ctx, fz_stream* stream, size_t wanted) {
    source_stream* state = (source_stream*)stream->state;
    size_t count;
    (void)ctx;
    (void)wanted;
    if ((uint64_t)stream->pos >= state->source.size) return EOF;
    count = state->source.read_at(state->source.opaque, (uint64_t)stream->pos, state->buffer,
                                  sizeof state->buffer);
    state->buffer_offset = (uint64_t)stream->pos;
    state->filled = count;
    stream->rp = state->buffer;
    stream->wp = state->buffer + count;
    stream->pos += (int64_t)count;
    if (count == 0) return EOF;
    return *stream->rp++;
}

static void seek_to(fz_context* ctx, fz_stream* stream, int64_t offset, int whence) {
    source_stream* state = (source_stream*)stream->state;
    const int64_t size = (int64_t)state->source.size;
    const int64_t start = (int64_t)state->buffer_offset;
    (void)ctx;
    if (whence == SEEK_CUR)
        offset += stream->pos - (stream->wp - stream->rp);
    else if (whence == SEEK_END)
        offset += size;
    if (offset < 0) offset = 0;
    if (offset > size) offset = size;
    if (offset >= start && offset < start + (int64_t)state->filled) {
        stream->rp = state->buffer + (offset - start);
        return;
    }
    state->filled = 0;
    stream->pos = offset;
    stream->rp = stream->wp = state->buffer;
}

static void drop_state(fz_context* ctx, void* state) { fz_free(ctx, state); }

fz_stream* thumbrix_open_source(fz_context* ctx, const thumbrix_document_source* source) {
    source_stream* state = fz_malloc_struct(ctx, source_stream);
    fz_stream* stream;
    state->source = *source;
    stream = fz_new_stream(ctx, state, next_block, drop_state);
    stream->seek = seek_to;
    return stream;
}
