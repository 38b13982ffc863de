/*
 * Fills in libjpeg's error manager so that errors longjmp, negative message levels count as
 * warnings and no text is printed.
 */
#include "codecs/JpegErrors.h"

namespace {

void JumpBack(j_common_ptr info) {
    // Valid because manager is the first member of JpegErrors.
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void CountWarning(j_common_ptr info, int level) {
    if (level < 0) ++reinterpret_cast<JpegErrors*>(info->err)->warnings;
}

void Silence(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* UseJpegErrors(JpegErrors& errors) {
    jpeg_error_mgr* manager = jpeg_std_error(&errors.manager);
    manager->error_exit = JumpBack;
    manager->emit_message = CountWarning;
    manager->output_message = Silence;
    errors.warnings = 0;
    return manager;
}
