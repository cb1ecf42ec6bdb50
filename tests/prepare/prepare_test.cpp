// SPDX-License-Identifier: GPL-3.0-or-later
// The prepare step: sizes from the gauge, the picture actions, colour reduction and the files it writes.
#include "prepare/prepare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "patterns/loader.h"
#include "patterns/sti_image.h"
#include "prepare/colour_space.h"
#include "prepare/picture_kind.h"
#include "test_support.h"

namespace purlgate {
namespace {

using Rgb = std::array<uint8_t, 3>;

SourcePicture pictureOf(uint32_t w, uint32_t h, bool stitches = false) {
  SourcePicture s;
  s.width = s.fullWidth = w;
  s.height = s.fullHeight = h;
  s.stitches = stitches;
  s.rgb.assign(std::size_t{w} * h * 3, 0);
  return s;
}

void put(SourcePicture& s, uint32_t x, uint32_t y, Rgb c) {
  std::copy(c.begin(), c.end(), &s.rgb[(std::size_t{y} * s.width + x) * 3]);
}

// A small pattern drawn with letters, one colour per letter, the top row first.
const std::map<char, Rgb> kLetters = {{'a', {255, 255, 255}}, {'b', {20, 20, 20}},  {'c', {200, 30, 40}},
                                      {'d', {30, 90, 200}},   {'e', {240, 200, 0}}, {'f', {0, 150, 70}}};

SourcePicture letters(const std::vector<std::string>& rows) {
  SourcePicture s =
      pictureOf(static_cast<uint32_t>(rows[0].size()), static_cast<uint32_t>(rows.size()), true);
  for (uint32_t y = 0; y < s.height; ++y)
    for (uint32_t x = 0; x < s.width; ++x) put(s, x, y, kLetters.at(rows[y][x]));
  return s;
}

std::vector<std::string> lettersOf(const IndexedPicture& p) {
  std::vector<std::string> rows(p.height, std::string(p.width, '?'));
  for (uint32_t y = 0; y < p.height; ++y)
    for (uint32_t x = 0; x < p.width; ++x)
      for (const auto& [letter, rgb] : kLetters)
        if (p.palette[p.pixels[std::size_t{y} * p.width + x]] == rgb) rows[y][x] = letter;
  return rows;
}

float deltaE(const Rgb& a, const Rgb& b) {
  return 100 * std::sqrt(distance2(srgbToOklab(a.data()), srgbToOklab(b.data())));
}

TEST(PrepareSize, RowsFollowWidthProportionsAndGauge) {
  struct Case {
    uint32_t w, h;
    bool stitches;
    uint32_t width;
    Gauge gauge;
    int rotate;
    uint32_t cropW, cropH;
    uint32_t wantStitches, wantRows;
    double cm = 40;
  };
  const Case cases[] = {
      {900, 900, false, 90, {30, 40}, 0, 0, 0, 90, 120},         // a square picture at the default gauge
      {300, 200, false, 0, {30, 40}, 0, 0, 0, 120, 107},         // no width: a photo is 40 cm wide
      {300, 200, false, 0, {20, 40}, 0, 0, 0, 80, 107},          // ... at its gauge
      {300, 200, false, 0, {30, 40}, 0, 0, 0, 300, 267, 100},    // ... or as wide as asked
      {4000, 3000, false, 0, {30, 40}, 0, 0, 0, 383, 383, 200},  // never more than 383 stitches
      {80, 60, false, 0, {30, 40}, 0, 0, 0, 80, 80},             // nor than the picture's pixels
      {300, 200, true, 0, {30, 40}, 0, 0, 0, 300, 200},          // a chart keeps its own width
      {4000, 3000, true, 0, {30, 40}, 0, 0, 0, 383, 287},        // at most 383
      {100, 100, false, 50, {28, 36}, 0, 0, 0, 50, 64},          // 50 x 36 / 28 = 64.3
      {100, 80, true, 50, {30, 40}, 0, 0, 0, 50, 40},            // a pattern's cells are stitches already
      {300, 200, false, 0, {30, 40}, 90, 0, 0, 120, 240},        // turned: the sides trade places
      {300, 200, false, 0, {30, 40}, 0, 100, 50, 100, 67},       // the crop's proportions and pixels count
      {1000, 1, false, 10, {30, 40}, 0, 0, 0, 10, 1},            // never fewer than one row
  };
  for (const Case& c : cases) {
    PrepareOptions o;
    o.width = c.width;
    o.widthCm = c.cm;
    o.gauge = c.gauge;
    o.rotate = c.rotate;
    o.cropW = c.cropW;
    o.cropH = c.cropH;
    SourcePicture s;
    s.fullWidth = c.w;
    s.fullHeight = c.h;
    s.stitches = c.stitches;
    const auto size = patternSize(s, o);
    ASSERT_TRUE(size.ok()) << c.w << "x" << c.h;
    EXPECT_EQ(c.wantStitches, size->stitches) << c.w << "x" << c.h << " width " << c.width;
    EXPECT_EQ(c.wantRows, size->rows) << c.w << "x" << c.h << " width " << c.width;
  }
}

TEST(PrepareSize, RefusesPatternsTheConsoleCannotKnit) {
  SourcePicture s;
  s.fullWidth = 200;
  s.fullHeight = 100;
  PrepareOptions o;
  o.width = 200;
  o.repeatX = 2;  // 400 stitches
  EXPECT_EQ(ErrorCode::tooLarge, patternSize(s, o).error().code);
  s.fullWidth = 1;
  s.fullHeight = 30000;
  o = PrepareOptions{};
  o.width = 383;  // 15 million rows
  EXPECT_EQ(ErrorCode::tooLarge, patternSize(s, o).error().code);

  // Options the caller got wrong are refused before any work.
  SourcePicture p = pictureOf(10, 10);
  for (auto change : std::vector<void (*)(PrepareOptions&)>{
           [](PrepareOptions& o) { o.colours = 9; }, [](PrepareOptions& o) { o.colours = 1; },
           [](PrepareOptions& o) { o.rotate = 45; },
           [](PrepareOptions& o) {
             o.gauge = {0, 40};
           },
           [](PrepareOptions& o) { o.cropX = 5, o.cropY = 0, o.cropW = 6, o.cropH = 2; },
           [](PrepareOptions& o) { o.cropW = 3; }}) {
    PrepareOptions bad;
    change(bad);
    EXPECT_EQ(ErrorCode::badArgument, preparePattern(p, bad).error().code);
  }
}

TEST(PrepareActions, TurnCutAndRepeatTheStitches) {
  const SourcePicture s = letters({"abc",  //
                                   "def"});
  struct Case {
    const char* name;
    void (*set)(PrepareOptions&);
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"as it is", [](PrepareOptions&) {}, {"abc", "def"}},
      {"crop", [](PrepareOptions& o) { o.cropX = 1, o.cropY = 0, o.cropW = 2, o.cropH = 2; }, {"bc", "ef"}},
      {"rotate 90", [](PrepareOptions& o) { o.rotate = 90; }, {"da", "eb", "fc"}},
      {"rotate 180", [](PrepareOptions& o) { o.rotate = 180; }, {"fed", "cba"}},
      {"rotate 270", [](PrepareOptions& o) { o.rotate = 270; }, {"cf", "be", "ad"}},
      {"mirror", [](PrepareOptions& o) { o.mirror = true; }, {"cba", "fed"}},
      {"flip", [](PrepareOptions& o) { o.flip = true; }, {"def", "abc"}},
      {"crop then rotate",
       [](PrepareOptions& o) { o.cropX = 0, o.cropY = 0, o.cropW = 2, o.cropH = 2, o.rotate = 90; },
       {"da", "eb"}},
      {"repeat",
       [](PrepareOptions& o) { o.repeatX = 2, o.repeatY = 2; },
       {"abcabc", "defdef", "abcabc", "defdef"}},
      {"enlarged: nearest, crisp",
       [](PrepareOptions& o) { o.width = 6; },
       {"aabbcc", "aabbcc", "ddeeff", "ddeeff"}},
  };
  for (const Case& c : cases) {
    PrepareOptions o;
    o.colours = 6;  // every colour kept, at most 4 in a row
    c.set(o);
    const auto r = preparePattern(s, o);
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().reason;
    EXPECT_EQ(c.want, lettersOf(r->pattern)) << c.name;
  }
}

TEST(PrepareActions, InvertAndClean) {
  const SourcePicture two = letters({"aab",  //
                                     "abb"});
  PrepareOptions o;
  o.invert = true;
  auto r = preparePattern(two, o);
  ASSERT_TRUE(r.ok()) << r.error().reason;
  EXPECT_EQ((std::vector<std::string>{"bba", "baa"}), lettersOf(r->pattern));

  o.colours = 3;
  EXPECT_EQ(ErrorCode::badArgument, preparePattern(letters({"abc"}), o).error().code);

  // The stray stitch in the middle goes; one on the edge and one between two colours stay.
  const SourcePicture strays = letters({"aaaab",  //
                                        "abaaa",  //
                                        "aaaca",  //
                                        "aabda",  //
                                        "aaaaa"});
  o = PrepareOptions{};
  o.colours = 4;
  o.clean = true;
  r = preparePattern(strays, o);
  ASSERT_TRUE(r.ok()) << r.error().reason;
  EXPECT_EQ((std::vector<std::string>{"aaaab", "aaaaa", "aaaca", "aabda", "aaaaa"}), lettersOf(r->pattern));
}

// Three colours in large patches, with noise and a blur over the edges, as a photo of a drawing looks.
SourcePicture threePatches(std::vector<int>& truth) {
  const Rgb colours[3] = {{200, 40, 45}, {40, 150, 70}, {235, 225, 205}};
  const uint32_t w = 120, h = 90;
  SourcePicture s = pictureOf(w, h, true);
  truth.assign(std::size_t{w} * h, 0);
  std::vector<float> plain(std::size_t{w} * h * 3);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const int dx = static_cast<int>(x) - 80, dy = static_cast<int>(y) - 45;
      const int k = dx * dx + dy * dy < 25 * 25 ? 0 : x < 40 ? 1 : 2;
      truth[std::size_t{y} * w + x] = k;
      for (int c = 0; c < 3; ++c) plain[(std::size_t{y} * w + x) * 3 + c] = colours[k][c];
    }
  uint32_t seed = 12345;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        float sum = 0;
        int n = 0;
        for (int by = -1; by <= 1; ++by)
          for (int bx = -1; bx <= 1; ++bx) {
            const int yy = static_cast<int>(y) + by, xx = static_cast<int>(x) + bx;
            if (yy < 0 || xx < 0 || yy >= static_cast<int>(h) || xx >= static_cast<int>(w)) continue;
            sum += plain[(std::size_t(yy) * w + xx) * 3 + c];
            ++n;
          }
        seed = seed * 1103515245 + 12345;
        const float noise = static_cast<float>((seed >> 16) % 25) - 12;
        s.rgb[(std::size_t{y} * w + x) * 3 + c] =
            static_cast<uint8_t>(std::clamp(sum / n + noise, 0.0f, 255.0f));
      }
  return s;
}

