// SPDX-License-Identifier: GPL-3.0-or-later
#include "patterns/sti_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace purlgate {
namespace {

// Builds an image whose rows hold the given values.
StiPtr imageOf(const std::vector<std::vector<uint8_t>>& rows) {
  // The width comes from the first row, and each row is copied at that width.
  const uint32_t width = rows.empty() ? 0 : static_cast<uint32_t>(rows[0].size());
  StiPtr img = allocStiImage(static_cast<uint32_t>(rows.size()), width);
  for (std::size_t r = 0; r < rows.size() && width; ++r)
    std::memcpy(stiStitchData(img.get()) + r * width, rows[r].data(), width);
  return img;
}

struct BackgroundCase {
  const char* name;
  uint32_t rows1, stitches1, rows2, stitches2;
  int atLeast, more;  // the index each variant chooses
};

// From the cases, a later value replaces the current choice only when it has more stitches.
// rowsAtLeast also needs at least as many rows, and rowsMore needs strictly more rows.
TEST(FinishStiImage, BackgroundChoiceComparesWithCurrentChoice) {
  const BackgroundCase cases[] = {
      {"fewer rows loses despite more stitches", 10, 10, 5, 50, 1, 1},
      {"more rows but fewer stitches does not replace", 5, 50, 10, 10, 1, 1},
      {"same rows, more stitches: only rowsAtLeast moves", 5, 10, 5, 25, 2, 1},
      {"more of both replaces in both variants", 5, 10, 6, 11, 2, 2},
  };
  for (const auto& c : cases) {
    StiStats stats{};
    stats.rowsWith[1] = c.rows1;
    stats.stitchesWith[1] = c.stitches1;
    stats.rowsWith[2] = c.rows2;
    stats.stitchesWith[2] = c.stitches2;
    EXPECT_EQ(c.atLeast, chooseBackground(stats, FinishVariant::rowsAtLeast)) << c.name;
    EXPECT_EQ(c.more, chooseBackground(stats, FinishVariant::rowsMore)) << c.name;
  }
}

TEST(FinishStiImage, OneColourIsItsOwnBackground) {
  StiPtr img = imageOf({{7, 7, 7}, {7, 7, 7}});
  finishStiImage(img.get(), FinishVariant::rowsMore);
  EXPECT_EQ(1, img.get()[kStiColourCount]);
  EXPECT_EQ(7, img.get()[kStiBackground]);
  EXPECT_EQ(0, img.get()[kStiBackgroundOrigin]);
  // 80 is used (16) plus background (64); unused entries get 0.
  EXPECT_EQ(80, stiPaletteEntry(img.get(), 7)[3]);
  EXPECT_EQ(0, stiPaletteEntry(img.get(), 0)[3]);
}

TEST(FinishStiImage, EmptyImageMarksEntryZeroBackgroundOnly) {
  StiPtr img = allocStiImage(0, 0);
  stiPaletteEntry(img.get(), 0)[3] = 5;
  // With no stitches, entry 0 keeps its old flags and only gains background 64, not used 16.
  finishStiImage(img.get(), FinishVariant::rowsAtLeast);
  EXPECT_EQ(1, img.get()[kStiColourCount]);
  EXPECT_EQ(0, img.get()[kStiBackground]);
  EXPECT_EQ(5 | 64, stiPaletteEntry(img.get(), 0)[3]);
}

TEST(FinishStiImage, ColourCountIsLargestPerRowAndFlagsAreReplaced) {
  StiPtr img = imageOf({{1, 2, 3, 1}, {4, 4, 4, 4}});
  stiPaletteEntry(img.get(), 2)[3] = 0x0F;
  finishStiImage(img.get(), FinishVariant::rowsAtLeast);
  EXPECT_EQ(3, img.get()[kStiColourCount]);
  // Old flags are replaced: 0x0F becomes plain used (16).
  EXPECT_EQ(16, stiPaletteEntry(img.get(), 2)[3]);
  // 4 has 4 stitches in one row, 1 has 2 in one row: 1 comes first, then 4 replaces it (rows equal, more
  // stitches).
  EXPECT_EQ(4, img.get()[kStiBackground]);
}

// The statistics pass as written down, one row and one stitch at a time.
void naiveStatistics(const uint8_t* image, StiStats& stats, int& colourCount) {
  std::memset(&stats, 0, sizeof stats);
  colourCount = 1;
  const int rows = stiRows(image), width = stiStitches(image);
  for (int r = 0; r < rows; ++r) {
    bool present[256] = {};
    for (int s = 0; s < width; ++s) {
      const uint8_t v = stiStitchData(image)[r * width + s];
      present[v] = true;
      ++stats.stitchesWith[v];
    }
    int inRow = 0;
    for (int v = 0; v < 256; ++v)
      if (present[v]) {
        ++stats.rowsWith[v];
        ++inRow;
      }
    colourCount = std::min(std::max(colourCount, inRow), 255);  // a byte holds it
  }
}

// finishStiImage's statistics and colour count must equal the plain pass for every image and both
// variants, and its background must match chooseBackground on those statistics.
TEST(FinishStiImage, RowByRowCountsEqualThePlainPass) {
  // Rows that repeat (counted once and taken over), widths that are not a multiple of four, every value.
  const std::vector<std::vector<uint8_t>> row = {
      {1, 1, 1, 2, 2}, {1, 1, 1, 2, 3}, {9, 9, 9, 9, 9}, {0, 255, 0, 255, 7}};
  std::vector<uint8_t> all(256);
  for (int v = 0; v < 256; ++v) all[v] = static_cast<uint8_t>(v * 7);
  const std::vector<std::pair<const char*, std::vector<std::vector<uint8_t>>>> images = {
      {"repeats in runs", {row[0], row[0], row[1], row[1], row[1], row[0], row[2], row[2]}},
      {"a repeat that differs only in its last stitch", {row[0], row[1], row[0], row[3], row[3]}},
      {"one row", {row[3]}},
      {"every value twice over", {all, all, std::vector<uint8_t>(256, 4), all}},
      {"width 1", {{5}, {5}, {6}, {5}}},
      {"width 0", {{}, {}, {}}},
  };
  for (const auto& [name, rows] : images) {
    for (FinishVariant variant : {FinishVariant::rowsAtLeast, FinishVariant::rowsMore}) {
      StiPtr img = imageOf(rows);
      StiStats want{};
      int wantCount = 0;
      naiveStatistics(img.get(), want, wantCount);
      StiStats got{};
      finishStiImage(img.get(), variant, &got);
      EXPECT_EQ(0, std::memcmp(&want, &got, sizeof want)) << name;
      EXPECT_EQ(wantCount, img.get()[kStiColourCount]) << name;
      EXPECT_EQ(chooseBackground(want, variant), img.get()[kStiBackground]) << name;

      // Counted as a reader makes them, top row first, with values renumbered afterwards.
      uint8_t map[256];
      for (int v = 0; v < 256; ++v) map[v] = static_cast<uint8_t>(255 - v);
      StiPtr before = imageOf(rows);
      StiRowCounter counter;
      const int height = stiRows(before.get()), width = stiStitches(before.get());
      // Rows are fed from the last index down, the order in which a reader produces them.
      for (int r = height - 1; r >= 0; --r) counter.addRow(stiStitchData(before.get()) + r * width, width);
      // Rewrites each stitch with the same map that renumber applies to the collected counts, so
      // both sides describe the same image.
      for (int i = 0; i < height * width; ++i)
        stiStitchData(before.get())[i] = map[stiStitchData(before.get())[i]];
      counter.renumber(map);
      StiStats renumbered{};
      counter.finish(before.get(), variant, &renumbered);
      StiStats wantRenumbered{};
      naiveStatistics(before.get(), wantRenumbered, wantCount);
      EXPECT_EQ(0, std::memcmp(&wantRenumbered, &renumbered, sizeof want)) << name << ", renumbered";
      EXPECT_EQ(wantCount, before.get()[kStiColourCount]) << name << ", renumbered";
    }
  }
}

TEST(FinishStiImage, PackedRowsCountAsTheirStitches) {
  // Stitches of 1, 2 and 4 bits packed as picture files hold them: widths that leave a part byte, rows that
  // repeat, a row wide enough to be counted unpacked among packed ones.
  for (int bits : {1, 2, 4}) {
    const int top = (1 << bits) - 1;
    // Values repeat in groups of three and wrap at the largest value the bit width holds.
    auto rowOf = [&](int width, int seed) {
      std::vector<uint8_t> r(width);
      for (int x = 0; x < width; ++x) r[x] = static_cast<uint8_t>(((x / 3) * 5 + seed) % (top + 1));
      return r;
    };
    const std::vector<std::pair<const char*, std::vector<std::vector<uint8_t>>>> images = {
        {"width 9, repeats", {rowOf(9, 0), rowOf(9, 0), rowOf(9, 1), rowOf(9, 0), rowOf(9, 0)}},
        {"width 1", {{0}, {static_cast<uint8_t>(top)}, {static_cast<uint8_t>(top)}}},
        {"width 37 of one value and of all", {std::vector<uint8_t>(37, 1), rowOf(37, 2), rowOf(37, 3)}},
        {"a wide row among narrow ones", {rowOf(1030, 1), rowOf(1030, 1), rowOf(1030, 2)}},
    };
    for (const auto& [name, rows] : images) {
      StiPtr img = imageOf(rows);
      StiStats want{};
      int wantCount = 0;
      naiveStatistics(img.get(), want, wantCount);
      StiRowCounter counter;
      const int height = stiRows(img.get()), width = stiStitches(img.get());
      for (int r = height - 1; r >= 0; --r) {
        const uint8_t* stitches = stiStitchData(img.get()) + r * width;
        std::vector<uint8_t> packed((width * bits + 7) / 8);
        // Packs first stitch in the high bits. Example with 2 bits and x = 5: byte 10 / 8 = 1,
        // shift 8 - 2 - 2 = 4.
        for (int x = 0; x < width; ++x) packed[x * bits / 8] |= stitches[x] << (8 - bits - x * bits % 8);
        // The counter gets both the unpacked and the packed row.
        counter.addPackedRow(stitches, packed.data(), bits, width);
      }
      StiStats got{};
      counter.finish(img.get(), FinishVariant::rowsAtLeast, &got);
      EXPECT_EQ(0, std::memcmp(&want, &got, sizeof want)) << name << ", " << bits << " bits";
      EXPECT_EQ(wantCount, img.get()[kStiColourCount]) << name << ", " << bits << " bits";
    }
  }
}

TEST(StiImage, ExtraFlagsAndSizes) {
  StiPtr img = allocStiImage(3, 5, 3);
  ASSERT_TRUE(img);
  EXPECT_EQ(0, std::memcmp(img.get(), "Sti", 4));
  EXPECT_EQ(3, stiRows(img.get()));
  EXPECT_EQ(5, stiStitches(img.get()));
  // Image size is 1041 header bytes plus rows × stitches plus the extra bytes: 1041 + 15 + 3.
  EXPECT_EQ(1041u + 15 + 3, stiImageSize(3, 5, 3));
  for (uint32_t flag : {kExtraNone, kExtraRowColour, kExtraRowByte, kExtraFeeder}) {
    EXPECT_FALSE(stiTestExtra(img.get(), flag));
    stiSetExtra(img.get(), flag);
    EXPECT_TRUE(stiTestExtra(img.get(), flag));
  }
  // After all four flags are set, the extra flags read 15.
  EXPECT_EQ(15u, stiExtraFlags(img.get()));
  // An image of 70000 rows is refused.
  EXPECT_FALSE(allocStiImage(70000, 1));
}

}  // namespace
}  // namespace purlgate
