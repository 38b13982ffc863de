#pragma once
// Writing and deleting the descriptor file. Failures are raised as FileFailure
// naming the descriptor's path.

#include <string>

// Puts text into the file at path, replacing a former file whole (see
// ReplaceFile.h): a failure leaves the former file as it was, and nothing
// else in the folder is opened, replaced or deleted.
void ReplaceDescriptorFile(const std::string& path, const std::string& text);

// Deletes the file at path, whatever it holds.
void DeleteDescriptorFile(const std::string& path);
