#pragma once
// Writing and deleting the descriptor file. Failures are raised as FileFailure
// naming the descriptor's path.

#include <string>

// Puts text into the file at path, replacing a former file whole. The text
// goes to a new file beside it first and takes the former file's place only
// when it is all on disk, so a failure leaves the former file as it was.
void ReplaceDescriptorFile(const std::string& path, const std::string& text);

// Deletes the file at path, whatever it holds.
void DeleteDescriptorFile(const std::string& path);