TEST(PrepareColours, FindsTheColoursOfAPicture) {
  std::vector<int> truth;
  const SourcePicture s = threePatches(truth);
  const Rgb colours[3] = {{200, 40, 45}, {40, 150, 70}, {235, 225, 205}};
  for (Dither dither : {Dither::none, Dither::ordered, Dither::diffusion}) {
    PrepareOptions o;
    o.colours = 3;
    o.dither = dither;
    const auto r = preparePattern(s, o);
    ASSERT_TRUE(r.ok()) << r.error().reason;
    const IndexedPicture& p = r->pattern;
    ASSERT_EQ(3u, p.palette.size());
    // Each chosen colour is close to one of the three, and each of the three is found.
    int matchOf[3];
    for (int k = 0; k < 3; ++k) {
      int best = 0;
      for (int t = 1; t < 3; ++t)
        if (deltaE(p.palette[k], colours[t]) < deltaE(p.palette[k], colours[best])) best = t;
      EXPECT_LT(deltaE(p.palette[k], colours[best]), 3.0f) << "colour " << k;
      matchOf[k] = best;
    }
    EXPECT_NE(matchOf[0], matchOf[1]);
    EXPECT_NE(matchOf[1], matchOf[2]);
    EXPECT_NE(matchOf[0], matchOf[2]);
    std::size_t right = 0;
    for (std::size_t i = 0; i < truth.size(); ++i) right += matchOf[p.pixels[i]] == truth[i];
    // Ordered dithering moves a noisy stitch to its second nearest colour at some of its thresholds.
    const std::size_t least = truth.size() * (dither == Dither::ordered ? 96 : 97) / 100;
    EXPECT_GE(right, least) << "dither " << static_cast<int>(dither);
  }
}

