// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing whole files with outside paths: only regular files are read, within a size cap,
// and outputs are replaced whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/result.h"

namespace purlgate {

// No pattern, palette or console software file comes near this: the largest pictures a knitter would
// load (a 4000 x 4000 RGB bitmap) are under 64 MiB. Anything larger is refused before it is read.
constexpr std::size_t kMaxInputFileSize = 256u * 1024 * 1024;

// The whole of a regular file (no FIFO, device or folder; it is never opened in a way that can block)
// of at most cap bytes, or an Error: fileError with the errno (ENOENT, EACCES, EISDIR, EINVAL for no
// regular file, EFBIG for larger than cap, EIO...) and fileErrorText's words, or noMemory with ENOMEM.
Result<std::vector<uint8_t>> readFileBytes(const std::string& path, std::size_t cap = kMaxInputFileSize);

// A look at the first bytes of a file before the rest is read: the head (at most the bytes asked for,
// fewer when the file is shorter) and the size of the whole file. An Error stops the read.
using FileHeadCheck = std::function<Status(std::span<const uint8_t> head, std::size_t fileSize)>;

// readFileBytes that reads the first headBytes bytes, hands them to `check` and only then makes room for
// the rest and reads it: a file whose head tells that it will be refused costs a small read.
Result<std::vector<uint8_t>> readFileBytes(const std::string& path, std::size_t cap, std::size_t headBytes,
                                           const FileHeadCheck& check);

// The same checks as readFileBytes, for readers that stream the file: the descriptor, which the caller
// closes, or the Error.
Result<int> openFileForReading(const std::string& path, std::size_t cap = kMaxInputFileSize);

// Writes data to path through a temporary file in the same folder, flushed to disk and then renamed over
// path, so a failure leaves an existing file untouched. A link the user made to a file of their own is
// written through (outputTarget): the file it leads to is replaced and the link stays; any other link is
// refused. A path that exists and is not a regular file (a device, a FIFO, a folder) is refused with
// EINVAL (EISDIR) and never removed; a file that is not writable (mode 0444, or another user's) is left
// alone with EROFS. A new file gets mode 0666 less the umask; a replaced file keeps its mode. The Error
// holds the errno of the step that failed and writeErrorText's words.
Status writeFileBytes(const std::string& path, const uint8_t* data, std::size_t size);

// The Errors of the two, for a caller that has an errno of its own from the same kind of step.
Error fileReadError(int error, std::size_t cap = kMaxInputFileSize);
Error fileWriteError(int error);

// What readFileBytes would answer about opening the file, without reading it: the file's size, or the
// same Error.
Result<std::size_t> checkFileForReading(const std::string& path, std::size_t cap = kMaxInputFileSize);

// The reason for a read's errno in words ("No such file or directory", "not a regular file", "larger than
// 256 MiB"...).
std::string fileErrorText(int error, std::size_t cap = kMaxInputFileSize);

// The file that writing to path replaces: path itself, or, when path is a symbolic link, the file it
// leads to, if the link is the user's own in a folder no one else can write to and leads to a regular
// file of the user's. The Error refuses the link: ELOOP for a link that is not to be trusted (or a
// loop), EINVAL for one that leads to no regular file.
Result<std::string> outputTarget(const std::string& path);

// The file a write to path replaces (outputTarget), when it may be replaced; else the Error
// writeFileBytes refuses it with (ELOOP, EINVAL, EISDIR, EROFS). For writers that make their temporary
// file themselves and rename it onto the target.
Result<std::string> outputFile(const std::string& path);

// The mode of a new file: 0666 less the umask.
unsigned newFileMode();

// The reason for a write's errno in words ("not a regular file", "read-only: left as it
// is", "No space left on device").
std::string writeErrorText(int error);

// Write seam for tests: the function that writes the temporary file's bytes (a write(2) look-alike).
using WriteFn = long (*)(int fd, const void* data, std::size_t size);
WriteFn setFileWriteFunction(WriteFn fn);  // null restores write(2); returns the previous one

// True when both paths name the same existing file (device and inode), whatever the names.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace purlgate
