// SPDX-License-Identifier: GPL-3.0-or-later
#include "patterns/readers/stp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"
#include "patterns/sti_image.h"
#include "test_support.h"

namespace purlgate {
namespace {

using Bytes = std::vector<uint8_t>;
using Rows = std::vector<Bytes>;  // bottom row first

// The key our own test files are scrambled with.
std::vector<uint8_t> testKey(const StpKeyFields&) {
  // The key fields are ignored, so every record in a built file is XORed with the same kStpKeySize
  // bytes. load hands this function to the reader in place of the key it would derive.
  std::vector<uint8_t> key(kStpKeySize);
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i * 37 + 11);
  return key;
}

// Run-length codes one grid row. A lone value below 128 is written as itself; any other run
// becomes a count byte of 128 plus the run length, followed by the value. Runs stop at 127 so the
// count byte never passes 255. Example: {1, 2, 2, 200} gives {1, 130, 2, 129, 200}.
Bytes codeRow(const Bytes& row) {
  Bytes out;
  for (std::size_t i = 0; i < row.size();) {
    std::size_t j = i;
    while (j < row.size() && row[j] == row[i] && j - i < 127) ++j;
    // A single value of 128 or more would read as a count byte, so it is written as count 1 (byte
    // 129) and the value.
    if (j - i == 1 && row[i] < 128) {
      out.push_back(row[i]);
    } else {
      out.push_back(static_cast<uint8_t>(128 + (j - i)));
      out.push_back(row[i]);
    }
    i = j;
  }
  return out;
}

// An STP file built from its parts and scrambled with testKey.
struct StpFile {
  uint16_t rows, width;
  uint8_t background = 0, method = 3;
  Rows colours, symbols;
  // When set, putRecords writes these bytes alone as one record with id rows, and the symbols grid
  // is not coded.
  Bytes rawSymbols;            // when set: the coded symbol grid as one record, as it stands
  // Splits each grid into records of this many rows. The record ids are the row counts reached:
  // rows 3 with 2 per record gives ids 2 and 3.
  uint32_t rowsPerRecord = 0;  // 0: one record per grid
  // 71 colour records of 25 bytes each, filled by setColour.
  Bytes colourRecords = Bytes(71 * 25, 0);
  // Two bytes per entry (character, flags), so 48 entries. Grid value v names entry v - 1, which
  // makes value 49 fall outside the table.
  Bytes symbolTable = Bytes(96, 0);
  // Six feeder bytes per row.
  Bytes feeder;
  std::vector<std::string> texts;
  std::vector<std::pair<uint32_t, uint16_t>> definitions;  // key, shape

