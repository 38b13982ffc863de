#pragma once
// Which document a file holds, by its content (DocumentFormat.h): part of
// the pure rules, for the picture's admission, which gives a document the
// document row source (DocumentPage.h).

#include "picture/ByteSource.h"

enum class DocumentFormat { None, Pdf, Xps, Svg };

// The document a source holds, by its first and last bytes; None for a
// picture or anything else, or when it cannot be read.
DocumentFormat RecogniseDocument(ByteSource& source);
