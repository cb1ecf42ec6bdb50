// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG suite: outside files that check the PNG reader against the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "patterns/readers/readers.h"
#include "test_support.h"

namespace purlgate {
namespace {

const std::string kSuite = std::string(PURLGATE_SOURCE_DIR) + "/tests/data/pngsuite/";

test::ReadResult readFile(const std::string& path) {
  test::ReadResult r;
  uint8_t* out = nullptr;
  r.code = ReadPng(nullptr, &out, &r.size, path.c_str(), nullptr, 0);
  r.image.reset(out);
  return r;
}

uint32_t be32(const test::Bytes& b, std::size_t at) {
  return (uint32_t{b[at]} << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// What the file's header says, read here on its own so that the test does not lean on the decoder.
struct Kind {
  uint32_t width = 0, height = 0;
  int depth = 0, colourType = 0, interlace = 0;
  std::size_t paletteEntries = 0;
  bool supported = false;
};

Kind kindOf(const test::Bytes& b) {
  Kind k;
  k.width = be32(b, 16);
  k.height = be32(b, 20);
  k.depth = b[24];
  k.colourType = b[25];
  k.interlace = b[28];
  for (std::size_t pos = 8; pos + 12 <= b.size();) {
    const uint32_t n = be32(b, pos);
    if (std::equal(b.begin() + pos + 4, b.begin() + pos + 8, "PLTE")) k.paletteEntries = n / 3;
    if (std::equal(b.begin() + pos + 4, b.begin() + pos + 8, "IDAT")) break;
    pos += 12 + std::size_t{n};
  }
  const int d = k.depth;
  bool ok = false;
  switch (k.colourType) {
    case 0:
      ok = d == 1 || d == 2 || d == 4 || d == 8 || d == 16;
      break;
    case 3:
      ok = (d == 1 || d == 2 || d == 4 || d == 8) && k.paletteEntries >= 1;
      break;
    case 2:
    case 4:
    case 6:
      ok = d == 8 || d == 16;
      break;
  }
  k.supported = ok;
  return k;
}

// The picture as netpbm decodes it (no gamma, no transparency): RGB samples, top row first, each sample
// turned into the high byte of a 16-bit sample, 2-bit grey into its four levels. Empty when netpbm is
// missing or the file's significant-bits chunk made netpbm drop low bits that we keep.
std::vector<int> reference(const std::string& path) {
  test::ScratchDir dir;
  const std::string out = dir.file("ref.ppm");
  const std::string cmd = "pngtopnm '" + path + "' 2>/dev/null | ppmtoppm >'" + out + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return {};
  test::Bytes b;
  if (!readWholeFile(out, b) || b.size() < 2 || b[0] != 'P' || b[1] != '6') return {};
  std::size_t pos = 2;
  long fields[3] = {};
  for (long& f : fields) {
    while (pos < b.size() && std::isspace(b[pos])) ++pos;
    while (pos < b.size() && std::isdigit(b[pos])) f = f * 10 + (b[pos++] - '0');
  }
  ++pos;
  const long maxval = fields[2];
  const int width = maxval > 255 ? 2 : 1;
  std::vector<int> samples;
  for (; pos + width <= b.size(); pos += width) {
    const int v = width == 2 ? (b[pos] << 8 | b[pos + 1]) : b[pos];
    switch (maxval) {
      case 65535:
        samples.push_back(v >> 8);
        break;
      case 255:
        samples.push_back(v);
        break;
      case 15:
        samples.push_back(17 * v);
        break;
      case 3:
        samples.push_back(v == 3 ? 255 : 64 * v);
        break;
      case 1:
        samples.push_back(255 * v);
        break;
      default:
        return {};
    }
  }
  return samples;
}

TEST(PngSuite, SupportedImagesLoadWithTheirColoursAndCorruptOnesAreRefused) {
  if (!std::filesystem::exists(kSuite)) GTEST_SKIP() << "no PNG suite at " << kSuite;
  const bool haveNetpbm = std::system("command -v pngtopnm >/dev/null 2>&1") == 0;
  int loaded = 0, refused = 0, corrupt = 0, compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSuite)) {
    const std::string name = entry.path().filename();
    if (entry.path().extension() != ".png") continue;
    auto r = readFile(entry.path());
    if (name[0] == 'x') {
      EXPECT_FALSE(r.image) << name << " is corrupt";
      EXPECT_LT(r.code, 0) << name;
      ++corrupt;
      continue;
    }
    test::Bytes bytes;
    ASSERT_TRUE(readWholeFile(entry.path(), bytes));
    const Kind k = kindOf(bytes);
    if (!k.supported) {
      EXPECT_FALSE(r.image) << name << " is of a kind that is not read";
      ++refused;
      continue;
    }
    ASSERT_TRUE(r.image) << name << " code " << r.code;
    ++loaded;
    ASSERT_EQ(k.height, stiRows(r.p())) << name;
    ASSERT_EQ(k.width, stiStitches(r.p())) << name;

    const std::vector<int> ref = reference(entry.path());
    if (ref.empty()) continue;
    ASSERT_EQ(std::size_t{3} * k.width * k.height, ref.size()) << name;
    auto high = [&](std::size_t pixel, int sample) { return ref[3 * pixel + sample]; };
    // True colour beyond 256 colours is numbered only in part by the bitmap reader: later colours share index
    // 0 and entry 255 is whitened, so only the stitches of the other indices can be checked.
    const bool overflow = k.colourType != 0 && k.colourType != 3 && (r.flagsOf(255) & kEntryUsed);
    ++compared;
    int mismatches = 0;
    for (uint32_t y = 0; y < k.height; ++y)
      for (uint32_t x = 0; x < k.width; ++x) {
        const int row = static_cast<int>(k.height - 1 - y);
        const uint8_t stitch = r.stitch(row, x);
        if (k.colourType == 3 && stitch == 255) continue;  // entry 255 is made white
        if (overflow && (stitch == 0 || stitch == 255)) continue;
        const uint8_t* e = stiPaletteEntry(r.p(), stitch);
        const std::size_t i = std::size_t{y} * k.width + x;
        if (e[2] != high(i, 0) || e[1] != high(i, 1) || e[0] != high(i, 2)) {
          if (++mismatches <= 3)
            ADD_FAILURE() << name << " pixel " << x << "," << y << ": " << int(e[2]) << "/" << int(e[1])
                          << "/" << int(e[0]) << " instead of " << high(i, 0) << "/" << high(i, 1) << "/"
                          << high(i, 2);
        }
      }
  }
  EXPECT_GE(loaded, 100);
  EXPECT_EQ(0, refused);  // every kind in the suite is read
  EXPECT_EQ(14, corrupt);
  if (haveNetpbm) {
    EXPECT_GE(compared, loaded - 10);
  }
}

TEST(PngSuite, InterlacedImagesEqualTheirTwins) {
  if (!std::filesystem::exists(kSuite)) GTEST_SKIP() << "no PNG suite at " << kSuite;
  int pairs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSuite)) {
    std::string twin = entry.path().filename();
    if (twin.size() < 8 || twin[0] == 'x' || twin[3] != 'i') continue;
    twin[3] = 'n';
    if (!std::filesystem::exists(kSuite + twin)) continue;
    test::Bytes bytes;
    ASSERT_TRUE(readWholeFile(entry.path(), bytes));
    auto interlaced = readFile(entry.path());
    auto plain = readFile(kSuite + twin);
    if (!kindOf(bytes).supported || !plain.image) continue;  // checked by the test above
    ASSERT_TRUE(interlaced.image) << entry.path().filename();
    ++pairs;
    EXPECT_EQ(test::Bytes(plain.p(), plain.p() + plain.size),
              test::Bytes(interlaced.p(), interlaced.p() + interlaced.size))
        << entry.path().filename();
  }
  EXPECT_GE(pairs, 9);
}

}  // namespace
}  // namespace purlgate