TEST(PrepareColours, EightColoursKeepFourInEachRow) {
  // Top rows in colours 0 to 5, bottom rows in 2 to 7, each row in six stripes.
  const Rgb colours[8] = {{255, 255, 255}, {0, 0, 0},     {220, 30, 30},  {30, 30, 220},
                          {30, 180, 30},   {240, 220, 0}, {150, 60, 200}, {0, 200, 200}};
  SourcePicture s = pictureOf(60, 20, true);
  for (uint32_t y = 0; y < 20; ++y)
    for (uint32_t x = 0; x < 60; ++x) put(s, x, y, colours[x / 10 + (y < 10 ? 0 : 2)]);
  for (Dither dither : {Dither::none, Dither::ordered, Dither::diffusion}) {
    PrepareOptions o;
    o.colours = 8;
    o.dither = dither;
    const auto r = preparePattern(s, o);
    ASSERT_TRUE(r.ok()) << r.error().reason;
    EXPECT_EQ(4, r->summary.coloursPerRow);
    EXPECT_GT(r->summary.colours.size(), 4u);
  }
}

// CIELAB (D65) of an sRGB colour, and the CIEDE2000 difference of two: the measure of how well a pattern
// matches its picture, kept apart from the distances the colour choice itself uses.
std::array<double, 3> cielab(const uint8_t* rgb) {
  double lin[3];
  for (int k = 0; k < 3; ++k) {
    const double c = rgb[k] / 255.0;
    lin[k] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  }
  const double xyz[3] = {(0.4124564 * lin[0] + 0.3575761 * lin[1] + 0.1804375 * lin[2]) / 0.95047,
                         0.2126729 * lin[0] + 0.7151522 * lin[1] + 0.0721750 * lin[2],
                         (0.0193339 * lin[0] + 0.1191920 * lin[1] + 0.9503041 * lin[2]) / 1.08883};
  double f[3];
  for (int k = 0; k < 3; ++k)
    f[k] = xyz[k] > 216.0 / 24389 ? std::cbrt(xyz[k]) : (24389.0 / 27 * xyz[k] + 16) / 116;
  return {116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
}

double ciede2000(const std::array<double, 3>& p, const std::array<double, 3>& q) {
  constexpr double kPi = 3.14159265358979323846, deg = kPi / 180;
  const double c7 = std::pow((std::hypot(p[1], p[2]) + std::hypot(q[1], q[2])) / 2, 7);
  const double g = 0.5 * (1 - std::sqrt(c7 / (c7 + std::pow(25.0, 7))));
  const double a1 = (1 + g) * p[1], a2 = (1 + g) * q[1];
  const double c1 = std::hypot(a1, p[2]), c2 = std::hypot(a2, q[2]);
  auto hue = [&](double b, double a) {
    return a == 0 && b == 0 ? 0.0 : std::fmod(std::atan2(b, a) / deg + 360, 360);
  };
  const double h1 = hue(p[2], a1), h2 = hue(q[2], a2);
  double dh = c1 * c2 == 0 ? 0 : h2 - h1;
  if (dh > 180) dh -= 360;
  if (dh < -180) dh += 360;
  const double dH = 2 * std::sqrt(c1 * c2) * std::sin(dh / 2 * deg);
  const double l = (p[0] + q[0]) / 2, c = (c1 + c2) / 2;
  double h = h1 + h2;
  if (c1 * c2 != 0 && std::abs(h1 - h2) > 180) h += h < 360 ? 360 : -360;
  if (c1 * c2 != 0) h /= 2;
  const double t = 1 - 0.17 * std::cos((h - 30) * deg) + 0.24 * std::cos(2 * h * deg) +
                   0.32 * std::cos((3 * h + 6) * deg) - 0.20 * std::cos((4 * h - 63) * deg);
  const double sl = 1 + 0.015 * (l - 50) * (l - 50) / std::sqrt(20 + (l - 50) * (l - 50));
  const double sc = 1 + 0.045 * c, sh = 1 + 0.015 * c * t;
  const double c7m = std::pow(c, 7);
  const double rt = -2 * std::sqrt(c7m / (c7m + std::pow(25.0, 7))) *
                    std::sin(60 * std::exp(-std::pow((h - 275) / 25, 2)) * deg);
  const double dl = (q[0] - p[0]) / sl, dc = (c2 - c1) / sc, dhs = dH / sh;
  return std::sqrt(dl * dl + dc * dc + dhs * dhs + rt * dc * dhs);
}

// The pattern of a picture at its own size (square stitches) in `colours` colours, and its mean CIEDE2000
// difference from the picture.
double meanDifference(const SourcePicture& s, int colours, IndexedPicture* pattern = nullptr) {
  PrepareOptions o;
  o.width = s.width;
  o.gauge = {40, 40};
  o.colours = colours;
  const auto r = preparePattern(s, o);
  EXPECT_TRUE(r.ok()) << r.error().reason;
  if (!r.ok()) return 1e9;
  const IndexedPicture& p = r->pattern;
  EXPECT_EQ(s.width, p.width);
  EXPECT_EQ(s.height, p.height);
  double sum = 0;
  for (std::size_t i = 0; i < p.pixels.size(); ++i)
    sum += ciede2000(cielab(&s.rgb[3 * i]), cielab(p.palette[p.pixels[i]].data()));
  if (pattern) *pattern = p;
  return sum / static_cast<double>(p.pixels.size());
}

// A red ball, bright in the middle and darker to its edge, filling a black square but for its corners.
SourcePicture redBallOnBlack() {
  SourcePicture s = pictureOf(100, 100);
  for (uint32_t y = 0; y < 100; ++y)
    for (uint32_t x = 0; x < 100; ++x) {
      const double r = std::hypot(x - 49.5, y - 49.5) / 54;
      if (r >= 1) continue;
      const double t = 1 - r;
      put(s, x, y,
          {static_cast<uint8_t>(90 + 160 * t), static_cast<uint8_t>(10 + 120 * t * t),
           static_cast<uint8_t>(5 + 40 * t * t * t)});
    }
  return s;
}

TEST(PrepareColours, EightColoursKeepTheBlackGroundBlack) {
  // A row crossing the ball holds a few black stitches at each end and many shades of red: it must keep
  // black among its four, not paint the corners in the least dark red.
  const SourcePicture s = redBallOnBlack();
  IndexedPicture p;
  meanDifference(s, 8, &p);
  ASSERT_EQ(100u, p.height);
  int reddened = 0;
  for (std::size_t i = 0; i < p.pixels.size(); ++i) {
    const bool black = s.rgb[3 * i] == 0 && s.rgb[3 * i + 1] == 0 && s.rgb[3 * i + 2] == 0;
    const Rgb& c = p.palette[p.pixels[i]];
    reddened += black && c[0] + c[1] + c[2] > 60;
  }
  EXPECT_EQ(0, reddened);
}

TEST(PrepareColours, MoreColoursNeverMatchAPhotoWorse) {
  struct Case {
    const char* name;
    SourcePicture picture;
  };
  std::vector<Case> cases;
  cases.push_back({"red ball", redBallOnBlack()});
  for (const char* photo : {"cat.png", "deep-field.png"}) {
    auto s = decodePicture(std::string(PURLGATE_SOURCE_DIR) + "/tests/data/photos/" + photo);
    ASSERT_TRUE(s.ok()) << photo << ": " << s.error().reason;
    cases.push_back({photo, std::move(*s)});
  }
  for (const Case& c : cases) {
    const double four = meanDifference(c.picture, 4);
    for (int k : {5, 8}) EXPECT_LE(meanDifference(c.picture, k), four) << c.name << ", " << k << " colours";
  }
}

TEST(PrepareColours, PatternsOfMoreStitchesThanTheSearchSamples) {
  // The colours are sought on every few rows, about 16 Ki stitches, and the first colours on a sample of at
  // most 16 Ki of those: 254 x 129 stitches give 65 rows of 254, a few more than 16 Ki.
  SourcePicture s = pictureOf(254, 129, true);
  uint32_t seed = 5;
  for (uint8_t& v : s.rgb) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<uint8_t>(seed >> 16);
  }
  for (int colours : {4, 8}) {
    PrepareOptions o;
    o.colours = colours;
    o.width = 254;
    auto r = preparePattern(s, o);
    ASSERT_TRUE(r.ok()) << colours;
    EXPECT_EQ(254u * 129u, r->pattern.pixels.size()) << colours;
    EXPECT_LE(r->pattern.palette.size(), static_cast<std::size_t>(colours)) << colours;
  }
}

