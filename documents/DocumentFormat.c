/*
 * Decides from a file's first bytes, and for a ZIP package its last bytes too, whether it is a
 * PDF, XPS or SVG document. The tests run in a fixed order and the first match decides: pictures
 * are ruled out, then come the PDF marker, the ZIP signature and last the SVG prologue. Nothing is
 * allocated or kept between calls, and each scan stays within the size passed along with its
 * bytes.
 */
#include "documents/DocumentFormat.h"

#include <string.h>

static int starts_with(const unsigned char* data, size_t size, const char* prefix, size_t count) {
    return size >= count && memcmp(data, prefix, count) == 0;
}

/* The signatures of the pictures the platform's decoders read (BMP, PNG, JPEG,
   GIF, TIFF, icon, placeable metafile, enhanced metafile). */
static int is_picture(const unsigned char* head, size_t size) {
    static const struct {
        const char* bytes;
        /* Stored beside the bytes because several signatures hold zero bytes, where strlen would
           stop short. */
        size_t count;
    } signatures[] = {{"BM", 2},       {"\x89PNG", 4},  {"\xFF\xD8", 2},
                      {"GIF8", 4},     {"II*\0", 4},    {"MM\0*", 4},
                      {"\0\0\1\0", 4}, {"\0\0\2\0", 4}, {"\xD7\xCD\xC6\x9A", 4}};
    size_t i;
    for (i = 0; i < sizeof signatures / sizeof signatures[0]; ++i) {
        if (starts_with(head, size, signatures[i].bytes, signatures[i].count)) return 1;
    }
    /* An enhanced metafile: record type 1 first, " EMF" at offset 40. */
    return size >= 44 && starts_with(head, size, "\1\0\0\0", 4) &&
           memcmp(head + 40, " EMF", 4) == 0;
}

static int contains(const unsigned char* data, size_t size, const char* needle, size_t count,
                    int ignore_case) {
    size_t i, j;
    if (size < count) return 0;
    for (i = 0; i + count <= size; ++i) {
        for (j = 0; j < count; ++j) {
            unsigned char c = data[i + j];
            /* Only the data is folded to lower case, so a needle passed with ignore_case must
               already be lower case, as ".fdseq" is. */
            if (ignore_case && c >= 'A' && c <= 'Z') c = (unsigned char)(c - 'A' + 'a');
            if (c != (unsigned char)needle[j]) break;
        }
        if (j == count) return 1;
    }
    return 0;
}

static int is_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/* The position behind the first occurrence of end at or after from, or 0. */
static size_t skip_past(const unsigned char* data, size_t size, size_t from, const char* end) {
    size_t count = strlen(end), i;
    for (i = from; i + count <= size; ++i) {
        /* A match ends at least count bytes in, so a found position is never 0. */
        if (memcmp(data + i, end, count) == 0) return i + count;
    }
    return 0;
}

/* Behind a document type declaration: its internal subset may hold ">". */
static size_t skip_doctype(const unsigned char* data, size_t size, size_t from) {
    /* In <!DOCTYPE svg [<!ENTITY a "b">]> the first ">" falls inside the brackets and is passed
       over; the last one ends the declaration. */
    int in_subset = 0;
    size_t i;
    for (i = from; i < size; ++i) {
        if (data[i] == '[')
            in_subset = 1;
        else if (data[i] == ']')
            in_subset = 0;
        else if (data[i] == '>' && !in_subset)
            return i + 1;
    }
    return 0;
}

static int is_svg(const unsigned char* head, size_t size) {
    size_t at = 0;
    if (starts_with(head, size, "\xEF\xBB\xBF", 3)) at = 3;
    for (;;) {
        while (at < size && is_space(head[at])) ++at;
        if (at >= size || head[at] != '<') return 0;
        if (starts_with(head + at, size - at, "<?", 2)) {
            at = skip_past(head, size, at + 2, "?>");
        } else if (starts_with(head + at, size - at, "<!--", 4)) {
            at = skip_past(head, size, at + 4, "-->");
        } else if (starts_with(head + at, size - at, "<!DOCTYPE", 9)) {
            at = skip_doctype(head, size, at + 9);
        } else {
            break;
        }
        /* The construct has no end within head, so the first element is out of reach and the file
           is not taken for SVG. */
        if (at == 0) return 0;
    }
    ++at; /* the "<" of the first element */
    {
        /* A namespace prefix: letters, digits, "_", "-" and "." up to ":". */
        size_t name = at;
        while (name < size && head[name] != ':' && head[name] != '>' && head[name] != '/' &&
               !is_space(head[name])) {
            ++name;
        }
        /* For "<svg:svg>" at moves from 1 to 5, the local name; for "<svg>" the scan stops at ">"
           and at stays 1. */
        if (name < size && head[name] == ':') at = name + 1;
    }
    if (!starts_with(head + at, size - at, "svg", 3)) return 0;
    at += 3;
    /* The name must end here: "<svgs>" is refused, and so is a head that stops right after "svg". */
    return at < size && (is_space(head[at]) || head[at] == '>' || head[at] == '/');
}

thumbrix_document_format thumbrix_recognise_document(const unsigned char* head, size_t head_size,
                                                     const unsigned char* tail, size_t tail_size) {
    if (head == NULL || head_size == 0 || is_picture(head, head_size))
        return THUMBRIX_NOT_A_DOCUMENT;
    /* The marker need not come first: junk may precede it within the first 1024 bytes. */
    if (contains(head, head_size < 1024 ? head_size : 1024, "%PDF-", 5, 0))
        return THUMBRIX_DOCUMENT_PDF;
    if (starts_with(head, head_size, "PK\3\4", 4)) {
        /* A ZIP names its entries beside their data and again in the directory at its end, so a
           name beyond head may still turn up in tail. */
        if (contains(head, head_size, ".fdseq", 6, 1) ||
            (tail != NULL && contains(tail, tail_size, ".fdseq", 6, 1))) {
            return THUMBRIX_DOCUMENT_XPS;
        }
        return THUMBRIX_NOT_A_DOCUMENT;
    }
    if (is_svg(head, head_size)) return THUMBRIX_DOCUMENT_SVG;
    return THUMBRIX_NOT_A_DOCUMENT;
}
