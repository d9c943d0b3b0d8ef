#ifndef JUNCTRA_TOOLS_LIB_INPUT_INPUT_FILE_H
#define JUNCTRA_TOOLS_LIB_INPUT_INPUT_FILE_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace junctra::tools {

// An input file read once, whole, into memory: a regular file, a pipe, a FIFO or a
// process substitution (`<(cat plan.ixc)`) alike, since the last three can be read only
// once. Everything a tool derives from the file (the text junctra gets, the records its
// figures use) is then derived from these bytes.

// The longest line an input file may hold. junctra's files hold short lines; a longer one
// means the file is none of them (/dev/zero, a binary), and reading stops there at once
// instead of filling memory.
constexpr std::size_t kLongestInputLine = 1 << 20;

// Reads every byte of the file at `path` into *bytes. False, with *error saying why (the
// system's reason, or the line that is too long), when it cannot be read; also when
// `interrupted`, asked between blocks and when a read or an open is interrupted by a
// signal, says to stop (*error is then empty). A directory is not readable. Opening a
// FIFO waits for its writer.
bool ReadInputFile(const std::string& path, std::string* bytes, std::string* error,
                   const std::function<bool()>& interrupted = nullptr);

// The text junctra's readers see in `bytes`, read by junctra's own reader (code/textfile.h):
// without a UTF-8 byte-order mark at the start, up to the first Ctrl-Z byte, and without
// the carriage return of each carriage return and line feed pair.
std::string TextOfBytes(std::string_view bytes);

// Whether `path` exists and is a directory, without following a failure into an
// exception: false for a path that cannot be looked at at all (a loop of symbolic links,
// a parent that cannot be searched, a name too long).
bool IsDirectory(const std::string& path);
// Whether `path` names anything that can be looked at.
bool Exists(const std::string& path);

// The first of `inputs` that is the same file as `output` (the same device and inode),
// so that a tool can refuse to write over one of its inputs; null when none is, or when
// `output` does not exist yet.
const std::string* InputWrittenAsOutput(const std::string& output,
                                        const std::vector<std::string>& inputs);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_INPUT_INPUT_FILE_H