TEST(PrepareColours, TheSameInputGivesTheSameBytes) {
  std::vector<int> truth;
  const SourcePicture s = threePatches(truth);
  for (Dither dither : {Dither::none, Dither::ordered, Dither::diffusion}) {
    PrepareOptions o;
    o.colours = 4;
    o.width = 77;
    o.dither = dither;
    std::vector<uint8_t> first, second;
    first = *encodeIndexedPng(preparePattern(s, o)->pattern);
    second = *encodeIndexedPng(preparePattern(s, o)->pattern);
    EXPECT_EQ(first, second);
  }
}

TEST(PrepareColours, APatternWithinTheColoursKeepsThemExactly) {
  // Colours a k-means would move: two close greys and a red, on a picture that is not scaled.
  const Rgb grey1{100, 100, 100}, grey2{104, 100, 100}, red{201, 31, 39};
  SourcePicture s = pictureOf(20, 12);
  for (uint32_t y = 0; y < 12; ++y)
    for (uint32_t x = 0; x < 20; ++x) put(s, x, y, (x * 7 + y * 3) % 5 == 0 ? red : x < 10 ? grey1 : grey2);
  PrepareOptions o;
  o.colours = 3;
  o.gauge = {40, 40};  // square stitches: 20 x 12 stays 20 x 12
  const auto r = preparePattern(s, o);
  ASSERT_TRUE(r.ok()) << r.error().reason;
  ASSERT_EQ(20u, r->pattern.width);
  ASSERT_EQ(12u, r->pattern.height);
  for (uint32_t i = 0; i < 20 * 12; ++i) {
    const Rgb want{s.rgb[3 * i], s.rgb[3 * i + 1], s.rgb[3 * i + 2]};
    EXPECT_EQ(want, r->pattern.palette[r->pattern.pixels[i]]) << i;
  }
}

