#pragma once
// Whether two paths name the same file, whatever their spelling (case,
// "." and ".." parts, short names, links): same volume, same file index.

#include <string>

enum class SameFileAnswer {
    Different,  // the second path names no file, or another one
    Same,
    Unknown,  // a file is there but could not be identified
};

SameFileAnswer CompareFiles(const std::string& first, const std::string& second);
