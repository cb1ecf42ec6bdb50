// SPDX-License-Identifier: GPL-3.0-or-later
#include "patterns/loader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "patterns/readers/readers.h"
#include "test_support.h"

namespace purlgate {
namespace {

using Bytes = std::vector<uint8_t>;

// Forwards useSample to the shared loader helper; when it is true, a file that fails its reader
// may be replaced by the sample pattern.
test::LoadedFile load(const std::string& path, bool useSample) {
  return test::loadFile(path, useSample);
}

// "/home/my.patterns/heart" gives "patterns/heart" because the last dot sits in a folder name.
// Reader lookup ignores case, and "Bpt" and "qpa" are served by the BMP and PCX readers; "ksl" and
// "" have none.
TEST(Loader, ExtensionIsAfterTheLastDotOfTheWholePath) {
  EXPECT_EQ("PAT", patternExtension("/a/b.c/HEART.PAT"));
  EXPECT_EQ("patterns/heart", patternExtension("/home/my.patterns/heart"));
  EXPECT_EQ("", patternExtension("/home/heart"));
  EXPECT_EQ(findPatternReader("pat"), findPatternReader("PAT"));
  EXPECT_EQ(PatternReader{readBmp}.read, findPatternReader("Bpt").read);
  EXPECT_EQ(PatternReader{readPcx}.read, findPatternReader("qpa").read);
  EXPECT_FALSE(findPatternReader("ksl"));
  EXPECT_FALSE(findPatternReader(""));
}

TEST(Loader, OutcomesAndTheSampleFallback) {
  test::ScratchDir dir;
  const std::string junk = "not a pattern at all";
  for (const char* name : {"readme.txt", "LiesMich.TXT", "notes.txt", "heart.xyz"})
    writeWholeFile(dir.file(name), reinterpret_cast<const uint8_t*>(junk.data()), junk.size());
  std::filesystem::create_directory(dir.file("my.patterns"));
  writeWholeFile(dir.file("my.patterns/heart"), reinterpret_cast<const uint8_t*>("x"), 1);

  struct Case {
    std::string path;
    bool useSample;
    LoadOutcome outcome;
    int rows;  // of the loaded image
  };
  // Only the names readme.txt and LiesMich.TXT fall back to the 25-row sample, and only with
  // useSample; notes.txt fails though it shares the extension. "my.patterns/heart" has the unknown
  // extension "patterns/heart", while "heart" has none.
  const Case cases[] = {
      {dir.file("readme.txt"), true, LoadOutcome::loaded, 25},
      {dir.file("LiesMich.TXT"), true, LoadOutcome::loaded, 25},
      {dir.file("readme.txt"), false, LoadOutcome::readerFailed, 0},
      {dir.file("notes.txt"), true, LoadOutcome::readerFailed, 0},
      {dir.file("heart.xyz"), true, LoadOutcome::unknownExtension, 0},
      {dir.file("my.patterns/heart"), true, LoadOutcome::unknownExtension, 0},
      {"heart", true, LoadOutcome::noExtension, 0},
  };
  for (const auto& c : cases) {
    test::LoadedFile l = load(c.path, c.useSample);
    EXPECT_EQ(c.outcome, l.outcome) << c.path;
    // A row count of 0 in a case stands for no image at all.
    EXPECT_EQ(c.rows != 0, static_cast<bool>(l.image)) << c.path;
    if (l.image) {
      EXPECT_EQ(c.rows, stiRows(l.image.get())) << c.path;
    }
  }
}

// A README that reads as a text pattern keeps its own single row and is not swapped for the 25-row
// sample.
TEST(Loader, ReadmeThatIsAPatternIsShownUnchanged) {
  test::ScratchDir dir;
  const std::string text = "Fernstitch\n0110\n";
  writeWholeFile(dir.file("README.txt"), reinterpret_cast<const uint8_t*>(text.data()), text.size());
  test::LoadedFile l = load(dir.file("README.txt"), true);
  ASSERT_TRUE(l.image);
  EXPECT_EQ(1, stiRows(l.image.get()));
}

// A refusal keeps the number the numbered entry points give for it, and gives its words: the reader's own
// reason, or the plain text for the code with the format's name.
TEST(Loader, ARefusalKeepsItsNumberAndGivesItsReason) {
  test::ScratchDir dir;
  const struct Case {
    const char* name;
    std::string bytes;  // not written when empty
    int code;
    const char* reason;
  } cases[] = {
      {"junk.kt", std::string(1, '\0'), kErrFormat, "not a KT file"},
      {"junk.ksw", "XX", kErrFormat, "not a KSW file"},
      {"missing.bmp", "", kErrFile, "No such file or directory"},
      {"short.mt", std::string("\0\x08\x01", 3), kErrFormat, "the MT file length does not fit its groups"},
      {"letter.txt", "Fernstitch\n0110\n01X0\n", kErrTextRows, "stitch character 'X' is not a colour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    if (!c.bytes.empty())
      writeWholeFile(path, reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    // Starting from loaded shows that loadPatternFile wrote readerFailed rather than leaving the
    // value alone.
    LoadOutcome outcome = LoadOutcome::loaded;
    const Result<StiImage> loaded = loadPatternFile(path, false, &outcome);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(LoadOutcome::readerFailed, outcome);
    EXPECT_EQ(c.code, readerCode(loaded.error()));
    // The upper-cased extension, "ksw" becoming "KSW", is the format name errorText puts into a
    // code's plain text, as in "not a KSW file".
    std::string format = patternExtension(path);
    for (char& ch : format) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_NE(std::string::npos, errorText(loaded.error(), format).find(c.reason))
        << errorText(loaded.error(), format);
  }
}

// A 407-character reason coming through whole shows that the printf-style formatting has no
// fixed-length buffer.
TEST(Loader, AReasonIsKeptWholeHoweverLong) {
  const std::string long_(400, 'x');
  const Error error = readFailure(ErrorCode::badInput, "row %d: %s", 7, long_.c_str());
  EXPECT_EQ("row 7: " + long_, error.reason);
}

// Three output modes: with no output name and no out pointers a .sti file is written beside the
// input; with a name it goes there; through the loader the bytes are handed over in memory. The
// test expects all three to hold identical bytes.
TEST(ReaderOutput, ThreeModes) {
  test::ScratchDir dir;
  const std::string text = "Fernstitch\n0110\n";
  const std::string in = dir.file("band.txt");
  writeWholeFile(in, reinterpret_cast<const uint8_t*>(text.data()), text.size());

  // Mode 3: the side file beside the input.
  ASSERT_EQ(0, ReadTxt(nullptr, nullptr, nullptr, in.c_str(), nullptr, 0));
  std::vector<uint8_t> side;
  ASSERT_TRUE(readWholeFile(dir.file("band.sti"), side));
  // Mode 1: the named file, same bytes.
  ASSERT_EQ(0, ReadTxt(dir.file("out.sti").c_str(), nullptr, nullptr, in.c_str(), nullptr, 0));
  std::vector<uint8_t> named;
  ASSERT_TRUE(readWholeFile(dir.file("out.sti"), named));
  EXPECT_EQ(side, named);
  // Mode 2: handed over, same bytes again.
  test::LoadedFile l = load(in, false);
  ASSERT_TRUE(l.image);
  EXPECT_EQ(side, std::vector<uint8_t>(l.image.get(), l.image.get() + l.size));
  // An output file that cannot be created.
  EXPECT_EQ(-3, ReadTxt(dir.file("no/such/folder.sti").c_str(), nullptr, nullptr, in.c_str(), nullptr, 0));
}

// Headers of pictures of 6000 x 6000 pixels, more stitches than a pattern may hold (of patterns of more rows
// than their format holds), padded out by the loader's test to files of several megabytes.
Bytes tooLargeHeader(const std::string& extension) {
  Bytes b;
  // be32 appends big-endian 4-byte values as PNG wants; le appends n little-endian bytes for BMP
  // and GIF.
  auto be32 = [&](uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto le = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  if (extension == "png") {
    b = {137, 80, 78, 71, 13, 10, 26, 10};
    be32(13);
    for (char c : std::string("IHDR")) b.push_back(static_cast<uint8_t>(c));
    be32(6000);
    be32(6000);
    // Bit depth 8 and colour type 2 make a truecolour PNG, with no compression, filter or
    // interlace method.
    b.insert(b.end(), {8, 2, 0, 0, 0});
    be32(0);  // the checksum is not looked at before the size
  } else if (extension == "bmp") {
    b = {'B', 'M'};
    // In order: file size, reserved, pixel offset 54, info header size 40, width, height, 1 plane,
    // 24 bits, no compression; resizing to 54 zero-fills the rest of the header.
    le(0, 4), le(0, 4), le(54, 4), le(40, 4), le(6000, 4), le(6000, 4), le(1, 2), le(24, 2), le(0, 4);
    b.resize(54);
  } else if (extension == "pcx") {
    // PCX header: marker 10, version 5, run-length encoding, 8 bits; xmin and ymin stay 0, so each
    // side spans xmax−xmin+1 = 6001 pixels.
    b.assign(128, 0);
    b[0] = 10, b[1] = 5, b[2] = 1, b[3] = 8;
    b[8] = 6000 & 0xFF, b[9] = 6000 >> 8, b[10] = 6000 & 0xFF, b[11] = 6000 >> 8;  // xmax, ymax: 6000
    // One plane with 6001 bytes per line, to match the width.
    b[65] = 1, b[66] = 6001 & 0xFF, b[67] = 6001 >> 8;
  } else if (extension == "ppm") {
    const std::string text = "P6\n# a comment\n6000 6000\n255\n";
    b.assign(text.begin(), text.end());
  } else if (extension == "pat" || extension == "stp") {
    b.assign(400, 0);
    const std::string magic = extension == "pat" ? "D4C" : "D7c";
    std::copy(magic.begin(), magic.end(), b.begin());
    const std::size_t rowsAt = extension == "pat" ? 316 : 5;
    // The row count is written little-endian at the offset the test uses for each format.
    b[rowsAt] = 6000 & 0xFF, b[rowsAt + 1] = 6000 >> 8;  // more rows than the format holds
  } else if (extension == "gif") {
    const std::string text = "GIF89a";
    b.assign(text.begin(), text.end());
    // Logical screen of 6000 by 6000 with flags 0, so no global colour table follows, then
    // background and aspect bytes.
    le(6000, 2), le(6000, 2), b.insert(b.end(), {0, 0, 0});  // screen without colour table
    b.push_back(0x2C), le(0, 2), le(0, 2), le(6000, 2), le(6000, 2), b.push_back(0);  // the first frame
    b.push_back(8);                                                                   // its code size
  }
  return b;
}

// For each format the head check, which sees only the first kHeadBytes and the file's full size,
// the whole-file reader and the loader must all refuse with the same words.
TEST(Loader, PictureTooLargeIsRefusedFromItsHeadAsTheReaderRefusesIt) {
  test::ScratchDir dir;
  for (const std::string extension : {"png", "bmp", "pcx", "ppm", "gif", "pat", "stp"}) {
    Bytes file = tooLargeHeader(extension);
    // 4 MiB in all, so any reader that read the body instead of refusing from the header would
    // have it to read.
    file.resize(4 << 20);  // the rest of the file: never read
    const std::string path = dir.file("big." + extension);
    ASSERT_TRUE(writeWholeFile(path, file.data(), file.size()));
    const PatternReader reader = findPatternReader(extension);
    ASSERT_TRUE(reader.checkHead) << extension;
    const Status head = reader.checkHead(std::span<const uint8_t>(file.data(), kHeadBytes), file.size());
    Bytes copy = file;
    const Result<StiImage> read =
        reader.read ? reader.read(file, ReaderContext{}) : reader.readInPlace(copy, ReaderContext{});
    const Result<StiImage> loaded = loadPatternFile(path, false);
    ASSERT_FALSE(head) << extension;
    ASSERT_FALSE(read) << extension;
    ASSERT_FALSE(loaded) << extension;
    EXPECT_EQ(head.error().code, ErrorCode::tooLarge) << extension;
    EXPECT_EQ(head.error().reason, read.error().reason) << extension;
    EXPECT_EQ(loaded.error().reason, read.error().reason) << extension;
  }
}

// A head check that runs out of bytes before the size must pass rather than guess; the full PNM
// reader still finds 6000 by 6000 and refuses it as too large.
TEST(Loader, HeadThatEndsWithinTheHeaderTellsNothing) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"a comment past the head", "P6\n#" + std::string(5000, 'c') + "\n6000 6000\n255\n"},
      {"a number cut by the head's end", "P6" + std::string(kHeadBytes - 4, ' ') + "6000 6000 255\n"},
  };
  for (const Case& c : cases) {
    Bytes file(c.text.begin(), c.text.end());
    file.resize(1 << 20);
    EXPECT_TRUE(checkPnmHead(std::span<const uint8_t>(file.data(), kHeadBytes), file.size())) << c.what;
    const Result<StiImage> read = readPnm(file, ReaderContext{});
    ASSERT_FALSE(read) << c.what;
    EXPECT_EQ(read.error().code, ErrorCode::tooLarge) << c.what;
  }
  // A GIF whose first frame lies beyond the head: the head cannot tell.
  Bytes gif = tooLargeHeader("gif");
  // The first 13 bytes are the GIF signature and the logical screen; 40 comment blocks of 3 + 255
  // + 1 = 259 bytes each, 10360 in all, go between them and the first frame.
  Bytes far(gif.begin(), gif.begin() + 13);
  for (int i = 0; i < 40; ++i) {  // comment extensions of 255 bytes
    far.insert(far.end(), {0x21, 0xFE, 255});
    far.insert(far.end(), 255, 'c');
    far.push_back(0);
  }
  far.insert(far.end(), gif.begin() + 13, gif.end());
  far.resize(1 << 20);
  // The head check passes for want of the frame's size, and only the full reader refuses.
  EXPECT_TRUE(checkGifHead(std::span<const uint8_t>(far.data(), kHeadBytes), far.size()));
  EXPECT_FALSE(readGif(far, ReaderContext{}));
}

}  // namespace
}  // namespace purlgate