TEST(PrepareColours, ANewerChangeCancelsTheRun) {
  std::vector<int> truth;
  const SourcePicture s = threePatches(truth);
  std::atomic<uint64_t> latest{2};
  Cancel cancel{&latest, 1, nullptr};
  EXPECT_EQ(ErrorCode::cancelled, preparePattern(s, PrepareOptions{}, cancel).error().code);
  cancel.mine = 2;
  EXPECT_TRUE(preparePattern(s, PrepareOptions{}, cancel).ok());
}

TEST(PrepareOutput, ReadsBackThroughTheLoader) {
  const SourcePicture s = letters({"aabba", "abcca", "adcca", "aaaaa"});
  PrepareOptions o;
  o.colours = 4;
  const auto r = preparePattern(s, o);
  ASSERT_TRUE(r.ok()) << r.error().reason;
  EXPECT_EQ(
      "{\"stitches\":5,\"rows\":4,\"colours\":[\"#ffffff\",\"#c81e28\",\"#141414\",\"#1e5ac8\"],"
      "\"colours_per_row\":3,\"longest_float\":5,\"width_cm\":1.7,\"height_cm\":1.0}",
      summaryJson(r->summary));
  test::ScratchDir dir;
  for (const char* name : {"out.png", "out.BMP"}) {
    const std::string path = dir.file(name);
    ASSERT_TRUE(writePattern(path, r->pattern).ok()) << name;
    Result<StiImage> loaded = loadPatternFile(path, false);
    ASSERT_TRUE(loaded) << name << ": " << errorText(loaded.error());
    StiPtr image = loaded->release();
    EXPECT_EQ(5, stiStitches(image.get())) << name;
    EXPECT_EQ(4, stiRows(image.get())) << name;
    EXPECT_EQ(3, image.get()[kStiColourCount]) << name;  // the Method
    // Row 0 of the stitch image is the bottom row.
    for (uint32_t y = 0; y < 4; ++y)
      for (uint32_t x = 0; x < 5; ++x) {
        const uint8_t* e = stiPaletteEntry(image.get(), stiStitchData(image.get())[(3 - y) * 5 + x]);
        const Rgb& want = r->pattern.palette[r->pattern.pixels[y * 5 + x]];
        EXPECT_EQ(want, (Rgb{e[2], e[1], e[0]})) << name << " " << x << "," << y;
      }
  }
  EXPECT_EQ(ErrorCode::unsupported, writePattern(dir.file("out.gif"), r->pattern).error().code);

  // The PNG carries the gauge the pattern was prepared for, and reads as the same stitch image as one
  // without it.
  EXPECT_TRUE(r->pattern.gauge.has_value());
  const auto gauge = readPatternGaugeFile(dir.file("out.png"));
  ASSERT_TRUE(gauge.has_value());
  EXPECT_EQ(o.gauge.stitches, gauge->stitches);
  EXPECT_EQ(o.gauge.rows, gauge->rows);
  IndexedPicture plain = r->pattern;
  plain.gauge.reset();
  ASSERT_TRUE(writePattern(dir.file("plain.png"), plain).ok());
  EXPECT_FALSE(readPatternGaugeFile(dir.file("plain.png")).has_value());
  test::Bytes withGauge, without;
  ASSERT_TRUE(readWholeFile(dir.file("out.png"), withGauge));
  ASSERT_TRUE(readWholeFile(dir.file("plain.png"), without));
  EXPECT_GT(withGauge.size(), without.size());
  auto load = [&](const std::string& name) {
    Result<StiImage> loaded = loadPatternFile(dir.file(name), false);
    EXPECT_TRUE(loaded);
    return loaded ? test::Bytes(loaded->data(), loaded->data() + loaded->size()) : test::Bytes();
  };
  EXPECT_EQ(load("plain.png"), load("out.png"));
}

