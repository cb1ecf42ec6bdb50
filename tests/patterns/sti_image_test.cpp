#include "patterns/sti_image.h"

#include <gtest/gtest.h>

namespace purlgate {
namespace {

TEST(StiImage, AllocFillsHeader) {
  StiPtr img = allocStiImage(3, 5, 3);
  ASSERT_TRUE(img);
  EXPECT_EQ(0, memcmp(img.get(), "Sti", 4));
  EXPECT_EQ(3, stiRows(img.get()));
  EXPECT_EQ(5, stiStitches(img.get()));
  EXPECT_EQ(1041u + 15 + 3, stiImageSize(3, 5, 3));
}

}  // namespace
}  // namespace purlgate
