#include <string.h>

#include "documents/DocumentOpening.h"

/* Where text + at starts with the bytes of what, else 0. */
static int starts(const unsigned char* text, size_t length, size_t at, const char* what) {
    const size_t n = strlen(what);
    return length - at >= n && memcmp(text + at, what, n) == 0;
}

/* The offset just past the first end after at, or length. */
static size_t past(const unsigned char* text, size_t length, size_t at, const char* end) {
    const size_t n = strlen(end);
    for (; at + n <= length; ++at) {
        if (memcmp(text + at, end, n) == 0) return at + n;
    }
    return length;
}

/* Past a tag's closing '>', quoted values passed over, brackets counted (a
   document type's internal subset); *empty when it ends with "/>". */
static size_t past_tag(const unsigned char* text, size_t length, size_t at, int* empty) {
    int quote = 0, brackets = 0;
    for (; at < length; ++at) {
        const unsigned char c = text[at];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            if (brackets > 0) --brackets;
        } else if (c == '>' && brackets == 0) {
            *empty = at > 0 && text[at - 1] == '/';
            return at + 1;
        }
    }
    *empty = 1;
    return length;
}

/* Counts as MuPDF's XML parser nests: every start tag opens a level, every
   end tag closes one, whatever its name. */
int thumbrix_xml_too_deep(const unsigned char* text, size_t length, int deepest) {
    size_t at = 0;
    int depth = 0, empty;
    while (at < length) {
        const unsigned char* open = (const unsigned char*)memchr(text + at, '<', length - at);
        if (open == NULL) break;
        at = (size_t)(open - text);
        if (starts(text, length, at, "<!--")) {
            at = past(text, length, at + 4, "-->");
        } else if (starts(text, length, at, "<![CDATA[")) {
            at = past(text, length, at + 9, "]]>");
        } else if (starts(text, length, at, "<?")) {
            at = past(text, length, at + 2, "?>");
        } else if (starts(text, length, at, "<!")) {
            at = past_tag(text, length, at + 2, &empty);
        } else if (starts(text, length, at, "</")) {
            at = past_tag(text, length, at + 2, &empty);
            if (depth > 0) --depth;
        } else {
            at = past_tag(text, length, at + 1, &empty);
            if (!empty && ++depth > deepest) return 1;
        }
    }
    return 0;
}

/* The parts of an XPS package the reader parses as XML, by the names XPS
   writers give them: pages, documents, resource dictionaries and the
   package's own. A name is looked up by a walk over the whole directory,
   so reading every part of a package of many would take long. */
static int holds_xml(const char* name) {
    static const char* const kinds[] = {".fpage", ".fdoc", ".fdseq", ".dict",      ".xaml",
                                        ".xml",   ".rels", ".piece", ".last.piece"};
    const size_t length = strlen(name);
    size_t i;
    for (i = 0; i < sizeof kinds / sizeof kinds[0]; ++i) {
        const size_t n = strlen(kinds[i]);
        if (length >= n && fz_strcasecmp(name + length - n, kinds[i]) == 0) return 1;
    }
    return 0;
}

static void check_nesting(fz_context* ctx, fz_buffer* buffer) {
    unsigned char* data;
    const size_t length = fz_buffer_storage(ctx, buffer, &data);
    if (thumbrix_xml_too_deep(data, length, THUMBRIX_DEEPEST_NESTING))
        fz_throw(ctx, FZ_ERROR_GENERIC, "elements nested too deep");
}

/* Every XML part of the package: which one holds page 1 is known only to
   the reader. */
static void check_package(fz_context* ctx, fz_stream* stream) {
    fz_archive* package = fz_open_zip_archive_with_stream(ctx, stream);
    fz_buffer* part = NULL;
    fz_var(part);
    fz_try(ctx) {
        const int count = fz_count_archive_entries(ctx, package);
        int i;
        for (i = 0; i < count; ++i) {
            const char* name = fz_list_archive_entry(ctx, package, i);
            if (name == NULL || !holds_xml(name)) continue;
            part = fz_read_archive_entry(ctx, package, name);
            check_nesting(ctx, part);
            fz_drop_buffer(ctx, part);
            part = NULL;
        }
    }
    fz_always(ctx) {
        fz_drop_buffer(ctx, part);
        fz_drop_archive(ctx, package);
    }
    fz_catch(ctx) { fz_rethrow(ctx); }
}

fz_document* thumbrix_open_document(fz_context* ctx, thumbrix_document_format format,
                                    fz_stream* stream) {
    fz_document* document = NULL;
    fz_buffer* text = NULL;
    fz_stream* from_text = NULL;
    fz_var(document);
    fz_var(text);
    fz_var(from_text);
    fz_try(ctx) {
        switch (format) {
            case THUMBRIX_DOCUMENT_PDF:
                document = fz_open_document_with_stream(ctx, "application/pdf", stream);
                thumbrix_check_pdf_nesting(ctx, document, THUMBRIX_DEEPEST_PDF_NESTING);
                break;
            case THUMBRIX_DOCUMENT_XPS:
                check_package(ctx, stream);
                fz_seek(ctx, stream, 0, SEEK_SET);
                document = fz_open_document_with_stream(ctx, "application/oxps", stream);
                break;
            case THUMBRIX_DOCUMENT_SVG:
                /* Read once: the reader takes the text from memory. */
                text = fz_read_all(ctx, stream, 0);
                check_nesting(ctx, text);
                from_text = fz_open_buffer(ctx, text);
                document = fz_open_document_with_stream(ctx, "image/svg+xml", from_text);
                break;
            default:
                fz_throw(ctx, FZ_ERROR_GENERIC, "not a document");
        }
    }
    fz_always(ctx) {
        fz_drop_stream(ctx, from_text);
        fz_drop_buffer(ctx, text);
    }
    fz_catch(ctx) {
        fz_drop_document(ctx, document);
        fz_rethrow(ctx);
    }
    return document;
}