TEST(PrepareInput, TrueColourBitmapsKeepEveryColour) {
  // 300 greys in a 24-bit bitmap, bottom row first, and the same top row first (negative height): the
  // pattern reader would number only 256 of them.
  test::ScratchDir dir;
  for (bool topDown : {false, true}) {
    std::vector<test::Bytes> rows;
    for (int y = 0; y < 2; ++y) {
      test::Bytes row;
      for (int x = 0; x < 150; ++x) {
        const int v = (y == (topDown ? 0 : 1) ? 0 : 150) + x;  // the top row holds the darker half
        row.insert(row.end(), {static_cast<uint8_t>(v / 2), static_cast<uint8_t>(v % 2), 0});
      }
      rows.push_back(row);
    }
    test::Bytes bmp = test::makeBmp(150, 2, 24, rows);
    if (topDown) test::putLe(bmp, 22, static_cast<uint32_t>(-2), 4);
    const std::string path = dir.file(topDown ? "down.bmp" : "up.bmp");
    ASSERT_TRUE(writeWholeFile(path, bmp.data(), bmp.size()));
    const auto s = decodePicture(path);
    ASSERT_TRUE(s.ok()) << s.error().reason;
    ASSERT_EQ(150u, s->width);
    ASSERT_EQ(2u, s->height);
    for (uint32_t y = 0; y < 2; ++y)
      for (uint32_t x = 0; x < 150; ++x) {
        const int v = (y == 0 ? 0 : 150) + static_cast<int>(x);
        const uint8_t* p = &s->rgb[(y * 150 + x) * 3];
        EXPECT_EQ((Rgb{0, static_cast<uint8_t>(v % 2), static_cast<uint8_t>(v / 2)}), (Rgb{p[0], p[1], p[2]}))
            << x << "," << y << (topDown ? " top down" : "");
      }
  }
}

}  // namespace
}  // namespace purlgate
