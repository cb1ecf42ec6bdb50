#include "patterns/sti_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace purlgate {
namespace {

// Builds an image whose rows hold the given values.
StiPtr imageOf(const std::vector<std::vector<uint8_t>>& rows) {
  const uint32_t width = rows.empty() ? 0 : static_cast<uint32_t>(rows[0].size());
  StiPtr img = allocStiImage(static_cast<uint32_t>(rows.size()), width);
  for (std::size_t r = 0; r < rows.size(); ++r)
    std::memcpy(stiStitchData(img.get()) + r * width, rows[r].data(), width);
  return img;
}

struct BackgroundCase {
  const char* name;
  uint32_t rows1, stitches1, rows2, stitches2;
  int atLeast, more;  // the index each variant chooses
};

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
  EXPECT_EQ(80, stiPaletteEntry(img.get(), 7)[3]);
  EXPECT_EQ(0, stiPaletteEntry(img.get(), 0)[3]);
}

TEST(FinishStiImage, EmptyImageMarksEntryZeroBackgroundOnly) {
  StiPtr img = allocStiImage(0, 0);
  stiPaletteEntry(img.get(), 0)[3] = 5;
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
  EXPECT_EQ(16, stiPaletteEntry(img.get(), 2)[3]);
  // 4 has 4 stitches in one row, 1 has 2 in one row: 1 comes first, then 4 replaces it (rows equal, more
  // stitches).
  EXPECT_EQ(4, img.get()[kStiBackground]);
}

TEST(StiImage, ExtraFlagsAndSizes) {
  StiPtr img = allocStiImage(3, 5, 3);
  ASSERT_TRUE(img);
  EXPECT_EQ(0, std::memcmp(img.get(), "Sti", 4));
  EXPECT_EQ(3, stiRows(img.get()));
  EXPECT_EQ(5, stiStitches(img.get()));
  EXPECT_EQ(1041u + 15 + 3, stiImageSize(3, 5, 3));
  for (uint32_t flag : {kExtraNone, kExtraRowColour, kExtraRowByte, kExtraFeeder}) {
    EXPECT_FALSE(stiTestExtra(img.get(), flag));
    stiSetExtra(img.get(), flag);
    EXPECT_TRUE(stiTestExtra(img.get(), flag));
  }
  EXPECT_EQ(15u, stiExtraFlags(img.get()));
  EXPECT_FALSE(allocStiImage(70000, 1));
}

}  // namespace
}  // namespace purlgate
