// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/pdf_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/file_io.h"

namespace purlgate {

// The descriptor is closed on every path because each outcome is kept in why and returned only
// after close. The checks run in a fixed order: the file must be a regular file, then its tail
// must end with the marker, and only then is it synced and given its mode.
Status finishPdf(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return fileWriteError(errno);
  Status why = success();
  struct stat st {};
  char tail[64] = {};
  std::size_t have = 0;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = makeError(ErrorCode::fileError, "the PDF file is not a regular file", EINVAL);
  } else {
    // Up to the last 64 bytes are read. A 40-byte file is read whole from offset 0, and a
    // 10000-byte file is read from offset 9936.
    have = static_cast<std::size_t>(std::min<off_t>(st.st_size, sizeof tail));
    // A failed or short read sets have to 0, so the marker check below reports the file as not
    // whole.
    if (::pread(fd, tail, have, st.st_size - static_cast<off_t>(have)) != static_cast<ssize_t>(have))
      have = 0;
    while (have > 0 && std::isspace(static_cast<unsigned char>(tail[have - 1]))) --have;
    // The test have < 5 covers an empty file and a tail made only of whitespace. For example,
    // "...%%EOF\r\n" is stripped to end in %%EOF and passes.
    if (have < 5 || std::memcmp(tail + have - 5, "%%EOF", 5) != 0)
      why = makeError(ErrorCode::fileError, "the PDF file could not be written whole (is the disk full?)");
    else if (::fsync(fd) != 0 || ::fchmod(fd, newFileMode()) != 0)
      why = fileWriteError(errno);
  }
  ::close(fd);
  return why;
}

Status placeWithoutReplacing(const std::string& from, const std::string& to) {
  // With RENAME_NOREPLACE a taken name fails with EEXIST, and that error is returned at once.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return success();
  // Only EINVAL and ENOSYS lead to the link fallback. A link to an existing name also fails with
  // EEXIST, so the name is never replaced.
  if (errno != EINVAL && errno != ENOSYS) return fileWriteError(errno);
  // A file system without that kind of rename: a second name that cannot exist twice, then the first goes.
  if (::link(from.c_str(), to.c_str()) != 0) return fileWriteError(errno);
  ::unlink(from.c_str());
  return success();
}

}  // namespace purlgate
