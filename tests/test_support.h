// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers shared by the tests: running a reader on bytes, scratch folders, building bitmaps, running
// the command-line tool.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "patterns/loader.h"
#include "patterns/reader_io.h"
#include "patterns/sti_image.h"
#include "platform/file_io.h"
#include "platform/serial_port.h"

namespace purlgate::test {

struct CommandRun {
  int status = -1;  // the exit status, -1 when the command did not exit
  std::string out;  // what it wrote to standard output (and standard error, where the command joins them)
};

// Runs a command line through the shell and collects its output and exit status.
inline CommandRun runCommand(const std::string& command) {
  CommandRun r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

using Bytes = std::vector<uint8_t>;

// Appends bytes to a file being built. Grows first, then copies: insert() at the end does the same, but
// g++ 12 at -O2 and above takes its growing path for a copy out of bounds (a false -Warray-bounds).
inline void appendBytes(Bytes& to, const Bytes& more) {
  const std::size_t at = to.size();
  to.resize(at + more.size());
  std::copy(more.begin(), more.end(), to.begin() + static_cast<std::ptrdiff_t>(at));
}
using Reader = int (*)(const char*, uint8_t**, uint32_t*, const char*, uint8_t*, uint32_t);

// A reader's outcome on in-memory bytes (output mode 2).
struct ReadResult {
  int code = 0;
  StiPtr image;
  uint32_t size = 0;
  std::string reason;  // why it failed, from the readers over bytes
  const uint8_t* p() const { return image.get(); }
  uint8_t stitch(int row, int s) const {
    return stiStitchData(image.get())[row * stiStitches(image.get()) + s];
  }
  uint8_t flagsOf(int entry) const { return stiPaletteEntry(image.get(), entry)[3]; }
};

inline ReadResult readBytes(Reader reader, Bytes bytes, const char* name = "pattern") {
  ReadResult r;
  uint8_t* out = nullptr;
  r.code = reader(nullptr, &out, &r.size, name, bytes.data(), static_cast<uint32_t>(bytes.size()));
  r.image.reset(out);
  return r;
}

// The same through a reader over bytes, with the reason of a failure in words.
inline ReadResult readBytes(ReaderFn reader, const Bytes& bytes, const char* name = "pattern") {
  ReadResult r;
  Result<StiImage> read = readPatternBytes(reader, bytes, ReaderContext{name});
  if (!read) {
    r.code = readerCode(read.error());
    r.reason = errorText(read.error());
    return r;
  }
  r.code = readerNumber(*read);
  r.size = static_cast<uint32_t>(read->size());
  r.image = read->release();
  return r;
}

// A pattern file through the loader, with the numbers its reader reports: the reader's number with an
// image, its failure code without (0 when no reader ran), and the reason in words.
struct LoadedFile : ReadResult {
  LoadOutcome outcome = LoadOutcome::noExtension;
};

inline LoadedFile loadFile(const std::string& path, bool useSample = false) {
  LoadedFile l;
  Result<StiImage> loaded = loadPatternFile(path, useSample, &l.outcome);
  if (!loaded) {
    if (l.outcome == LoadOutcome::readerFailed) l.code = readerCode(loaded.error());
    l.reason = errorText(loaded.error());
    return l;
  }
  l.code = readerNumber(*loaded);
  l.size = static_cast<uint32_t>(loaded->size());
  l.image = loaded->release();
  return l;
}

// The errno of a failed step, 0 for success.
template <typename T>
int errnoOf(const Result<T>& r) {
  return r ? 0 : r.error().sysErrno;
}

// A port opened, or the errno of the failure: for tables of the errnos that opening gives.
inline int portErrno(Result<std::unique_ptr<SerialPort>> opened, std::unique_ptr<SerialPort>& port) {
  port.reset();
  if (!opened) return opened.error().sysErrno;
  port = std::move(*opened);
  return 0;
}

inline Bytes textBytes(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// A fresh scratch folder, removed at the end of the test.
class ScratchDir {
 public:
  ScratchDir() {
    char name[] = "/tmp/purlgate-test-XXXXXX";
    path_ = mkdtemp(name);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void putLe(Bytes& b, std::size_t off, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b[off + i] = (v >> (8 * i)) & 0xFF;
}

// A bottom-up bitmap with a BITMAPINFOHEADER-style header of headerSize bytes. `rows` holds the stored rows
// (first = bottom) without padding; the palette (4 bytes per entry) follows the header.
inline Bytes makeBmp(int width, int height, int depth, const std::vector<Bytes>& rows,
                     const Bytes& palette = {}, uint32_t headerSize = 40) {
  const std::size_t stride = depth == 32 ? 4 * width : ((std::size_t(width) * depth + 31) / 32) * 4;
  const std::size_t pixels = 14 + headerSize + palette.size();
  Bytes b(pixels + stride * rows.size(), 0);
  b[0] = 'B';
  b[1] = 'M';
  putLe(b, 2, static_cast<uint32_t>(b.size()), 4);
  putLe(b, 10, static_cast<uint32_t>(pixels), 4);
  putLe(b, 14, headerSize, 4);
  putLe(b, 18, static_cast<uint32_t>(width), 4);
  putLe(b, 22, static_cast<uint32_t>(height), 4);
  putLe(b, 26, 1, 2);
  putLe(b, 28, depth, 2);
  std::copy(palette.begin(), palette.end(), b.begin() + 14 + headerSize);
  for (std::size_t r = 0; r < rows.size(); ++r)
    std::copy(rows[r].begin(), rows[r].end(), b.begin() + pixels + r * stride);
  return b;
}

}  // namespace purlgate::test

namespace purlgate {

// A whole file into out, or false: for tests that only need the bytes.
inline bool readWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  Result<std::vector<uint8_t>> bytes = readFileBytes(path);
  out = bytes ? std::move(*bytes) : std::vector<uint8_t>();
  return bytes.ok();
}
// Writes a whole file (a test's fixture); false on any error.
inline bool writeWholeFile(const std::string& path, const uint8_t* data, std::size_t size) {
  return writeFileBytes(path, data, size).ok();
}

}  // namespace purlgate
