// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"
#include "patterns/sti_image.h"
#include "test_support.h"

namespace purlgate {
namespace {

using Read = test::ReadResult;

// Runs ReadKt through test::readBytes with a .kt path.
Read readKt(std::vector<uint8_t> bytes) {
  return test::readBytes(ReadKt, std::move(bytes), "t.kt");
}

// The stitches of the image as text, one line per row from row 0, "1" and "0".
std::string stitchText(const uint8_t* img) {
  // Rows are joined by '/' and each stitch is written as '0' plus its value, so the result is only
  // readable for values 0 and 1.
  std::string text;
  for (int r = 0; r < stiRows(img); ++r) {
    if (r) text += '/';
    for (int s = 0; s < stiStitches(img); ++s)
      text += char('0' + stiStitchData(img)[r * stiStitches(img) + s]);
  }
  return text;
}

// A file with the width and height at offsets 1 and 2, the marker at 10 and picture bytes from 13.
std::vector<uint8_t> ktFile(uint8_t kind, uint8_t width, uint8_t height, std::vector<uint8_t> picture) {
  // The 13-byte header holds the kind at 0, width at 1, height at 2 and the marker byte 0xEF at
  // 10; picture bytes follow from 13.
  std::vector<uint8_t> f(13, 0);
  f[0] = kind;
  f[1] = width;
  f[2] = height;
  f[10] = 0xEF;
  test::appendBytes(f, picture);
  return f;
}

// Width, height and stitches are checked only when code is not negative; for negative codes the
// test checks just that no image comes back.
struct KtCase {
  const char* name;
  std::vector<uint8_t> file;
  int code;
  int width, height;
  std::string stitches;
};

class KtCases : public testing::TestWithParam<KtCase> {};

TEST_P(KtCases, Decode) {
  const KtCase& c = GetParam();
  Read r = readKt(c.file);
  ASSERT_EQ(c.code, r.code);
  // When a file is refused, the reader must also hand back no image.
  if (c.code < 0) {
    EXPECT_FALSE(r.image);
    return;
  }
  ASSERT_TRUE(r.image);
  EXPECT_EQ(c.width, stiStitches(r.image.get()));
  EXPECT_EQ(c.height, stiRows(r.image.get()));
  EXPECT_EQ(stiImageSize(c.height, c.width), r.size);
  EXPECT_EQ(c.stitches, stitchText(r.image.get()));
}

std::vector<uint8_t> markerInWidth() {
  // Kind 1: width at offset 1 is 0xEF itself, so the picture starts at 4; 30 bytes per row.
  std::vector<uint8_t> f = {0x01, 0xEF, 1, 0, 0, 0xC0};
  // Zero padding gives a 4-byte header plus 30 picture bytes, one row of 239 stitches; 0xC0 at
  // offset 5 is the second picture byte, setting stitches 8 and 9.
  f.resize(4 + 30);
  return f;
}

// In HeaderAtStart each 16-stitch row takes two bytes read high bit first, so 0xFF, 0x00 gives
// eight ones then eight zeros. In HeaderAfterTwelve the picture bytes 0xFF and 0x00 become width
// 255 and height 0, an empty image. In TenStitchesUseTwoBits 0xAA, 0xFF give 10101010 followed by
// the top two bits 11. The last argument makes each case's name its test name.
INSTANTIATE_TEST_SUITE_P(
    Kt, KtCases,
    testing::Values(
        KtCase{"HeaderAtStart", ktFile(0x02, 16, 2, {0xFF, 0x00, 0x80, 0x01}), 0, 16, 2,
               "1111111100000000/1000000000000001"},
        // Kinds with bit value 4 take the size from 13 and 14, here the first two picture bytes.
        KtCase{"HeaderAfterTwelve", ktFile(0x06, 16, 2, {0xFF, 0x00, 0x80, 0x01}), 0, 255, 0, ""},
        KtCase{"TenStitchesUseTwoBits", ktFile(0x11, 10, 1, {0xAA, 0xFF}), 0, 10, 1, "1010101011"},
        KtCase{"WidthByteIsTheMarker", markerInWidth(), 0, 239, 1,
               std::string(8, '0') + "11" + std::string(229, '0')},
        KtCase{"UnknownKind", ktFile(0x03, 16, 2, {0xFF, 0x00, 0x80, 0x01}), kErrFormat, 0, 0, ""},
        KtCase{"NoMarker", {0x01, 8, 1, 0, 0, 0}, kErrFormat, 0, 0, ""},
        KtCase{"MarkerTooNearTheEnd", {0x01, 0, 0, 0xEF, 0}, kErrFormat, 0, 0, ""},
        KtCase{"PictureCutShort", ktFile(0x02, 16, 2, {0xFF, 0x00, 0x80}), kErrFormat, 0, 0, ""},
        KtCase{"SizeBeyondTheData", {0x25, 0xEF, 0, 0, 0, 0}, kErrFormat, 0, 0, ""}),
    [](const testing::TestParamInfo<KtCase>& info) { return std::string(info.param.name); });

TEST(Kt, FixedPaletteAndHeader) {
  // Kind 0x21 with one 8-stitch row; 0x0F sets the last four stitches.
  Read r = readKt(ktFile(0x21, 8, 1, {0x0F}));
  ASSERT_TRUE(r.image);
  const uint8_t* img = r.image.get();
  EXPECT_EQ(0, img[kStiBackground]);
  EXPECT_EQ(0, img[kStiColourCount]);
  EXPECT_EQ(0, img[kStiFlags]);
  // Each row lists an entry index followed by its four bytes: entry 0 has 0x50 in the fourth byte,
  // entries 1 to 4 have 0x10 and entry 255 is white with 0, while entry 5 below also has 0.
  const uint8_t expect[6][5] = {{0, 255, 255, 255, 0x50}, {1, 255, 0, 0, 0x10},   {2, 0, 255, 0, 0x10},
                                {3, 0, 0, 255, 0x10},     {4, 0, 255, 255, 0x10}, {255, 255, 255, 255, 0}};
  for (const auto& e : expect) {
    const uint8_t* p = stiPaletteEntry(img, e[0]);
    EXPECT_EQ((std::vector<int>{e[1], e[2], e[3], e[4]}), (std::vector<int>{p[0], p[1], p[2], p[3]}))
        << "entry " << int(e[0]);
  }
  EXPECT_EQ(0, stiPaletteEntry(img, 5)[3]);
}

}  // namespace
}  // namespace purlgate