  // Every cell of both grids starts as 1, which names table entry 0 (space) in the symbol grid.
  StpFile(uint16_t r, uint16_t w) : rows(r), width(w), feeder(6 * r, 0) {
    colours.assign(r, Bytes(w, 1));
    symbols.assign(r, Bytes(w, 1));
    // Entry 0: space, entry 1: dot, both used; the table is then translated.
    setSymbol(0, ' ', 0x0F);
    setSymbol(1, '.', 1);
  }
  void setSymbol(int k, uint8_t character, uint8_t flags) {
    symbolTable[2 * k] = character;
    symbolTable[2 * k + 1] = flags;
  }
  void setColour(int k, uint8_t red, uint8_t green, uint8_t blue, uint8_t byte0 = 0, uint8_t byte4 = 0) {
    // Record k starts at 25 * k. Red, green and blue go to bytes 6 to 8; bytes 0 and 4 carry the
    // palette flags.
    uint8_t* rec = colourRecords.data() + 25 * k;
    rec[0] = byte0;
    rec[4] = byte4;
    rec[6] = red;
    rec[7] = green;
    rec[8] = blue;
  }
  // Each record is a little-endian 16-bit id, a 16-bit data length, then the data XORed with the
  // key from index 0, so the key restarts for every record.
  void putRecords(Bytes& out, const Rows& grid, const Bytes& raw) const {
    auto record = [&](uint16_t id, const Bytes& data) {
      out.push_back(id & 0xFF);
      out.push_back(id >> 8);
      out.push_back(data.size() & 0xFF);
      out.push_back(data.size() >> 8);
      const Bytes key = testKey({});
      for (std::size_t i = 0; i < data.size(); ++i) out.push_back(data[i] ^ key[i]);
    };
    if (!raw.empty()) return record(rows, raw);
    // With rows 0, per becomes 1 and the do-while still writes one empty record with id 0, so each
    // grid always has at least one record.
    const uint32_t per = rowsPerRecord ? rowsPerRecord : (rows ? rows : 1);
    uint32_t r = 0;
    do {
      Bytes data;
      const uint32_t end = std::min<uint32_t>(rows, r + per);
      for (; r < end; ++r) {
        const Bytes coded = codeRow(grid[r]);
        data.insert(data.end(), coded.begin(), coded.end());
      }
      record(static_cast<uint16_t>(end), data);
    } while (r < rows);
  }
  // Lays the file out in the order the reader parses it. It starts with a 248-byte header holding
  // the magic, width at 3, rows at 5, background at 31 and method at 44. Then come the colour grid
  // records, the symbol grid records, the colour records, the symbol table and the feeder bytes.
  // These are followed by a 16-bit text count with length-prefixed texts, and finally 590-byte
  // definitions with the key at 0 and the shape at 70.
  Bytes bytes() const {
    Bytes out(248, 0);
    std::memcpy(out.data(), "D7c", 3);
    test::putLe(out, 3, width, 2);
    test::putLe(out, 5, rows, 2);
    out[31] = background;
    out[44] = method;
    putRecords(out, colours, {});
    putRecords(out, symbols, rawSymbols);
    out.insert(out.end(), colourRecords.begin(), colourRecords.end());
    out.insert(out.end(), symbolTable.begin(), symbolTable.end());
    out.insert(out.end(), feeder.begin(), feeder.end());
    out.push_back(texts.size() & 0xFF);
    out.push_back(texts.size() >> 8);
    for (const std::string& t : texts) {
      out.push_back(static_cast<uint8_t>(t.size()));
      out.insert(out.end(), t.begin(), t.end());
    }
    for (const auto& [key, shape] : definitions) {
      Bytes def(590, 0);
      test::putLe(def, 0, key, 4);
      test::putLe(def, 70, shape, 2);
      out.insert(out.end(), def.begin(), def.end());
    }
    return out;
  }
};

// Reads the built bytes through readStpWithKey with testKey. r.image takes over the buffer the
// reader allocates.
test::ReadResult load(const StpFile& f) {
  Bytes bytes = f.bytes();
  test::ReadResult r;
  uint8_t* out = nullptr;
  r.code = readStpWithKey(testKey, nullptr, &out, &r.size, "x.stp", bytes.data(),
                          static_cast<uint32_t>(bytes.size()));
  r.image.reset(out);
  return r;
}

// Returns one stitch row of the image, using the width stored in its header. Row 0 is the first
// row of stitch data.
Bytes rowOf(const test::ReadResult& r, int row) {
  const int w = stiStitches(r.p());
  const uint8_t* p = stiStitchData(r.p()) + row * w;
  return Bytes(p, p + w);
}

// The low byte is the background palette index and the high byte its origin. A background taken
// from the file has origin 1, as the lace case shows with 9 + 256.
int background16(const test::ReadResult& r) {
  return r.p()[kStiBackground] | (r.p()[kStiBackgroundOrigin] << 8);
}

TEST(StpReader, RealFilesDecodeWithTheDerivedKey) {
  const std::string dir = std::string(PURLGATE_SOURCE_DIR) + "/tests/data/stp/";
  struct Case {
    const char* file;
    int rows, stitches;
    int bottomColour, topColour;
    uint8_t red, green, blue;  // of the bottom colour
  } cases[] = {
      {"plain_orange_20_25.stp", 25, 20, 47, 47, 249, 197, 113},
      {"plain_orange_48_60.stp", 60, 48, 51, 51, 245, 159, 31},
      {"plain_blue_48_60.stp", 60, 48, 53, 53, 112, 180, 249},
      {"orange_blue_horizontal_stripe_48_60.stp", 60, 48, 47, 53, 249, 197, 113},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::ReadResult r;
    uint8_t* out = nullptr;
    // The real files are read by path with no buffer, so the reader derives the key itself.
    r.code = ReadStp(nullptr, &out, &r.size, (dir + c.file).c_str(), nullptr, 0);
    r.image.reset(out);
    ASSERT_TRUE(r.image) << r.code;
    EXPECT_EQ(c.rows, stiRows(r.p()));
    EXPECT_EQ(c.stitches, stiStitches(r.p()));
    EXPECT_EQ(0, r.p()[kStiFlags]);
    EXPECT_EQ(c.bottomColour, r.stitch(0, 0));
    EXPECT_EQ(c.topColour, r.stitch(c.rows - 1, c.stitches - 1));
    EXPECT_EQ(Bytes(c.stitches, c.bottomColour), rowOf(r, 0));
    EXPECT_EQ(Bytes(c.stitches, c.topColour), rowOf(r, c.rows - 1));
    const uint8_t* e = stiPaletteEntry(r.p(), c.bottomColour);
    // Palette entries are stored blue, green, red.
    EXPECT_EQ(c.blue, e[0]);
    EXPECT_EQ(c.green, e[1]);
    EXPECT_EQ(c.red, e[2]);
    // Only the striped file has 53 as its top colour, so its second palette entry is checked here
    // as well.
    if (c.topColour == 53) {
      const uint8_t* blue = stiPaletteEntry(r.p(), 53);
      EXPECT_EQ(249, blue[0]);
      EXPECT_EQ(180, blue[1]);
      EXPECT_EQ(112, blue[2]);
    }
  }
}

TEST(StpReader, MagicAndSizeLimits) {
  struct Case {
    uint16_t rows, width;
    int code;
  } cases[] = {{3000, 800, 3}, {3001, 800, kErrTooLarge}, {3000, 801, kErrTooLarge}, {0, 0, 3}, {1, 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << "x" << c.width);
    StpFile f(c.rows, c.width);
    // Splits the 3000-row grids into records with ids 1000, 2000 and 3000.
    f.rowsPerRecord = 1000;
    test::ReadResult r = load(f);
    EXPECT_EQ(c.code, r.code);
    EXPECT_EQ(c.code >= 0, r.image != nullptr);
    if (r.image) {
      EXPECT_EQ(stiImageSize(c.rows, c.width), r.size);
    }
  }
  StpFile f(1, 1);
  Bytes wrong = f.bytes();
  // Only the third magic byte is changed.
  wrong[2] = 'C';
  EXPECT_EQ(kErrFormat, test::readBytes(ReadStp, wrong).code);
}

// Each case sets one symbol row and one table entry, then checks the kind flag. A plain result
// takes its stitches from the colour grid and has no extra bytes. Lace and technique results carry
// one row byte per row, two here.
TEST(StpReader, KindDecisions) {
  struct Case {
    const char* name;
    Bytes symbolRow;  // one row of grid values
    int entry;        // a table entry set for value entry + 1
    uint8_t character, tableFlags;
    bool translateTable;  // table starts with space and dot
    uint8_t stiFlags;
  } cases[] = {
      {"plain stitches only", {1, 2, 1}, 2, 134, 1, true, 0},
      {"lace transfer", {1, 3, 2}, 2, 134, 1, true, kStiLace},
      {"lace from flag bit 2", {1, 3, 2}, 2, 137, 2, true, kStiLace},
      {"technique symbol", {1, 3, 2}, 2, '2', 1, true, kStiTechnique},
      {"technique 149", {3, 3, 3}, 2, 149, 1, true, kStiTechnique},
      {"untranslated character", {1, 3, 2}, 2, 134, 4, true, 0},
      {"table not starting with space and dot", {1, 3, 2}, 2, 134, 1, false, 0},
      {"a stitch that maps to 0", {1, 3, 4}, 2, 134, 1, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StpFile f(2, 3);
    f.colours = {{5, 6, 7}, {8, 8, 8}};
    f.symbols = {c.symbolRow, {1, 1, 1}};
    f.setSymbol(c.entry, c.character, c.tableFlags);
    // Overwriting entry 1 means the table no longer starts with space and dot, so its characters
    // are not translated.
    if (!c.translateTable) f.setSymbol(1, 'x', 1);
    test::ReadResult r = load(f);
    ASSERT_TRUE(r.image) << r.code;
    EXPECT_EQ(c.stiFlags, r.p()[kStiFlags]);
    if (c.stiFlags == 0) {
      // The colour grid's first row, listed bottom first, becomes image row 0.
      EXPECT_EQ((Bytes{5, 6, 7}), rowOf(r, 0));
      EXPECT_EQ(stiImageSize(2, 3), r.size);
    } else {
      EXPECT_EQ(stiImageSize(2, 3, 2), r.size);
      EXPECT_TRUE(stiTestExtra(r.p(), kExtraRowByte));
    }
  }
}

// Methods 0 and 15 reverse every symbol row and swap stitches for their mirror partners, while 14
// and 3 keep the order. The result code equals the colour count byte: 3 for method 3 and 0 for the
// others.
TEST(StpReader, SymbolRowsReversedWithMirrorPartners) {
  // Entries: 3 -> 41, 4 -> 39, 5 -> 177 (lace), 6 -> '1' -> 74 (technique).
  struct Case {
    uint8_t method;
    int result;
    bool reversed;
  } cases[] = {{0, 0, true}, {15, 0, true}, {14, 0, false}, {3, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << int(c.method));
    StpFile f(2, 5);
    f.method = c.method;
    f.setSymbol(2, 134, 1);
    f.setSymbol(3, 132, 1);
    f.setSymbol(4, 137, 1);
    f.setSymbol(5, '1', 1);
    f.symbols = {{3, 1, 4, 2, 6}, {5, 5, 1, 2, 2}};
    test::ReadResult r = load(f);
    ASSERT_TRUE(r.image);
    EXPECT_EQ(c.result, r.code);
    EXPECT_EQ(c.result, r.p()[kStiColourCount]);
    EXPECT_EQ(kStiLace, r.p()[kStiFlags]);
    // Reversing {41, 33, 39, 34, 74} gives {74, 34, 39, 33, 41}; the partners then turn 39 into 40
    // and 41 into 42. In row 1, 177 becomes 179 in the same way.
    if (c.reversed) {
      EXPECT_EQ((Bytes{74, 34, 40, 33, 42}), rowOf(r, 0));  // the odd row's middle stitch takes its partner
      EXPECT_EQ((Bytes{34, 34, 33, 179, 179}), rowOf(r, 1));
    } else {
      EXPECT_EQ((Bytes{41, 33, 39, 34, 74}), rowOf(r, 0));
      EXPECT_EQ((Bytes{177, 177, 33, 34, 34}), rowOf(r, 1));
    }
  }
}

TEST(StpReader, RowByteBlockComesFromTheColourGrid) {
  StpFile f(3, 2);
  f.rowsPerRecord = 2;  // rows 0-1 in one record, row 2 in the next
  f.setSymbol(2, 136, 1);
  f.symbols = {{3, 1}, {1, 1}, {1, 3}};
  f.colours = {{9, 4}, {12, 12}, {130, 7}};
  test::ReadResult r = load(f);
  ASSERT_TRUE(r.image) << r.code;
  // Three extra bytes are expected, one per row.
  ASSERT_EQ(stiImageSize(3, 2, 3), r.size);
  EXPECT_EQ(kExtraRowByte, stiExtraFlags(r.p()));
  const uint8_t* block = stiExtraData(r.image.get());
  // The block holds the first colour-grid value of each row, bottom row first.
  EXPECT_EQ((Bytes{9, 12, 130}), Bytes(block, block + 3));
  EXPECT_EQ((Bytes{47, 33}), rowOf(r, 0));
}

// Each row puts a group start 65 after a stitch whose value selects the definition key. In "group
// found", (65 & 63) * 64 + 5 = 69. In the signed case, 130 counts as -126, giving 64 - 126.
TEST(StpReader, StitchGroupsFromDefinitions) {
  // Value 65 (bit 64) with the stitch before it names a definition: (65 & 63) * 64 + that stitch as a
  // signed byte. Shape: total 4, second part 1 -> three stitches of 2 ('.') and one of 1 (space).
  struct Case {
    const char* name;
    Bytes row;
    std::vector<std::pair<uint32_t, uint16_t>> definitions;
    int code;
    Bytes want;
  } cases[] = {
      {"group found", {3, 5, 65, 1, 1, 1}, {{69, 0x0104}}, 3, {41, 34, 34, 34, 33, 33}},
      {"signed stitch before",
       {3, 130, 65, 1, 1, 1},
       {{uint32_t(64 - 126), 0x0104}},
       3,
       {41, 34, 34, 34, 33, 33}},
      {"group cut at the row end", {3, 1, 1, 1, 5, 65}, {{69, 0x0309}}, 3, {41, 33, 33, 33, 34, 34}},
      {"no definition", {3, 5, 65, 1, 1, 1}, {{70, 0x0104}}, kErrSymbol, {}},
      {"first stitch is no group start", {65, 3, 1, 1, 1, 1}, {}, kErrFormat, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StpFile f(1, 6);
    f.setSymbol(2, 134, 1);
    f.symbols = {c.row};
    f.texts = {"Heel", "x"};
    f.definitions = c.definitions;
    test::ReadResult r = load(f);
    EXPECT_EQ(c.code, r.code);
    EXPECT_EQ(c.code >= 0, r.image != nullptr);
    if (r.image) {
      EXPECT_EQ(c.want, rowOf(r, 0));
    }
  }
}

TEST(StpReader, SymbolGridRunPastRowEndFallsBackToColours) {
  StpFile f(2, 3);
  f.setSymbol(2, 134, 1);
  // Value 3 names entry 2 (character 134), so row 0 is lace. The next record byte, 134, is a count
  // byte for a run of six 1s in a three-stitch row.
  f.rawSymbols = {3, 3, 3, 134, 1};  // lace in row 0, then a run of 6 in a row of 3
  f.colours = {{4, 5, 6}, {7, 7, 7}};
  test::ReadResult r = load(f);
  ASSERT_TRUE(r.image) << r.code;
  // With the symbol grid refused, the image is plain and its stitches come from the colour grid.
  EXPECT_EQ(0, r.p()[kStiFlags]);
  EXPECT_EQ((Bytes{4, 5, 6}), rowOf(r, 0));
}

TEST(StpReader, PaletteBackgroundAndFlags) {
  StpFile f(1, 3);
  f.setColour(0, 1, 2, 3, 0x5F, 0x02);  // flags: high four bits of byte 0, or byte 4
  // Entry 70 is the last colour record; its flags come from the high bits of byte 0 alone.
  f.setColour(70, 200, 100, 50, 0x10, 0x00);
  f.setColour(33, 9, 9, 9, 0x00, 0x0C);
  f.setSymbol(2, '4', 0x05);  // technique 138: used and background
  f.setSymbol(3, '1', 0x00);  // no flags: its entry is left alone
  f.symbols = {{1, 3, 4}};
  f.background = 0;
  test::ReadResult r = load(f);
  ASSERT_TRUE(r.image) << r.code;
  ASSERT_EQ(kStiTechnique, r.p()[kStiFlags]);
  // The file's background 0 gives index 32 with origin 0 here, unlike the lace case below.
  EXPECT_EQ(32, background16(r));
  const uint8_t* e0 = stiPaletteEntry(r.p(), 0);
  // 0x5F keeps its high bits 0x50, and ORing byte 4's 0x02 gives 0x52.
  EXPECT_EQ((Bytes{3, 2, 1, 0x52}), Bytes(e0, e0 + 4));
  const uint8_t* e70 = stiPaletteEntry(r.p(), 70);
  EXPECT_EQ((Bytes{50, 100, 200, 0x10}), Bytes(e70, e70 + 4));
  // Entry 255 has 255 in its green byte.
  EXPECT_EQ(255, stiPaletteEntry(r.p(), 255)[1]);
  // Space (entry 0, flags 15): entry 33 keeps its low bits and gets used and background.
  EXPECT_EQ(0x0C | 16 | 64, r.flagsOf(33));
  EXPECT_EQ(0x10 | 64, r.flagsOf(138));  // palette entry numbered by the translated character
  EXPECT_EQ(0, r.flagsOf(74));
  // Dot (entry 1, flags 1): entry 34 used.
  EXPECT_EQ(16, r.flagsOf(34));

  // A lace pattern marks the background entry; a background from the file has origin 1.
  StpFile lace(1, 2);
  lace.setSymbol(2, 133, 1);
  lace.symbols = {{3, 1}};
  lace.background = 9;
  // Flags 0x10 from byte 0 plus the background mark 64 give the 0x50 expected for entry 9.
  lace.setColour(9, 1, 1, 1, 0x10, 0);
  test::ReadResult l = load(lace);
  ASSERT_TRUE(l.image);
  EXPECT_EQ(kStiLace, l.p()[kStiFlags]);
  EXPECT_EQ(9 + 256, background16(l));
  EXPECT_EQ(0x50, l.flagsOf(9));
}

TEST(StpReader, FeederBytesOnlyWhenNotAllZero) {
  for (bool any : {false, true}) {
    StpFile f(2, 2);
    // Byte 7 lies in the second row's six feeder bytes.
    if (any) f.feeder[7] = 3;
    test::ReadResult r = load(f);
    ASSERT_TRUE(r.image);
    EXPECT_EQ(any, stiTestExtra(r.p(), kExtraFeeder));
    // Two rows of six feeder bytes add 12 extra bytes, but only when some feeder byte is nonzero.
    EXPECT_EQ(stiImageSize(2, 2, any ? 12 : 0), r.size);
    if (any) {
      EXPECT_EQ(3, stiExtraData(r.image.get())[7]);
    }
  }
}

// Each case either changes the parts before building or changes the built bytes. Offset 248 is the
// first record's id and offset 250 its length. A file of 252 bytes ends right after that record's
// head. Size - 2 is the length byte of the only text "a".
TEST(StpReader, DamagedFilesAreRefused) {
  struct Case {
    const char* name;
    void (*damageParts)(StpFile&);
    void (*damageBytes)(Bytes&);
  } cases[] = {
      {"file ends in the symbol table", nullptr, [](Bytes& b) { b.resize(b.size() - 40); }},
      {"file ends in a record", nullptr, [](Bytes& b) { b.resize(252); }},
      {"record id beyond the rows", nullptr, [](Bytes& b) { b[248] = 5; }},
      {"record longer than its data", nullptr, [](Bytes& b) { b[250] = 200; }},
      {"texts run past the end", nullptr, [](Bytes& b) { b[b.size() - 2] = 9; }},
      {"symbol outside the table", [](StpFile& f) { f.symbols[0][1] = 49; }, nullptr},
      {"symbol 0", [](StpFile& f) { f.symbols[0][1] = 0; }, nullptr},
      {"colour grid run past the row end",
       [](StpFile& f) {
         // A four-stitch row does not fit a grid three stitches wide.
         f.colours[0] = {1, 1, 1, 1};
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StpFile f(2, 3);
    f.texts = {"a"};
    if (c.damageParts) c.damageParts(f);
    Bytes b = f.bytes();
    if (c.damageBytes) c.damageBytes(b);
    uint8_t* out = nullptr;
    uint32_t size = 0;
    // Every case must give kErrFormat and leave the output pointer null.
    EXPECT_EQ(kErrFormat, readStpWithKey(testKey, nullptr, &out, &size, "x.stp", b.data(), b.size()));
    EXPECT_EQ(nullptr, out);
  }
  // A key shorter than a record cannot unscramble it.
  StpFile f(1, 3);
  f.colours = {{1, 2, 3}};
  Bytes b = f.bytes();
  uint8_t* out = nullptr;
  uint32_t size = 0;
  // The two-byte key is shorter than the three bytes of colour data in the first record.
  auto shortKey = [](const StpKeyFields&) { return std::vector<uint8_t>(2, 0); };
  EXPECT_EQ(kErrFormat, readStpWithKey(shortKey, nullptr, &out, &size, "x.stp", b.data(), b.size()));
  EXPECT_EQ(nullptr, out);
}

}  // namespace
}  // namespace purlgate
