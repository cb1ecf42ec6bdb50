// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"
#include "patterns/sti_image.h"

namespace purlgate {
namespace {

using Bytes = std::vector<uint8_t>;

// A PAT file built field by field: header, coded grid, then either the older ending (a passed-over byte
// and nothing else) or the newer one (a block, the 254 byte and 72 colour records).
struct PatFile {
  Bytes header = Bytes(357, 0);
  Bytes grid;
  Bytes tail = {0};  // the byte after the grid that is passed over

  PatFile(uint16_t rows, uint16_t width, const char* magic = "D6C") {
    std::memcpy(header.data(), magic, 3);
    for (int i = 0; i < 128; ++i) header[3 + i] = 255;  // no pairs defined
    put16(314, width);
    put16(316, rows);
  }
  void put16(std::size_t at, uint16_t v) {
    header[at] = v & 0xFF;
    header[at + 1] = v >> 8;
  }
  // Every row the same single value, coded with runs.
  void fillRows(uint16_t rows, uint16_t width, uint8_t value) {
    for (int r = 0; r < rows; ++r) {
      for (int left = width; left > 0;) {
        const int n = left > 127 ? 127 : left;
        grid.push_back(static_cast<uint8_t>(128 + n));
        grid.push_back(value);
        left -= n;
      }
    }
  }
  // Newer ending: one block of type 1 with A = 2 and B = 1, then 254 and the records.
  std::size_t useRecords() {
    tail = {0, 1, 2, 'a', 'b', 1, 'c', 0, 0, 254};
    const std::size_t start = tail.size();
    tail.resize(start + 25 * 72, 0);
    return start;  // offset of record 0 inside tail
  }
  Bytes bytes() const {
    Bytes out = header;
    out.insert(out.end(), grid.begin(), grid.end());
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
  }
};

struct Loaded {
  int rc = 0;
  StiPtr image;
  uint32_t size = 0;
  const uint8_t* p() const { return image.get(); }
  uint8_t stitch(int r, int s) const { return stiStitchData(p())[r * stiStitches(p()) + s]; }
  int background16() const { return p()[kStiBackground] | (p()[kStiBackgroundOrigin] << 8); }
  const uint8_t* entry(int i) const { return stiPaletteEntry(p(), i); }
};

Loaded load(Bytes bytes) {
  Loaded out;
  uint8_t* image = nullptr;
  out.rc = ReadPat(nullptr, &image, &out.size, "x.pat", bytes.data(), static_cast<uint32_t>(bytes.size()));
  out.image.reset(image);
  return out;
}

TEST(PatReader, RefusesOtherMagicAndShortHeader) {
  PatFile good(1, 1);
  good.grid = {3};
  EXPECT_EQ(0, load(good.bytes()).rc);
  PatFile d4c(1, 1, "D4C");
  d4c.grid = {3};
  EXPECT_EQ(0, load(d4c.bytes()).rc);
  PatFile other(1, 1, "D5C");
  other.grid = {3};
  EXPECT_EQ(kErrFormat, load(other.bytes()).rc);
  Bytes shortHeader = good.bytes();
  shortHeader.resize(300);
  EXPECT_EQ(kErrFormat, load(shortHeader).rc);
}

TEST(PatReader, SizeLimits) {
  struct Case {
    uint16_t rows, width;
    int rc;
  } cases[] = {{800, 500, 0}, {801, 500, kErrTooLarge}, {800, 501, kErrTooLarge}, {0, 0, 0}};
  for (const Case& c : cases) {
    PatFile f(c.rows, c.width);
    if (c.rc == 0) f.fillRows(c.rows, c.width, 2);
    Loaded l = load(f.bytes());
    EXPECT_EQ(c.rc, l.rc) << c.rows << "x" << c.width;
    EXPECT_EQ(c.rc == 0, l.image != nullptr);
    if (l.image) {
      EXPECT_EQ(stiImageSize(c.rows, c.width), l.size);
    }
  }
}

TEST(PatReader, RunBytesAndRowOrder) {
  // Row 0 (first in the file): run 133,7 gives five 7s and the single byte 9 one more stitch.
  // Row 1: a run of 10 is cut at the row end, so the next byte starts row 2.
  PatFile f(3, 6);
  f.grid = {133, 7, 9, 138, 4, 1, 2, 3, 131, 5};
  Loaded l = load(f.bytes());
  ASSERT_TRUE(l.image);
  const uint8_t want[3][6] = {{7, 7, 7, 7, 7, 9}, {4, 4, 4, 4, 4, 4}, {1, 2, 3, 5, 5, 5}};
  for (int r = 0; r < 3; ++r)
    for (int s = 0; s < 6; ++s) EXPECT_EQ(want[r][s], l.stitch(r, s)) << r << "," << s;
}

TEST(PatReader, DamagedFilesAreRefused) {
  PatFile cut(2, 4);
  cut.grid = {132, 1, 130};  // second row ends inside a run
  cut.tail.clear();
  EXPECT_EQ(kErrFormat, load(cut.bytes()).rc);

  PatFile list(1, 1);
  list.grid = {1};
  list.tail = {0, 7, 5, 'a'};  // block says 5 bytes, file has 1
  Loaded l = load(list.bytes());
  EXPECT_EQ(kErrFormat, l.rc);
  EXPECT_FALSE(l.image);

  PatFile records(1, 1);
  records.grid = {1};
  records.useRecords();
  records.tail.resize(records.tail.size() - 25 * 10);
  EXPECT_EQ(kErrFormat, load(records.bytes()).rc);
}

TEST(PatReader, MethodAndColourCount) {
  // Row 0 holds values 1, 2, 3 (three colours), row 1 only 1.
  struct Case {
    uint8_t method, hint;
    bool newer;
    int count, result;
  } cases[] = {
      {15, 10, true, 3, 0},   // 15 counts as 0 and the hint below 60 gives the row maximum
      {15, 70, true, 15, 0},  // hint 60 or more keeps the method byte as count
      {14, 70, false, 3, 3},  // older colours: method 0 with more than two colours becomes the count
      {4, 0, true, 3, 3},     // method above the row maximum comes down to it
      {2, 0, true, 2, 2},     // method below stays
      {0, 10, false, 3, 3},  {0, 10, true, 3, 0},
      {0, 200, true, 0, 0},  // 200 is -56 as a signed byte, below 60
  };
  for (const Case& c : cases) {
    PatFile f(2, 3);
    f.grid = {1, 2, 3, 131, 1};
    f.header[346] = c.method;
    f.header[338] = c.hint;
    if (c.newer) f.useRecords();
    Loaded l = load(f.bytes());
    SCOPED_TRACE(testing::Message() << "method " << int(c.method) << " hint " << int(c.hint));
    ASSERT_TRUE(l.image);
    EXPECT_EQ(c.result, l.rc);
    if (c.hint == 200)
      EXPECT_EQ(3, l.p()[kStiColourCount]);
    else
      EXPECT_EQ(c.count, l.p()[kStiColourCount]);
  }
}

TEST(PatReader, OlderColoursMixPairsWithSignedComponents) {
  PatFile f(1, 4);
  f.grid = {3, 3, 3, 1};
  auto setColour = [&](int i, uint8_t r, uint8_t g, uint8_t b) {
    f.header[261 + 3 * i] = r;
    f.header[262 + 3 * i] = g;
    f.header[263 + 3 * i] = b;
  };
  setColour(0, 200, 10, 100);
  setColour(1, 100, 30, 255);
  setColour(2, 255, 255, 255);
  f.header[3 + 1] = 0;  // pair 1: colours 0 and 17 (17 mod 16 = 1)
  f.header[132 + 1] = 17;
  f.header[3 + 3] = 0;  // pair 3: colours 0 and 2
  f.header[132 + 3] = 2;
  Loaded l = load(f.bytes());
  ASSERT_EQ(0, l.rc);
  // Pair 1: red (-56 + 100) / 2 = 22, green 20, blue (100 + -1) / 2 = 49.
  const uint8_t* e1 = l.entry(1);
  EXPECT_EQ(49, e1[0]);
  EXPECT_EQ(20, e1[1]);
  EXPECT_EQ(22, e1[2]);
  EXPECT_EQ(kEntryUsed, e1[3]);
  // Pair 3: red (-56 + -1) / 2 = -28 (toward zero), stored as 228; blue (100 - 1) / 2 = 49.
  const uint8_t* e3 = l.entry(3);
  EXPECT_EQ(49, e3[0]);
  EXPECT_EQ(static_cast<uint8_t>((10 - 1) / 2), e3[1]);
  EXPECT_EQ(228, e3[2]);
  // Value 3 is the most frequent: the background, the only entry marked 80, so origin 2.
  EXPECT_EQ(80, e3[3]);
  EXPECT_EQ(3 + 512, l.background16());
  // Undefined pairs keep a zero entry; entry 255 is white.
  EXPECT_EQ(0, l.entry(2)[3]);
  EXPECT_EQ(0, l.entry(2)[2]);
  EXPECT_EQ(255, l.entry(255)[0]);

  // A background named by the file is kept with origin 1 and marks no entry.
  f.header[337] = 5;
  Loaded named = load(f.bytes());
  ASSERT_EQ(0, named.rc);
  EXPECT_EQ(5 + 256, named.background16());
  for (int i = 0; i < 256; ++i) EXPECT_EQ(0, named.entry(i)[3] & kEntryBackground) << i;

  // A tie goes to the lower value.
  f.header[337] = 0;
  f.grid = {1, 1, 3, 3};
  EXPECT_EQ(1 + 512, load(f.bytes()).background16());  // entry 1 is defined, so it is the one marked
}

TEST(PatReader, NewerColourRecords) {
  struct Case {
    std::vector<int> marked;  // records whose byte 0 carries 80
    uint8_t fileBackground;
    int background16;
  } cases[] = {
      {{4, 9}, 0, 4},        // first marked record; two marked entries leave it
      {{}, 0, 32},           // none marked
      {{9}, 0, 9 + 512},     // exactly one marked entry
      {{9}, 7, 9 + 512},     // the single marked entry wins over the file's background too
      {{4, 9}, 7, 7 + 256},  // file background
  };
  for (const Case& c : cases) {
    PatFile f(1, 2);
    f.grid = {4, 9};
    f.header[337] = c.fileBackground;
    const std::size_t rec0 = f.useRecords();
    auto rec = [&](int k) { return f.tail.data() + rec0 + 25 * k; };
    rec(5)[0] = 0x27;  // high four bits 0x20 kept, low four bits replaced by byte 4
    rec(5)[4] = 0x03;
    rec(5)[6] = 10;
    rec(5)[7] = 20;
    rec(5)[8] = 30;
    for (int k : c.marked) rec(k)[0] = 0x50;
    rec(0)[0] = 0x50;  // record 0 is no palette entry
    Loaded l = load(f.bytes());
    ASSERT_EQ(0, l.rc);
    EXPECT_EQ(c.background16, l.background16());
    EXPECT_EQ(30, l.entry(5)[0]);
    EXPECT_EQ(20, l.entry(5)[1]);
    EXPECT_EQ(10, l.entry(5)[2]);
    EXPECT_EQ(0x23, l.entry(5)[3]);
    EXPECT_EQ(0, l.entry(0)[3]);
    EXPECT_EQ(0u, stiExtraFlags(l.p()));
  }
}

TEST(PatReader, FeederBlockRule) {
  const uint16_t rows = 3;
  struct Case {
    const char* name;
    Bytes at71;  // bytes where record 71 starts; the file ends after them
    bool feeder;
  } cases[] = {
      {"feeder bytes", Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, true},
      {"font name", Bytes{'A', 'r', 'i', 'a', 'l', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
      {"first byte zero", Bytes{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, false},
      {"only six bytes", Bytes{1, 2, 3, 4, 5, 6}, false},
      {"shorter than the rows", Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false},
  };
  for (const Case& c : cases) {
    PatFile f(rows, 1);
    f.grid = {1, 1, 1};
    const std::size_t rec0 = f.useRecords();
    f.tail.resize(rec0 + 25 * 71);
    f.tail.insert(f.tail.end(), c.at71.begin(), c.at71.end());
    Loaded l = load(f.bytes());
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, l.rc);
    EXPECT_EQ(c.feeder, stiTestExtra(l.p(), kExtraFeeder));
    EXPECT_EQ(stiImageSize(rows, 1, c.feeder ? 6 * rows : 0), l.size);
    if (c.feeder) {
      EXPECT_EQ(0, std::memcmp(stiExtraData(l.image.get()), c.at71.data(), 6 * rows));
    }
  }
}

}  // namespace
}  // namespace purlgate
