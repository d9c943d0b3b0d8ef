#ifndef JUNCTRA_FUZZ_SCRATCH_H
#define JUNCTRA_FUZZ_SCRATCH_H

#include <cstddef>
#include <cstdint>
#include <string>

// Files for the inputs of one fuzz process: a private folder under the temporary
// directory, made on first use and removed when the process exits normally.

// The folder's path, without a trailing slash.
const std::string& ScratchDirectory();

// Replaces the file `name` in the folder with `size` bytes; returns its path.
std::string WriteScratchFile(const char* name, const uint8_t* data, std::size_t size);

// Sends junctra's lines and the C++ streams' standard output and error nowhere, so that the
// fuzzer's own report stays readable; sanitizer reports are written past them.
void SilenceStreams();

#endif  // JUNCTRA_FUZZ_SCRATCH_H
