/*
 * Composes the descriptor's text in two fixed pieces around the executable's path; the second
 * piece first ends the Path line.
 */
#include "registration/DescriptorText.h"

std::string BuildDescriptorText(std::string_view executablePath) {
    std::string text =
        "[Params]\r\n"
        "Description=Korvalis Plugin SDK Sample EXE\r\n"
        "Type=exe\r\n"
        "Path=";
    text += executablePath;
    text +=
        "\r\n"
        "Extensions=*\r\n"
        "HasUI=yes\r\n";
    return text;
}
