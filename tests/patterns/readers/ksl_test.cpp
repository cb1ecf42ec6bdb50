// SPDX-License-Identifier: GPL-3.0-or-later
#include "patterns/readers/ksl.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "patterns/loader.h"
#include "patterns/reader_io.h"
#include "patterns/sti_image.h"
#include "patterns/text_palette.h"
#include "platform/paths.h"
#include "test_support.h"

namespace purlgate {
namespace {

using Bytes = std::vector<uint8_t>;

// Describes one directory entry to write. With the default offset, the entry's data is appended
// and its offset points at it. An explicit offset writes no data at all, so the entry can point
// anywhere.
struct Pattern {
  std::string name;
  uint16_t bytesPerRow, rows, stitches;
  uint32_t flags;
  Bytes data;           // rows of bytesPerRow bytes, bottom first
  int64_t offset = -1;  // -1: right after the previous pattern
};

// Both writers store values low byte first. put32 writes the low half before the high half.
void put16(Bytes& b, std::size_t at, uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
void put32(Bytes& b, std::size_t at, uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

// Writes a header of kKslDataStart zero bytes with the magic "KSL5" and the entry count at 172.
// The count defaults to the number of patterns but can claim more. Entries take 52 bytes each from
// 196, holding the name at +1 (at most 32 bytes), bytes per row at +34, rows at +36, stitches at
// +38, offset at +40 and flags at +44.
Bytes kslFile(const std::vector<Pattern>& patterns, uint32_t count = ~0u) {
  Bytes b(kKslDataStart, 0);
  std::memcpy(b.data(), "KSL5", 4);
  put32(b, 172, count == ~0u ? static_cast<uint32_t>(patterns.size()) : count);
  uint32_t next = 0;
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    const Pattern& p = patterns[i];
    const std::size_t at = 196 + 52 * i;
    std::memcpy(b.data() + at + 1, p.name.data(), std::min<std::size_t>(p.name.size(), 32));
    put16(b, at + 34, p.bytesPerRow);
    put16(b, at + 36, p.rows);
    put16(b, at + 38, p.stitches);
    // Offsets count from the start of the data area. For example, rose's six bytes get offset 0,
    // and a pattern appended after it gets offset 6.
    const uint32_t offset = p.offset < 0 ? next : static_cast<uint32_t>(p.offset);
    put32(b, at + 40, offset);
    put32(b, at + 44, p.flags);
    if (p.offset < 0) {
      b.insert(b.end(), p.data.begin(), p.data.end());
      next += static_cast<uint32_t>(p.data.size());
    }
  }
  return b;
}

// Describes 2 bytes per row, 3 rows and 3 stitches with flags 1. Its six data bytes are stored
// bottom row first.
Pattern rose() {
  return {"ROSE.KSW", 2, 3, 3, 1, {0x12, 0x30, 0x45, 0x60, 0x78, 0x90}};
}

// The table fields are: the name cut or padded to 20, stitches and rows right-aligned in 3
// characters, the type name, and the index. A stitch count of 0 is shown as twice the bytes per
// row, so TWELVE with 12 bytes shows 24 and A_NAME with 1 byte shows 2.
TEST(KslLibrary, TableTexts) {
  const std::vector<Pattern> patterns = {
      rose(),
      {"A_NAME_LONGER_THAN_TWENTY.KSW", 1, 1, 0, 0x300, {0x11}},
      {"TWELVE.KSW", 12, 1, 0, 0, Bytes(12, 0x22)},
      {"ODD.KSW", 1, 1, 2, 1u << 18, {0x33}},
  };
  KslLibrary lib;
  ASSERT_EQ(0, parseKslLibrary(kslFile(patterns), lib));
  ASSERT_EQ(4u, lib.entries.size());
  const std::vector<std::vector<std::string>> want = {
      {"ROSE.KSW            ", "  3", "  3", "Fair Isle", "0"},
      {"A_NAME_LONGER_THAN_T", "  2", "  1", "Weaving", "1"},
      {"TWELVE.KSW          ", " 24", "  1", " ", "2"},
      {"ODD.KSW             ", "  2", "  1", "Not defined", "3"},
  };
  for (int r = 0; r < 4; ++r) EXPECT_EQ(want[r], kslTableFields(lib.entries[r])) << r;
}

TEST(KslLibrary, TypeNames) {
  const struct {
    uint32_t flags;
    const char* name;
  } cases[] = {
      {0, " "},
      {1, "Fair Isle"},
      {0x300, "Weaving"},
      {1u << 3, "??? 0x08"},
      {1u << 17, "Intarsia"},
      {1u << 18, "Not defined"},
      {0x80000000u, "Not defined"},
      {(1u << 31) | (1u << 13), "4 Color Jacquard"},
  };
  for (const auto& k : cases) EXPECT_STREQ(k.name, KslTypeName(k.flags)) << k.flags;
}

// BEYOND needs 4 x 4 = 16 bytes at offset 0, but only rose's 6 bytes are stored. HUGE asks for
// 0xFFFF x 0xFFFF bytes, and FAR points at offset 0xFFFFFFFF. Only rose is kept, and it keeps its
// directory index of 1.
TEST(KslLibrary, DamagedEntriesAreNotListed) {
  Pattern beyond = {"BEYOND.KSW", 4, 4, 8, 1, {}, 0};
  Pattern huge = {"HUGE.KSW", 0xFFFF, 0xFFFF, 0, 1, {}, 0};
  Pattern farOffset = {"FAR.KSW", 1, 1, 2, 1, {}, 0xFFFFFFFFu};
  KslLibrary lib;
  ASSERT_EQ(0, parseKslLibrary(kslFile({beyond, rose(), huge, farOffset}), lib));
  ASSERT_EQ(1u, lib.entries.size());
  EXPECT_EQ(1, lib.entries[0].index);
  EXPECT_EQ("ROSE.KSW", lib.entries[0].name);

  // A count beyond the directory lists at most 1000 entries.
  Bytes b = kslFile({}, 5000);
  ASSERT_EQ(0, parseKslLibrary(b, lib));
  EXPECT_EQ(1000u, lib.entries.size());  // empty entries: 0 rows lie inside any file
}

TEST(KslLibrary, OversizedPictureIsNotBuilt) {
  // No row bytes, so the entry is listed, but its picture would take 19 MB of padding.
  KslLibrary lib;
  // With 0 bytes per row, the entry needs no data and is listed. makeKslBmp must still refuse it
  // with kKslErrEntry and leave the output empty.
  ASSERT_EQ(0, parseKslLibrary(kslFile({{"WIDE.KSW", 0, 600, 65535, 1, {}}}), lib));
  ASSERT_EQ(1u, lib.entries.size());
  Bytes bmp;
  EXPECT_EQ(kKslErrEntry, makeKslBmp(lib, lib.entries[0], bmp));
  EXPECT_TRUE(bmp.empty());
}

TEST(KslLibrary, RefusesNonLibraries) {
  KslLibrary lib;
  Bytes b = kslFile({rose()});
  // One byte short of the data area gives kKslErrShort. The two-byte file gives kKslErrMagic
  // rather than the short error, so the magic is judged before the length.
  b.resize(kKslDataStart - 1);
  EXPECT_EQ(kKslErrShort, parseKslLibrary(b, lib));
  b = kslFile({rose()});
  b[3] = '4';
  EXPECT_EQ(kKslErrMagic, parseKslLibrary(b, lib));
  EXPECT_EQ(kKslErrMagic, parseKslLibrary(Bytes{'K', 'S'}, lib));
  EXPECT_EQ(kKslErrOpen, readKslLibrary("/nonexistent/lib.ksl", lib));
}

// The bitmap has a 118-byte header: the 14-byte file header, the 40-byte info header and 16
// four-byte palette entries. It uses 1 plane at 4 bits per pixel, and each row is padded to a
// multiple of 4 bytes.
TEST(KslLibrary, BitmapOfAPattern) {
  const std::vector<Pattern> patterns = {
      rose(), {"WIDE.KSW", 1, 2, 6, 1, {0xAB, 0xCD}}, {"TWELVE.KSW", 12, 1, 0, 0, Bytes(12, 0x5A)}};
  KslLibrary lib;
  ASSERT_EQ(0, parseKslLibrary(kslFile(patterns), lib));
  struct Case {
    int index;
    uint32_t width, height;
    std::vector<Bytes> rows;  // bitmap rows, bottom first, padded
  };
  const Case cases[] = {
      {0, 3, 3, {{0x12, 0x30, 0, 0}, {0x45, 0x60, 0, 0}, {0x78, 0x90, 0, 0}}},
      {1, 6, 2, {{0xAB, 0, 0, 0}, {0xCD, 0, 0, 0}}},  // library rows shorter than the picture's
      {2, 24, 1, {Bytes(12, 0x5A)}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.index);
    Bytes bmp;
    ASSERT_EQ(0, makeKslBmp(lib, *findKslEntry(lib, k.index), bmp));
    const std::size_t rowLength = k.rows[0].size();
    // For rose, this gives 118 + 4 x 3 = 130 bytes.
    ASSERT_EQ(118 + rowLength * k.height, bmp.size());
    auto u32 = [&](std::size_t at) {
      return bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | uint32_t(bmp[at + 3]) << 24;
    };
    EXPECT_EQ('B', bmp[0]);
    EXPECT_EQ('M', bmp[1]);
    EXPECT_EQ(bmp.size(), u32(2));
    // These check the pixel data offset (118) and the info header size (40).
    EXPECT_EQ(118u, u32(10));
    EXPECT_EQ(40u, u32(14));
    EXPECT_EQ(k.width, u32(18));
    EXPECT_EQ(k.height, u32(22));
    EXPECT_EQ(1, bmp[26]);
    EXPECT_EQ(4, bmp[28]);
    for (int i = 0; i < 16; ++i) {
      // The palette comes from kShiftedTextPalette in blue, green, red order with a zero fourth
      // byte.
      EXPECT_EQ(kShiftedTextPalette[i].blue, bmp[54 + 4 * i]);
      EXPECT_EQ(kShiftedTextPalette[i].red, bmp[56 + 4 * i]);
      EXPECT_EQ(0, bmp[57 + 4 * i]);
    }
    for (std::size_t r = 0; r < k.rows.size(); ++r)
      EXPECT_EQ(k.rows[r], Bytes(bmp.begin() + 118 + r * rowLength, bmp.begin() + 118 + (r + 1) * rowLength))
          << r;
  }
}

TEST(KslLibrary, TemporaryNameStaysInTheFolder) {
  const struct {
    const char* library;
    const char* pattern;
    const char* want;
  } cases[] = {
      {"/home/u/lib.ksl", "ROSE.KSW", "lib_ROSE.bmp"},
      {"/home/u/lib.ksl", "ROSE.KSW            ", "lib_ROSE.bmp"},  // as the table pads it
      {"/home/u/my.lib.ksl", "A.B.KSW", "my.lib_A.B.bmp"},
      {"lib.ksl", "NODOT", "lib_NODOT.bmp"},
      {"/home/u.x/lib", "ROSE.KSW", "lib_ROSE.bmp"},
      {"/home/u/lib.ksl", "../../etc/passwd.KSW", "lib_.._.._etc_passwd.bmp"},
      {"/home/u/lib.ksl", "/abs/name", "lib__abs_name.bmp"},
      {"/home/u/lib.ksl", "..", "lib_..bmp"},
      {"/home/u/lib.ksl", "a\\b\tc.x", "lib_a_b_c.bmp"},
      {"/home/u/lib.ksl", "", "lib_.bmp"},
  };
  for (const auto& k : cases) {
    // The name is built from the library name without its last extension, then "_", then the
    // pattern name with trailing spaces trimmed and its extension dropped, then ".bmp". Slashes,
    // backslashes and tabs become "_". A dot in a folder name is not read as an extension, and
    // ".." becomes "lib_." plus ".bmp".
    const std::string name = kslTempFileName(k.library, k.pattern);
    EXPECT_EQ(k.want, name) << k.pattern;
    // A name with no '/' and no leading ".." cannot point outside the folder.
    EXPECT_EQ(std::string::npos, name.find('/'));
    EXPECT_NE(0u, name.find(".."));
  }
}

class SelectKsl : public ::testing::Test {
 protected:
  void SetUp() override {
    // Builds a library in a fresh temporary folder holding TULIP at index 0 and ROSE at index 1.
    char pattern[] = "/tmp/purlgate-ksl-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir_ = pattern;
    library_ = dir_ + "/lib.ksl";
    const Bytes b = kslFile({{"TULIP.KSW", 1, 1, 2, 1, {0x21}}, rose()});
    ASSERT_TRUE(writeWholeFile(library_, b.data(), b.size()));
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string dir_, library_;
};

// A chooser that answers `answer`, with the row `row` of the list when it chooses, and notes the names
// the list showed.
struct Chooser {
  KslChoice::Answer answer;
  int row;
  std::vector<std::string> seen;
  // The returned lambda captures this, so the Chooser must outlive the call, and seen fills up
  // through it. The chosen name is the padded table text, and the index is parsed from the fifth
  // field.
  KslChooser operator()() {
    return [this](const KslLibrary& lib) {
      KslChoice choice;
      choice.answer = answer;
      for (const KslEntry& e : lib.entries) seen.push_back(kslTableFields(e)[0]);
      if (answer == KslChoice::Answer::chosen) {
        const std::vector<std::string> fields = kslTableFields(lib.entries.at(static_cast<std::size_t>(row)));
        choice.name = fields[0];
        choice.index = std::stoi(fields[4]);
      }
      return choice;
    };
  }
};
constexpr KslChoice::Answer kChosen = KslChoice::Answer::chosen;

TEST_F(SelectKsl, ChosenPatternBecomesATemporaryBitmap) {
  std::string path = library_;
  Chooser choice{kChosen, 1, {}};
  // On success the path is replaced by the temporary bitmap's path, and the file's bytes must
  // equal makeKslBmp's output.
  ASSERT_EQ(0, SelectKslPattern(path, choice()));
  EXPECT_EQ((std::vector<std::string>{"TULIP.KSW           ", "ROSE.KSW            "}), choice.seen);
  EXPECT_EQ(tempFolder() + "/lib_ROSE.bmp", path);
  Bytes written, expected;
  ASSERT_TRUE(readWholeFile(path, written));
  KslLibrary lib;
  ASSERT_EQ(0, readKslLibrary(library_, lib));
  ASSERT_EQ(0, makeKslBmp(lib, *findKslEntry(lib, 1), expected));
  EXPECT_EQ(expected, written);
  // The bitmap reader gives back the library's colour numbers, bottom row first.
  const test::LoadedFile r = test::loadFile(path.c_str());
  const uint8_t* image = r.p();
  ASSERT_TRUE(image);
  // Rose's bytes 0x12 0x30 hold the nibbles 1, 2, 3, 0. Only 3 stitches are used, so the row reads
  // 1, 2, 3, and the next rows read 4, 5, 6 and 7, 8, 9.
  EXPECT_EQ(Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9}), Bytes(stiStitchData(image), stiStitchData(image) + 9));
  std::remove(path.c_str());
}

TEST_F(SelectKsl, CancelAndNoChoice) {
  std::string path = library_;
  Chooser cancel{KslChoice::Answer::cancelled, 0, {}};
  // A cancelled answer and a null chooser both give kKslErrCancelled. An answer of nothing returns
  // 0. In every case the path is left as it was.
  EXPECT_EQ(kKslErrCancelled, SelectKslPattern(path, cancel()));
  EXPECT_EQ(library_, path);
  EXPECT_EQ(kKslErrCancelled, SelectKslPattern(path, nullptr));

  Chooser none{KslChoice::Answer::nothing, 0, {}};
  EXPECT_EQ(0, SelectKslPattern(path, none()));
  EXPECT_EQ(library_, path);
}

TEST_F(SelectKsl, FailuresBeforeTheDialog) {
  Bytes b;
  ASSERT_TRUE(readWholeFile(library_, b));
  b.resize(kKslDataStart - 1);
  ASSERT_TRUE(writeWholeFile(library_, b.data(), b.size()));
  std::string path = library_;
  Chooser never{kChosen, 0, {}};
  // A short or missing library fails before the chooser runs, so seen stays empty and the path
  // keeps its value.
  EXPECT_EQ(kKslErrShort, SelectKslPattern(path, never()));
  EXPECT_TRUE(never.seen.empty());
  path = dir_ + "/missing.ksl";
  EXPECT_EQ(kKslErrOpen, SelectKslPattern(path, never()));
  EXPECT_EQ(dir_ + "/missing.ksl", path);
}

std::string runCli(const std::string& args, int& status) {
  // Standard error is merged so that failure messages are captured too. If popen fails, the status
  // is -1 and the output is empty.
  const std::string command = std::string(PURLGATE_CLI) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[512];
  while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
  status = pipe ? pclose(pipe) : -1;
  return out;
}

TEST_F(SelectKsl, CommandLineListsAndExtracts) {
  int status = 0;
  // Each listed line holds the index, the name padded to 20, the stitches, the rows and the type
  // name.
  EXPECT_EQ("0  TULIP.KSW               2    1  Fair Isle\n1  ROSE.KSW                3    3  Fair Isle\n",
            runCli("ksl '" + library_ + "'", status));
  EXPECT_EQ(0, status);

  const std::string out = dir_ + "/rose.bmp";
  EXPECT_EQ("", runCli("ksl '" + library_ + "' --extract 1 '" + out + "'", status));
  EXPECT_EQ(0, status);
  Bytes written, expected;
  ASSERT_TRUE(readWholeFile(out, written));
  KslLibrary lib;
  ASSERT_EQ(0, readKslLibrary(library_, lib));
  ASSERT_EQ(0, makeKslBmp(lib, *findKslEntry(lib, 1), expected));
  EXPECT_EQ(expected, written);

  // Entry 7 does not exist, so extraction must fail with a message naming the library. A missing
  // library must report that it cannot open the file.
  const std::string failed = runCli("ksl '" + library_ + "' --extract 7 '" + out + "'", status);
  EXPECT_NE(0, status);
  EXPECT_NE(std::string::npos, failed.find(library_)) << failed;
  const std::string missing = runCli("ksl '" + dir_ + "/none.ksl'", status);
  EXPECT_NE(0, status);
  EXPECT_NE(std::string::npos, missing.find("none.ksl: cannot open the file")) << missing;
}

TEST(KslLibrary, ExampleLists) {
  KslLibrary lib;
  // The shipped example library must parse and list at least two patterns.
  ASSERT_EQ(0, readKslLibrary(PURLGATE_SOURCE_DIR "/examples/garden.ksl", lib));
  EXPECT_GE(lib.entries.size(), 2u);
}

}  // namespace
}  // namespace purlgate
