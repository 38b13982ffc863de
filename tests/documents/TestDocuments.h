#pragma once
// The documents make-documents.sh made, in the folder the environment
// variable THUMBRIX_TEST_DOCUMENTS names (a Unix path; the Windows builds
// read it through Wine's drive Z:), and MuPDF's drawings of them.

#include <cstdint>
#include <string>
#include <vector>

#include "picture/SampledCanvas.h"

// The file's bytes; empty when it cannot be read.
std::vector<std::uint8_t> ReadTestDocument(const std::string& name);

// MuPDF's drawing (the binary PPM name) centred on the canvas, which is
// white where it does not reach; false when there is no such drawing.
bool PlaceMuPdfDrawing(const std::string& name, Canvas& canvas);
