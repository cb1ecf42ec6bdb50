// SPDX-License-Identifier: GPL-3.0-or-later
#include "patterns/palette_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "patterns/sti_image.h"
#include "platform/file_io.h"

namespace purlgate {

namespace {
constexpr std::size_t kFirstEntry = 40;
constexpr std::size_t kEntrySize = 6;
constexpr int kEntries = 256;

// The running offset of the next entry: the last bytes before a block boundary are passed over as the
// reader passes them.
std::size_t skipBlockHead(std::size_t p) {
  if (p == 508) return 512;
  if (p == 1022) return 1024;
  if (p == 1534) return 1536;
  return p;
}
}  // namespace

std::vector<uint8_t> paletteFileBytes(const uint8_t* image) {
  std::size_t end = kFirstEntry;
  for (int i = 0; i < kEntries; ++i) end = skipBlockHead(end) + kEntrySize;
  std::vector<uint8_t> bytes(end, 0);
  bytes[0] = 65;
  bytes[1] = 72;
  bytes[2] = 227;
  std::size_t p = kFirstEntry;
  for (int i = 0; i < kEntries; ++i) {
    p = skipBlockHead(p);
    const uint8_t* e = stiPaletteEntry(image, i);
    bytes[p] = e[0];
    bytes[p + 2] = e[1];
    bytes[p + 4] = e[2];
    p += kEntrySize;
  }
  return bytes;
}

std::string paletteFilePath(const std::string& patternPath) {
  // Only a "." of the file name counts: a dot in a folder name must not move the file elsewhere.
  const std::size_t slash = patternPath.rfind('/');
  const std::size_t dot = patternPath.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return patternPath + ".pal";
  return patternPath.substr(0, dot + 1) + "pal";
}

Status writePaletteFile(const std::string& patternPath, const uint8_t* image) {
  if (patternPath.empty() || !image) return fileWriteError(EINVAL);
  const std::string path = paletteFilePath(patternPath);
  // A pattern file that already ends in "pal" is never written over by its own palette.
  if (path == patternPath || sameFile(path, patternPath))
    return makeError(ErrorCode::fileError, "that is the pattern file", EEXIST);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return fileWriteError(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  const std::vector<uint8_t> bytes = paletteFileBytes(image);
  return writeFileBytes(path, bytes.data(), bytes.size());
}

}  // namespace purlgate
