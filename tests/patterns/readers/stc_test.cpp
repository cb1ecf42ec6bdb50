// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"
#include "patterns/sti_image.h"
#include "platform/messages.h"

namespace purlgate {
namespace {

using Bytes = std::vector<uint8_t>;

// One 24-byte table record as StcFile::bytes lays it out: two zero bytes, grey at 2, mode at 3,
// eight dither bytes at 4, then the three 16-bit first components at 12 and the three second
// components at 18.
struct TableEntry {
  uint8_t grey = 0, mode = 0;
  uint8_t dither[8] = {};
  uint16_t first[3] = {}, second[3] = {};  // red, green, blue
};

// One pattern, written in either byte order: header, grid (top row first, numbers from 1), table.
struct StcFile {
  uint16_t rows = 0, width = 0;
  std::vector<Bytes> grid;  // file rows, top first
  std::vector<TableEntry> table;
  uint32_t version = 1;

  // Builds a 102-byte header with the magic of the chosen order, then the grid at 102, then eight
  // zero bytes and the records. For colourFile (2 rows of 3), the table offset is 108, its length
  // is 8 + 72 = 80, and the file is 188 bytes long.
  Bytes bytes(bool bigEndian) const {
    Bytes out(102, 0);
    std::memcpy(out.data(), bigEndian ? "GridPane" : "dirGenaP", 8);
    // Byte i of v goes to at+i in little-endian order, or to at+n-1-i in big-endian order.
    auto put = [&](std::size_t at, uint32_t v, int n) {
      for (int i = 0; i < n; ++i) out[at + (bigEndian ? n - 1 - i : i)] = (v >> (8 * i)) & 0xFF;
    };
    // The table offset assumes the grid holds exactly rows rows of width bytes; a grid of any
    // other shape would put the table where the header does not point.
    const uint32_t gridAt = 102, tableAt = gridAt + rows * width;
    put(8, version, 4);
    put(16, gridAt, 4);
    put(24, tableAt, 4);
    put(28, static_cast<uint32_t>(8 + 24 * table.size()), 4);
    put(72, width, 2);
    put(74, rows, 2);
    for (const Bytes& row : grid) out.insert(out.end(), row.begin(), row.end());
    // These eight zero bytes come before the records and are counted in the length written at 28.
    out.resize(out.size() + 8, 0);
    for (const TableEntry& e : table) {
      Bytes b(24, 0);
      b[2] = e.grey;
      b[3] = e.mode;
      std::memcpy(b.data() + 4, e.dither, 8);
      for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < 2; ++i) {
          // Each component is stored as two bytes in the file's byte order.
          const int at = bigEndian ? 1 - i : i;
          b[12 + 2 * c + at] = (e.first[c] >> (8 * i)) & 0xFF;
          b[18 + 2 * c + at] = (e.second[c] >> (8 * i)) & 0xFF;
        }
      }
      out.insert(out.end(), b.begin(), b.end());
    }
    return out;
  }
};

struct Loaded {
  int rc = 0;
  StiPtr image;
  uint32_t size = 0;
  const uint8_t* p() const { return image.get(); }
  // Row 0 is the bottom row of the picture, which is the last row of the file.
  uint8_t stitch(int r, int s) const { return stiStitchData(p())[r * stiStitches(p()) + s]; }
  const uint8_t* entry(int i) const { return stiPaletteEntry(p(), i); }
};

// Big-endian files also load under the default name, as the colour test shows, so the name does
// not choose the byte order.
Loaded load(Bytes bytes, const char* path = "x.stc") {
  Loaded out;
  uint8_t* image = nullptr;
  out.rc = ReadStc(nullptr, &image, &out.size, path, bytes.data(), static_cast<uint32_t>(bytes.size()));
  out.image.reset(image);
  return out;
}

// Collects the messages shown while it lives.
struct MessageCatcher {
  std::vector<std::string> shown;
  MessageHook previous;
  // Every message is recorded as caption|text|ok or other, and answered with ok; the previous hook
  // is kept so that the destructor can put it back.
  MessageCatcher() {
    previous = setMessageHook([this](const std::string& caption, const std::string& text, MessageButtons b) {
      shown.push_back(caption + "|" + text + (b == MessageButtons::ok ? "|ok" : "|other"));
      return kAnswerOk;
    });
  }
  ~MessageCatcher() { setMessageHook(previous); }
};

StcFile colourFile() {
  StcFile f;
  f.rows = 2;
  f.width = 3;
  f.grid = {{1, 2, 2}, {3, 3, 3}};  // top row, then the bottom row
  // Mode 128 with no dither bits selects the second colour, whose high bytes F1, 10 and 30 become
  // red, green and blue.
  TableEntry red;
  red.mode = 128;
  red.second[0] = 0xF1E2;
  red.second[1] = 0x1020;
  red.second[2] = 0x3040;
  f.table = {TableEntry{}, red, TableEntry{}};
  f.table[0].mode = 5;  // standard colour 1, white
  f.table[2].grey = 1;
  std::memset(f.table[2].dither, 0x03, 8);  // 16 set bits
  return f;
}

