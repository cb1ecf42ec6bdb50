// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile and unlucky input: special files behind a pattern name, sizes that must not be cut to 16 bits,
// headers that claim more than memory should hold, and callers' bytes that readers must leave alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "patterns/loader.h"
#include "patterns/reader_io.h"
#include "patterns/readers/ksl.h"
#include "patterns/readers/png.h"
#include "patterns/readers/readers.h"
#include "patterns/sti_image.h"
#include "patterns/sti_to_bmp.h"
#include "platform/file_io.h"
#include "test_support.h"

namespace purlgate {
namespace {

using test::Bytes;

void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Bytes fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

test::LoadedFile load(const std::string& path) {
  test::LoadedFile l = test::loadFile(path);
  if (!l.image) l.reason = errorText(loadPatternFile(path, false).error(), "BMP");
  return l;
}

// A pattern name that leads to something other than a readable pattern file is refused with the system's
// reason, at once: a FIFO must not block, a device or a sparse giant must not be read into memory.
TEST(HostileFiles, PatternNamesThatAreNoReadableFileAreRefusedWithTheReason) {
  test::ScratchDir dir;
  ASSERT_EQ(0, ::mkfifo(dir.file("fifo.bmp").c_str(), 0600));
  std::filesystem::create_directory(dir.file("folder.bmp"));
  {
    // 300 MiB of holes: takes no disk, but reading it would take the memory.
    const int fd = ::open(dir.file("sparse.bmp").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, ::ftruncate(fd, off_t{300} << 20));
    ::close(fd);
  }
  ::symlink("/dev/zero", dir.file("zero.bmp").c_str());
  writeFile(dir.file("locked.bmp"), test::makeBmp(1, 1, 8, {{7}}));
  ::chmod(dir.file("locked.bmp").c_str(), 0);

  struct Case {
    std::string path;
    int code;
    const char* reason;
  } cases[] = {
      {dir.file("missing.bmp"), kErrFile, "No such file or directory"},
      {dir.file("fifo.bmp"), kErrFile, "not a regular file"},
      {dir.file("folder.bmp"), kErrFile, "Is a directory"},
      {dir.file("zero.bmp"), kErrFile, "not a regular file"},
      {dir.file("sparse.bmp"), kErrFile, "larger than 256 MiB, too large for a pattern"},
      {dir.file("locked.bmp"), kErrFile, "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.path == dir.file("locked.bmp") && ::geteuid() == 0) continue;  // root reads it anyway
    const test::LoadedFile l = load(c.path);
    EXPECT_EQ(LoadOutcome::readerFailed, l.outcome);
    EXPECT_EQ(c.code, l.code);
    EXPECT_EQ(c.reason, l.reason);
    EXPECT_FALSE(l.image);
  }
}

// Palettes beside a pattern are read the same careful way: a FIFO or a giant in their place is passed
// over and the pattern loads with its built-in colours.
TEST(HostileFiles, SideFilesThatAreNoRegularFileArePassedOver) {
  test::ScratchDir dir;
  const std::string examples = std::string(PURLGATE_SOURCE_DIR) + "/examples/";
  std::filesystem::copy_file(examples + "tulip.ksw", dir.file("fifo.ksw"));
  std::filesystem::copy_file(examples + "tulip.ksw", dir.file("big.ksw"));
  std::filesystem::copy_file(examples + "flower.cut", dir.file("fifo.cut"));
  ASSERT_EQ(0, ::mkfifo(dir.file("fifo.ksp").c_str(), 0600));
  ASSERT_EQ(0, ::mkfifo(dir.file("fifo.pal").c_str(), 0600));
  {
    const int fd = ::open(dir.file("big.ksp").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, ::ftruncate(fd, off_t{2} << 30));
    ::close(fd);
  }
  for (const char* name : {"fifo.ksw", "big.ksw", "fifo.cut"}) {
    SCOPED_TRACE(name);
    const test::LoadedFile l = load(dir.file(name));
    ASSERT_EQ(LoadOutcome::loaded, l.outcome) << l.reason;
  }
  // The same file with its palette file gone gives the same image: the FIFO was not taken as a palette.
  const test::LoadedFile withFifo = load(dir.file("fifo.ksw"));
  ::unlink(dir.file("fifo.ksp").c_str());
  const test::LoadedFile without = load(dir.file("fifo.ksw"));
  EXPECT_EQ(0, std::memcmp(withFifo.image.get(), without.image.get(),
                           stiImageSize(stiRows(without.image.get()), stiStitches(without.image.get()))));
}

TEST(HostileFiles, ALibraryThatIsNoRegularFileIsRefusedWithTheReason) {
  test::ScratchDir dir;
  ASSERT_EQ(0, ::mkfifo(dir.file("lib.ksl").c_str(), 0600));
  KslLibrary lib;
  EXPECT_EQ(kKslErrOpen, readKslLibrary(dir.file("lib.ksl"), lib));
  EXPECT_EQ("not a regular file", errorText(openKslLibrary(dir.file("lib.ksl")).error()));
  EXPECT_EQ(kKslErrOpen, readKslLibrary(dir.file("none.ksl"), lib));
  EXPECT_EQ("No such file or directory", errorText(openKslLibrary(dir.file("none.ksl")).error()));
}

// --- Sizes are taken whole -----------------------------------------------------------------------------

Bytes bmpHeader(uint32_t width, uint32_t height, int depth = 8) {
  Bytes b = test::makeBmp(1, 1, depth, {{0, 0, 0, 0}}, Bytes(depth <= 8 ? 4u << depth : 0, 0));
  test::putLe(b, 18, width, 4);
  test::putLe(b, 22, height, 4);
  return b;
}

TEST(HostileSizes, SizesBeyond16BitsOrZeroAreRefusedNotCut) {
  struct Case {
    const char* name;
    ReaderFn reader;
    Bytes bytes;
    int code;
    const char* reason;
  } cases[] = {
      {"BMP 65537 wide", readBmp, bmpHeader(65537, 1), kErrTooLarge, "larger than a pattern can be"},
      {"BMP 65536 high", readBmp, bmpHeader(1, 65536), kErrTooLarge, "larger than a pattern can be"},
      {"BMP 0 wide", readBmp, bmpHeader(0, 1), kErrFormat, "has no stitches"},
      {"BMP 0 high", readBmp, bmpHeader(1, 0), kErrFormat, "has no stitches"},
      {"PGM 65536 wide", readPnm, test::textBytes("P5 65536 1 255\n\x01"), kErrTooLarge,
       "larger than a pattern can be"},
      {"PBM 70000 high", readPnm, test::textBytes("P1 1 70000\n1"), kErrTooLarge,
       "larger than a pattern can be"},
      {"PPM 0 wide", readPnm, test::textBytes("P6 0 1 255\n"), kErrFormat, "has no stitches"},
      {"PBM 0 by 0", readPnm, test::textBytes("P1 0 0 "), kErrFormat, "has no stitches"},
      {"PGM maximum 0", readPnm, test::textBytes("P2 1 1 0\n0"), kErrFormat, "maximum value of 0"},
      {"PGM maximum 65536", readPnm, test::textBytes("P2 1 1 65536\n0"), kErrFormat, "maximum value above"},
      {"PGM negative width", readPnm, test::textBytes("P5 -3 1 255\nabc"), kErrFormat, "negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ReadResult r = test::readBytes(c.reader, c.bytes);
    EXPECT_EQ(c.code, r.code);
    EXPECT_FALSE(r.image);
    EXPECT_NE(std::string::npos, r.reason.find(c.reason)) << r.reason;
  }
  // The largest sizes still load.
  const test::ReadResult wide =
      test::readBytes(readPnm, test::textBytes("P5 65535 1 255\n" + std::string(65535, 'x')));
  ASSERT_EQ(kReadOk, wide.code);
  EXPECT_EQ(65535, stiStitches(wide.p()));
}

// --- Memory and time bombs -----------------------------------------------------------------------------

void putBe32(Bytes& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back((v >> (8 * i)) & 0xFF);
}

void addChunk(Bytes& png, const char* type, const Bytes& data) {
  putBe32(png, static_cast<uint32_t>(data.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  png.insert(png.end(), typed.begin(), typed.end());
  putBe32(png, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// A grey 8-bit PNG of width x height whose image data is `raw` compressed.
Bytes greyPng(uint32_t width, uint32_t height, std::size_t rawBytes) {
  Bytes png = {137, 80, 78, 71, 13, 10, 26, 10};
  Bytes ihdr;
  putBe32(ihdr, width);
  putBe32(ihdr, height);
  ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0});
  addChunk(png, "IHDR", ihdr);
  const Bytes raw(rawBytes, 0);
  uLongf length = compressBound(static_cast<uLong>(raw.size()));
  Bytes z(length);
  compress2(z.data(), &length, raw.data(), static_cast<uLong>(raw.size()), 9);
  z.resize(length);
  addChunk(png, "IDAT", z);
  addChunk(png, "IEND", {});
  return png;
}

TEST(HostileSizes, HeadersThatClaimHugePatternsAreRefusedBeforeAnythingIsMade) {
  struct Case {
    const char* name;
    ReaderFn reader;
    Bytes bytes;
    int code;
    const char* reason;
  } cases[] = {
      // A small file that would inflate to 4 GB: refused from its header.
      {"PNG 65535 x 65535", readPng, greyPng(65535, 65535, 1 << 20), kErrTooLarge,
       "larger than a pattern may be"},
      {"PNG 5000 x 5000", readPng, greyPng(5000, 5000, 1 << 20), kErrTooLarge,
       "larger than a pattern may be"},
      // Image data far longer than the header's size asks for is not inflated to its end.
      {"PNG 16 x 16 with 8 MiB of data", readPng, greyPng(16, 16, 8 << 20), kErrNoMemory, "memory"},
      {"BMP 4097 x 4097", readBmp, bmpHeader(4097, 4097), kErrTooLarge, "larger than a pattern may be"},
      {"PGM 4097 x 4097", readPnm, test::textBytes("P5 4097 4097 255\n"), kErrTooLarge,
       "larger than a pattern may be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ReadResult r = test::readBytes(c.reader, c.bytes);
    EXPECT_EQ(c.code, r.code);
    EXPECT_FALSE(r.image);
    EXPECT_NE(std::string::npos, r.reason.find(c.reason)) << r.reason;
  }
  // Exactly at the cap a pattern is still made.
  const test::ReadResult atCap = test::readBytes(readPng, greyPng(4096, 4096, 4097 * 4096));
  ASSERT_EQ(kReadOk, atCap.code) << atCap.reason;
  EXPECT_EQ(4096, stiRows(atCap.p()));
}

TEST(HostileSizes, APictureBeyond256MiBIsRefusedWithItsSize) {
  // A lace pattern of 2100 x 2100 stitches would be drawn as 16800 x 16800 pixels (282 MB).
  StiPtr image = allocStiImage(2100, 2100);
  ASSERT_TRUE(image);
  image.get()[kStiFlags] = kStiLace;
  uint8_t* picture = nullptr;
  uint32_t size = 0;
  EXPECT_EQ(kErrTooLarge, StiToBmp(nullptr, &picture, &size, nullptr, image.get(),
                                   static_cast<uint32_t>(stiImageSize(2100, 2100)), 0));
  EXPECT_EQ(nullptr, picture);
  const Result<PatternPicture> drawn =
      drawPatternPicture(std::span<const uint8_t>(image.get(), stiImageSize(2100, 2100)));
  ASSERT_FALSE(drawn);
  EXPECT_EQ("a picture of 16800 x 16800 pixels is larger than 256 MiB", errorText(drawn.error()));
}

TEST(HostileSizes, RunningOutOfMemoryIsARefusal) {
  const Result<StiImage> thrown = catchNoMemory([]() -> Result<StiImage> { throw std::bad_alloc(); });
  ASSERT_FALSE(thrown);
  EXPECT_EQ(kErrNoMemory, readerCode(thrown.error()));
  EXPECT_EQ("not enough memory for the pattern", errorText(thrown.error()));
  const Result<StiImage> tooLong = catchNoMemory([]() -> Result<StiImage> {
    return makeError(ErrorCode::badInput, std::to_string(std::vector<int>(SIZE_MAX / 2).size()));
  });
  ASSERT_FALSE(tooLong);
  EXPECT_EQ(kPngNoMemory, pngCode(tooLong.error()));
}

// --- Callers' bytes ------------------------------------------------------------------------------------

// Every reader, run twice on the same bytes, leaves them as they were and gives the same image twice.
TEST(CallersBytes, ReadersNeverChangeTheirInput) {
  std::vector<std::string> files;
  for (const char* folder : {"/examples", "/tests/data/stp"})
    for (const auto& e : std::filesystem::directory_iterator(std::string(PURLGATE_SOURCE_DIR) + folder))
      files.push_back(e.path().string());
  int tried = 0;
  for (const std::string& path : files) {
    const PatternReader reader = findPatternReader(patternExtension(path));
    if (!reader) continue;
    SCOPED_TRACE(path);
    ++tried;
    const Bytes original = fileBytes(path);
    Bytes input = original;
    test::ReadResult runs[2];
    for (test::ReadResult& r : runs) {
      uint8_t* out = nullptr;
      r.code =
          reader.run(nullptr, &out, &r.size, path.c_str(), input.data(), static_cast<uint32_t>(input.size()));
      r.image.reset(out);
      EXPECT_EQ(original, input);
    }
    ASSERT_GE(runs[0].code, 0);
    ASSERT_EQ(runs[0].size, runs[1].size);
    EXPECT_EQ(0, std::memcmp(runs[0].p(), runs[1].p(), runs[0].size));
  }
  EXPECT_GE(tried, 20);
}

}  // namespace
}  // namespace purlgate
