#pragma once
// libjpeg's error handling without a message or an abort: an error jumps
// back to the setjmp of the small C-style function that called into the
// library, and warnings (damaged data) are counted. No C++ object with a
// destructor may live in a frame between that setjmp and the library.

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    int warnings;
};

// Hooks errors onto info's error field; set before jpeg_create_*.
jpeg_error_mgr* UseJpegErrors(JpegErrors& errors);
