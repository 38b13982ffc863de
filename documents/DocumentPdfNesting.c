#include <string.h>

#include <mupdf/pdf.h>

#include "documents/DocumentOpening.h"

/* A PDF page's drawing recurses through the resources its content uses:
   forms, tiling patterns, soft masks and Type 3 glyphs, each with resources
   of its own, and MuPDF walks them all recursively again when it loads the
   page. The longest chain of them is measured here, by a walk with a stack
   of its own and each object measured once (shared objects make the chains
   exponential in number, not in length). */

enum { UNSEEN = 0, ON_PATH = 1, MEASURED = 2 };

typedef struct walk {
    int objects;
    unsigned char* state; /* by object number */
    int* height;          /* the longest chain below a measured object */
} walk;

static const char* const kResourceKinds[] = {"XObject", "Pattern", "ExtGState", "Font"};

/* The indirect objects a resource dictionary leads to that may have
   resources of their own, in a new array; their count in *count. */
static pdf_obj** resource_children(fz_context* ctx, pdf_obj* resources, int* count) {
    pdf_obj** children;
    int room = 0;
    size_t k;
    *count = 0;
    if (!pdf_is_dict(ctx, resources)) return NULL;
    for (k = 0; k < sizeof kResourceKinds / sizeof kResourceKinds[0]; ++k)
        room += pdf_dict_len(ctx, pdf_dict_gets(ctx, resources, kResourceKinds[k]));
    if (room == 0) return NULL;
    children = (pdf_obj**)fz_malloc(ctx, sizeof(pdf_obj*) * (size_t)room);
    for (k = 0; k < sizeof kResourceKinds / sizeof kResourceKinds[0]; ++k) {
        pdf_obj* group = pdf_dict_gets(ctx, resources, kResourceKinds[k]);
        int i, n = pdf_dict_len(ctx, group);
        for (i = 0; i < n && *count < room; ++i) {
            pdf_obj* item = pdf_dict_get_val(ctx, group, i);
            /* A graphics state leads on through its soft mask's group. */
            if (k == 2) item = pdf_dict_gets(ctx, pdf_dict_gets(ctx, item, "SMask"), "G");
            if (pdf_is_indirect(ctx, item)) children[(*count)++] = item;
        }
    }
    return children;
}

typedef struct frame {
    int object;
    int next, count;
    pdf_obj** children;
} frame;

/* One more than the tallest measured child. */
static int height_of(fz_context* ctx, const walk* w, const frame* f) {
    int tallest = 0, i;
    for (i = 0; i < f->count; ++i) {
        const int c = pdf_to_num(ctx, f->children[i]);
        if (c > 0 && c < w->objects && w->state[c] == MEASURED && w->height[c] + 1 > tallest)
            tallest = w->height[c] + 1;
    }
    return tallest;
}

/* 1 when a chain from resources is longer than deepest. */
static int chain_too_long(fz_context* ctx, walk* w, pdf_obj* resources, int deepest) {
    frame* stack = (frame*)fz_calloc(ctx, (size_t)deepest + 2, sizeof(frame));
    int top = 0, too_long = 0;
    fz_var(top);
    fz_try(ctx) {
        stack[0].children = resource_children(ctx, resources, &stack[0].count);
        while (top >= 0 && !too_long) {
            frame* f = &stack[top];
            if (f->next < f->count) {
                pdf_obj* item = f->children[f->next++];
                const int child = pdf_to_num(ctx, item);
                if (child <= 0 || child >= w->objects || w->state[child] == ON_PATH) continue;
                if (w->state[child] == MEASURED) {
                    if (top + w->height[child] > deepest) too_long = 1;
                    continue;
                }
                if (top + 1 > deepest) {
                    too_long = 1;
                    continue;
                }
                w->state[child] = ON_PATH;
                ++top;
                stack[top].object = child;
                stack[top].next = 0;
                stack[top].children = resource_children(ctx, pdf_dict_gets(ctx, item, "Resources"),
                                                        &stack[top].count);
            } else {
                if (f->object > 0) {
                    w->state[f->object] = MEASURED;
                    w->height[f->object] = height_of(ctx, w, f);
                }
                fz_free(ctx, f->children);
                f->children = NULL;
                --top;
            }
        }
    }
    fz_always(ctx) {
        for (; top >= 0; --top) fz_free(ctx, stack[top].children);
        fz_free(ctx, stack);
    }
    fz_catch(ctx) { fz_rethrow(ctx); }
    return too_long;
}

void thumbrix_check_pdf_nesting(fz_context* ctx, fz_document* document, int deepest) {
    pdf_document* pdf = pdf_document_from_fz_document(ctx, document);
    walk w;
    int too_long = 0;
    pdf_obj* page;
    if (pdf == NULL) return;
    page = pdf_lookup_page_obj(ctx, pdf, 0);
    w.objects = pdf_xref_len(ctx, pdf);
    w.state = (unsigned char*)fz_calloc(ctx, (size_t)w.objects + 1, 1);
    w.height = NULL;
    fz_try(ctx) {
        w.height = (int*)fz_calloc(ctx, (size_t)w.objects + 1, sizeof(int));
        too_long = chain_too_long(ctx, &w, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources)),
                                  deepest);
    }
    fz_always(ctx) {
        fz_free(ctx, w.height);
        fz_free(ctx, w.state);
    }
    fz_catch(ctx) { fz_rethrow(ctx); }
    if (too_long) fz_throw(ctx, FZ_ERROR_GENERIC, "resources nested too deep");
}