TEST(StcReader, ByteOrderTwinsGiveTheSameImage) {
  const StcFile f = colourFile();
  Loaded le = load(f.bytes(false));
  Loaded be = load(f.bytes(true), "x.sbr");
  ASSERT_TRUE(le.image);
  ASSERT_TRUE(be.image);
  ASSERT_EQ(le.size, be.size);
  // The twins must agree in every byte of the image and in the return code.
  EXPECT_EQ(0, std::memcmp(le.p(), be.p(), le.size));
  EXPECT_EQ(le.rc, be.rc);

  // Lowercase and mixed-case magic are the same format.
  Bytes lower = f.bytes(false);
  std::memcpy(lower.data(), "DIRGENAP", 8);
  EXPECT_TRUE(load(lower).image);
}

TEST(StcReader, ColourPatternRowsPaletteAndStatistics) {
  Loaded l = load(colourFile().bytes(true));
  ASSERT_TRUE(l.image);
  // File rows come top first; numbers lose one.
  EXPECT_EQ(2, l.stitch(0, 0));
  // The bottom row, file numbers 3 3 3, becomes entry 2; the top row, 1 2 2, becomes 0 1 1.
  EXPECT_EQ(0, l.stitch(1, 0));
  EXPECT_EQ(1, l.stitch(1, 2));
  // Entry 1: the selected second colour, the high byte of each component.
  EXPECT_EQ(0x30, l.entry(1)[0]);
  EXPECT_EQ(0x10, l.entry(1)[1]);
  EXPECT_EQ(0xF1, l.entry(1)[2]);
  // Entry 2: grey from 16 dither bits.
  EXPECT_EQ(188, l.entry(2)[0]);
  EXPECT_EQ(188, l.entry(2)[2]);
  // The statistics pass with "rows more": value 2 has more stitches than value 0 but no more rows, so
  // value 0 stays the background.
  EXPECT_EQ(2, l.rc);
  EXPECT_EQ(2, l.p()[kStiColourCount]);
  EXPECT_EQ(0, l.p()[kStiFlags]);
  EXPECT_EQ(0, l.p()[kStiBackground]);
  EXPECT_EQ(kEntryUsed | kEntryBackground, l.entry(0)[3]);
  EXPECT_EQ(kEntryUsed, l.entry(2)[3]);
  // Entry 255 is filled with green 255 although the grid never uses it.
  EXPECT_EQ(255, l.entry(255)[1]);
}

TEST(StcReader, ColourSources) {
  struct Case {
    const char* name;
    uint8_t mode, grey, ditherByte;  // ditherByte repeated over the 8 bytes
    uint8_t red, green, blue;
  } cases[] = {
      {"few bits, standard (mode/8 + 1) mod 8", 5, 0, 0x00, 255, 255, 255},
      {"few bits, standard wraps", 56, 0, 0x00, 0, 0, 0},
      {"many bits, standard mode mod 8", 134, 0, 0x1F, 224, 8, 6},
      {"few bits, bit 128 selects the second colour", 0x80, 0, 0x01, 0xAA, 0xBB, 0xCC},
      {"many bits, bit 64 selects the first colour", 0x40, 0, 0xFF, 0x11, 0x22, 0x33},
      {"many bits, bit 128 alone is no selection", 0x83, 0, 0xFF, 2, 171, 234},
      {"grey wins over a selected colour", 0x40, 7, 0xFF, 252, 252, 252},
      {"grey from no bits", 0, 1, 0x00, 252, 252, 252},
  };
  for (const Case& c : cases) {
    StcFile f;
    f.rows = 1;
    f.width = 2;
    f.grid = {{1, 2}};
    TableEntry e;
    e.mode = c.mode;
    e.grey = c.grey;
    // The repeated byte sets the number of dither bits: 0x01 gives 8, 0x1F gives 40, and 0xFF
    // gives 64.
    std::memset(e.dither, c.ditherByte, 8);
    // Only the high bytes (11/22/33 and AA/BB/CC) should reach the palette; the low bytes differ
    // so that a read of the wrong byte shows.
    const uint16_t first[3] = {0x1101, 0x2202, 0x3303}, second[3] = {0xAA0A, 0xBB0B, 0xCC0C};
    std::memcpy(e.first, first, sizeof first);
    std::memcpy(e.second, second, sizeof second);
    f.table = {e};
    // Each case is checked in both byte orders, and only entry 0 is checked.
    for (bool big : {false, true}) {
      Loaded l = load(f.bytes(big));
      SCOPED_TRACE(testing::Message() << c.name << (big ? " (big-endian)" : ""));
      ASSERT_TRUE(l.image);
      EXPECT_EQ(c.blue, l.entry(0)[0]);
      EXPECT_EQ(c.green, l.entry(0)[1]);
      EXPECT_EQ(c.red, l.entry(0)[2]);
    }
  }
}

