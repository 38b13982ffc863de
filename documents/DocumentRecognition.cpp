/*
 * Tells a document from other content by reading a source's two ends and passing them to
 * thumbrix_recognise_document, whose C answer is mapped to the C++ enum.
 */
#include "documents/DocumentRecognition.h"

#include <algorithm>
#include <new>
#include <vector>

#include "documents/DocumentFormat.h"

namespace {

DocumentFormat FromC(thumbrix_document_format format) {
    switch (format) {
        case THUMBRIX_DOCUMENT_PDF:
            return DocumentFormat::Pdf;
        case THUMBRIX_DOCUMENT_XPS:
            return DocumentFormat::Xps;
        case THUMBRIX_DOCUMENT_SVG:
            return DocumentFormat::Svg;
        // A value outside the three known formats counts as no document.
        default:
            return DocumentFormat::None;
    }
}

}  // namespace

DocumentFormat RecogniseDocument(ByteSource& source) {
    try {
        const std::uint64_t size = source.Size();
        std::vector<std::uint8_t> head(
            static_cast<std::size_t>(std::min<std::uint64_t>(size, THUMBRIX_DOCUMENT_HEAD)));
        // ReadAt may give fewer bytes than asked, so the buffer shrinks to what was read and the
        // recogniser sees no unread zeros.
        head.resize(source.ReadAt(0, head.data(), head.size()));
        std::vector<std::uint8_t> tail;
        // A source that fits in the head needs no tail; in one slightly longer the two overlap.
        if (size > head.size()) {
            const std::uint64_t count = std::min<std::uint64_t>(size, THUMBRIX_DOCUMENT_TAIL);
            tail.resize(static_cast<std::size_t>(count));
            tail.resize(source.ReadAt(size - count, tail.data(), tail.size()));
        }
        return FromC(
            thumbrix_recognise_document(head.data(), head.size(), tail.data(), tail.size()));
    } catch (const std::bad_alloc&) {
        return DocumentFormat::None;
    }
}