TEST(StcReader, LaceDetection) {
  struct Case {
    const char* name;
    std::vector<Bytes> grid;  // top row first
    bool lace;
    uint8_t background;
  } cases[] = {
      {"242 and 243 only", {{243, 242}, {242, 243}}, true, 34},
      {"all eight lace numbers", {{241, 242, 243, 244}, {245, 246, 247, 248}}, true, 33},
      {"first plain stitch from the bottom row", {{241, 245}, {245, 242}}, true, 34},
      {"no plain stitch keeps background 255", {{244, 245}}, true, 255},
      {"one colour among lace numbers", {{242, 2}, {243, 244}}, false, 0},
  };
  // The grids hold only 241 to 248, except in the last case, where one plain number, 2, clears the
  // lace flag.
  for (const Case& c : cases) {
    StcFile f;
    f.rows = static_cast<uint16_t>(c.grid.size());
    f.width = static_cast<uint16_t>(c.grid[0].size());
    f.grid = c.grid;
    f.table = {TableEntry{}, TableEntry{}};
    Loaded l = load(f.bytes(false));
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(l.image);
    EXPECT_EQ(c.lace ? kStiLace : 0, l.p()[kStiFlags]);
    if (!c.lace) continue;
    // A lace image returns 0 and counts no colours, unlike the colour pattern, which returns 2.
    EXPECT_EQ(0, l.rc);
    EXPECT_EQ(0, l.p()[kStiColourCount]);
    EXPECT_EQ(c.background, l.p()[kStiBackground]);
    if (c.background != 255) {
      // The background entry is flagged used and background, and has green 255.
      EXPECT_EQ(kEntryUsed | kEntryBackground, l.entry(c.background)[3]);
      EXPECT_EQ(255, l.entry(c.background)[1]);
    }
  }
  // The stitch codes: 241..248 (240..247 once the one is off) become 33..47; the top file row is row 1.
  StcFile f;
  f.rows = 2;
  f.width = 4;
  f.grid = {{241, 242, 243, 244}, {245, 246, 247, 248}};
  Loaded l = load(f.bytes(true));
  ASSERT_TRUE(l.image);
  // want lists rows bottom first, so want[0] comes from the file row 245 to 248: 245→40, 246→41,
  // 247→42, 248→47.
  const uint8_t want[2][4] = {{40, 41, 42, 47}, {33, 34, 35, 39}};
  for (int r = 0; r < 2; ++r)
    for (int s = 0; s < 4; ++s) EXPECT_EQ(want[r][s], l.stitch(r, s)) << r << "," << s;
}

// The reader shows nothing itself: the reason travels with the failure.
TEST(StcReader, OtherVersionFailsWithItsReason) {
  // The catcher is set up before any read and checked at the end, so neither entry point may show
  // a message.
  MessageCatcher catcher;
  StcFile f = colourFile();
  f.version = 2;
  for (bool big : {false, true}) {
    const Bytes bytes = f.bytes(big);
    Loaded l = load(bytes);
    EXPECT_EQ(kErrFormat, l.rc);
    EXPECT_FALSE(l.image);
    // readStc reports the failure as a value, and its reason names the version that was found.
    const Result<StiImage> read = readStc(bytes, ReaderContext{});
    ASSERT_FALSE(read);
    EXPECT_EQ("this version of the STC format (2) is not supported", read.error().reason);
  }
  EXPECT_TRUE(catcher.shown.empty());
}

TEST(StcReader, RefusesWrongMagicAndDataBeyondTheFile) {
  MessageCatcher catcher;
  Bytes bad = colourFile().bytes(false);
  // Only the last byte of the magic differs.
  std::memcpy(bad.data(), "GridPanX", 8);
  EXPECT_EQ(kErrFormat, load(bad).rc);

  Bytes cutGrid = colourFile().bytes(false);
  // 105 bytes leave the 102-byte header and only three of the six grid bytes.
  cutGrid.resize(105);
  EXPECT_EQ(kErrFormat, load(cutGrid).rc);

  Bytes cutTable = colourFile().bytes(false);
  // One byte short of the last record.
  cutTable.resize(cutTable.size() - 1);
  Loaded l = load(cutTable);
  EXPECT_EQ(kErrFormat, l.rc);
  EXPECT_FALSE(l.image);

  Bytes shortHeader = colourFile().bytes(true);
  // 90 bytes are fewer than the 102-byte header, although width and rows at 72 to 75 are still
  // there.
  shortHeader.resize(90);
  EXPECT_EQ(kErrFormat, load(shortHeader).rc);
  EXPECT_TRUE(catcher.shown.empty());
}

}  // namespace
}  // namespace purlgate
