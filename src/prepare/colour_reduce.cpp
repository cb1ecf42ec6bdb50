// SPDX-License-Identifier: GPL-3.0-or-later
#include "prepare/colour_reduce.h"

#include <algorithm>
#include <cmath>

namespace purlgate {

const float* srgbToLinearTable() {
  static const struct Table {
    float v[256];
    Table() {
      for (int i = 0; i < 256; ++i) {
        const double c = i / 255.0;
        v[i] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
      }
    }
  } table;
  return table.v;
}

std::array<uint8_t, 3> oklabToSrgb(const Lab& c) {
  const double l = std::pow(c.l + 0.3963377774 * c.a + 0.2158037573 * c.b, 3);
  const double m = std::pow(c.l - 0.1055613458 * c.a - 0.0638541728 * c.b, 3);
  const double s = std::pow(c.l - 0.0894841775 * c.a - 1.2914855480 * c.b, 3);
  const double linear[3] = {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
                            -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
                            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
  std::array<uint8_t, 3> out{};
  for (int k = 0; k < 3; ++k) {
    const double v = std::clamp(linear[k], 0.0, 1.0);
    const double e = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    out[k] = static_cast<uint8_t>(std::lround(std::clamp(e, 0.0, 1.0) * 255));
  }
  return out;
}

namespace {

float component(const Lab& c, int axis) {
  return axis == 0 ? c.l : axis == 1 ? c.a : c.b;
}

// Sum of squared distances from the mean along each axis, for a range of points.
struct Spread {
  double sse[3] = {0, 0, 0};
  Lab mean;
  double total() const { return sse[0] + sse[1] + sse[2]; }
};

Spread spreadOf(const std::vector<Lab>& pts, const uint32_t* begin, const uint32_t* end) {
  double sum[3] = {0, 0, 0}, sq[3] = {0, 0, 0};
  for (const uint32_t* i = begin; i < end; ++i)
    for (int k = 0; k < 3; ++k) {
      const double v = component(pts[*i], k);
      sum[k] += v;
      sq[k] += v * v;
    }
  Spread s;
  const double n = static_cast<double>(end - begin);
  if (n == 0) return s;
  for (int k = 0; k < 3; ++k) s.sse[k] = std::max(0.0, sq[k] - sum[k] * sum[k] / n);
  s.mean = {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n)};
  return s;
}

int nearest(const Lab& p, const std::vector<Lab>& centres, uint32_t allowed = ~0u) {
  int best = -1;
  float bestD = 0;
  for (std::size_t c = 0; c < centres.size(); ++c) {
    if (!(allowed >> c & 1)) continue;
    const float d = distance2(p, centres[c]);
    if (best < 0 || d < bestD) best = static_cast<int>(c), bestD = d;
  }
  return best;
}

// An 8 x 8 Bayer matrix: thresholds 0 to 63 spread evenly over every block.
constexpr uint8_t kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                  {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                  {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                  {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

}  // namespace

std::vector<std::array<uint8_t, 3>> chooseColours(const std::vector<Lab>& pixels, int count) {
  // Choosing the colours from a regular sample of at most 64 Ki pixels loses nothing that matters and keeps
  // the time bounded for tall patterns; every pixel is still mapped afterwards.
  const std::size_t n = pixels.size();
  const std::size_t stride = std::max<std::size_t>(1, (n + 65535) / 65536);
  std::vector<Lab> pts;
  for (std::size_t i = 0; i < n; i += stride) pts.push_back(pixels[i]);
  if (pts.empty() || count < 1) return {};

  // The start: boxes cut in two, the box with the largest spread first, across its widest axis at the point
  // that leaves the least spread in the two halves (a cut at the median would split a large cluster and
  // merge two small ones). Taken on at most 16 Ki of the points; k-means then uses them all.
  const std::size_t initStride = std::max<std::size_t>(1, (pts.size() + 16383) / 16384);
  std::vector<uint32_t> index;
  for (std::size_t i = 0; i < pts.size(); i += initStride) index.push_back(static_cast<uint32_t>(i));
  struct Box {
    uint32_t begin, end;
    Spread spread;
  };
  std::vector<Box> boxes{
      {0, static_cast<uint32_t>(index.size()), spreadOf(pts, index.data(), index.data() + index.size())}};
  std::vector<double> prefix;
  while (static_cast<int>(boxes.size()) < count) {
    std::size_t pick = 0;
    for (std::size_t b = 1; b < boxes.size(); ++b)
      if (boxes[b].spread.total() > boxes[pick].spread.total()) pick = b;
    const Box box = boxes[pick];
    if (box.end - box.begin < 2 || box.spread.total() < 1e-9) break;
    const int axis = static_cast<int>(std::max_element(box.spread.sse, box.spread.sse + 3) - box.spread.sse);
    uint32_t* first = index.data() + box.begin;
    uint32_t* last = index.data() + box.end;
    std::sort(first, last, [&](uint32_t a, uint32_t b) {
      const float va = component(pts[a], axis), vb = component(pts[b], axis);
      return va < vb || (va == vb && a < b);
    });
    // Prefix sums of the three components and their squares give each cut's spread at once.
    const std::size_t n = static_cast<std::size_t>(last - first);
    prefix.assign(6 * (n + 1), 0.0);
    for (std::size_t i = 0; i < n; ++i)
      for (int k = 0; k < 3; ++k) {
        const double v = component(pts[first[i]], k);
        prefix[6 * (i + 1) + k] = prefix[6 * i + k] + v;
        prefix[6 * (i + 1) + 3 + k] = prefix[6 * i + 3 + k] + v * v;
      }
    auto sse = [&](std::size_t from, std::size_t to) {
      const double m = static_cast<double>(to - from);
      double total = 0;
      for (int k = 0; k < 3; ++k) {
        const double s1 = prefix[6 * to + k] - prefix[6 * from + k];
        const double s2 = prefix[6 * to + 3 + k] - prefix[6 * from + 3 + k];
        total += s2 - s1 * s1 / m;
      }
      return total;
    };
    std::size_t cut = n / 2;
    double best = -1;
    for (std::size_t i = 1; i < n; ++i) {
      if (component(pts[first[i]], axis) == component(pts[first[i - 1]], axis)) continue;
      const double s2 = sse(0, i) + sse(i, n);
      if (best < 0 || s2 < best) best = s2, cut = i;
    }
    uint32_t* mid = first + cut;
    const uint32_t split = static_cast<uint32_t>(mid - index.data());
    boxes[pick] = {box.begin, split, spreadOf(pts, first, mid)};
    boxes.push_back({split, box.end, spreadOf(pts, mid, last)});
  }
  std::vector<Lab> centres;
  for (const Box& b : boxes) centres.push_back(b.spread.mean);

  // k-means from there.
  std::vector<int> owner(pts.size(), -1);
  std::vector<uint32_t> members(centres.size());
  for (int round = 0; round < 40; ++round) {
    std::vector<double> sum(3 * centres.size(), 0.0);
    std::fill(members.begin(), members.end(), 0);
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const int c = nearest(pts[i], centres);
      owner[i] = c;
      ++members[c];
      sum[3 * c] += pts[i].l;
      sum[3 * c + 1] += pts[i].a;
      sum[3 * c + 2] += pts[i].b;
    }
    float moved = 0;
    for (std::size_t c = 0; c < centres.size(); ++c) {
      if (!members[c]) continue;  // keeps its place; dropped below if it stays empty
      const double m = members[c];
      const Lab next{static_cast<float>(sum[3 * c] / m), static_cast<float>(sum[3 * c + 1] / m),
                     static_cast<float>(sum[3 * c + 2] / m)};
      moved = std::max(moved, distance2(next, centres[c]));
      centres[c] = next;
    }
    if (moved < 1e-10f) break;
  }

  std::vector<std::array<uint8_t, 3>> colours;
  for (std::size_t c = 0; c < centres.size(); ++c) {
    if (!members[c]) continue;
    const auto rgb = oklabToSrgb(centres[c]);
    if (std::find(colours.begin(), colours.end(), rgb) == colours.end()) colours.push_back(rgb);
  }
  return colours;
}

std::vector<uint8_t> mapToColours(const std::vector<Lab>& pixels, uint32_t width, uint32_t height,
                                  const std::vector<std::array<uint8_t, 3>>& palette, Dither dither,
                                  int perRow) {
  std::vector<Lab> centres;
  for (const auto& c : palette) centres.push_back(srgbToOklab(c.data()));
  std::vector<uint8_t> out(std::size_t{width} * height, 0);
  if (centres.empty()) return out;

  // The colours each row may use: all of them, or the perRow that the most stitches of the row are nearest.
  std::vector<uint32_t> allowed(height, ~0u);
  if (static_cast<int>(centres.size()) > perRow) {
    for (uint32_t y = 0; y < height; ++y) {
      uint32_t count[32] = {};
      for (uint32_t x = 0; x < width; ++x) ++count[nearest(pixels[std::size_t{y} * width + x], centres)];
      std::vector<int> order(centres.size());
      for (std::size_t c = 0; c < order.size(); ++c) order[c] = static_cast<int>(c);
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return count[a] > count[b]; });
      uint32_t mask = 0;
      for (int k = 0; k < perRow; ++k) mask |= 1u << order[k];
      allowed[y] = mask;
    }
  }

  if (dither == Dither::none) {
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        const std::size_t i = std::size_t{y} * width + x;
        out[i] = static_cast<uint8_t>(nearest(pixels[i], centres, allowed[y]));
      }
  } else if (dither == Dither::ordered) {
    // Between the two nearest colours, in the share that mixes them to the pixel's colour.
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        const std::size_t i = std::size_t{y} * width + x;
        const Lab& p = pixels[i];
        const int first = nearest(p, centres, allowed[y]);
        const int second = nearest(p, centres, allowed[y] & ~(1u << first));
        int pick = first;
        if (second >= 0) {
          const Lab &a = centres[first], &b = centres[second];
          const float dl = b.l - a.l, da = b.a - a.a, db = b.b - a.b;
          const float len2 = dl * dl + da * da + db * db;
          const float t = len2 > 0 ? ((p.l - a.l) * dl + (p.a - a.a) * da + (p.b - a.b) * db) / len2 : 0;
          if (t > (kBayer[y & 7][x & 7] + 0.5f) / 64) pick = second;
        }
        out[i] = static_cast<uint8_t>(pick);
      }
  } else {
    // Floyd-Steinberg, each row in the other direction than the one before.
    std::vector<Lab> here(width + 2), below(width + 2);
    for (uint32_t y = 0; y < height; ++y) {
      std::swap(here, below);
      std::fill(below.begin(), below.end(), Lab{});
      const bool leftward = y & 1;
      for (uint32_t k = 0; k < width; ++k) {
        const uint32_t x = leftward ? width - 1 - k : k;
        const std::size_t i = std::size_t{y} * width + x;
        const int dir = leftward ? -1 : 1;
        const std::size_t e = x + 1;  // error slots are shifted by one for the edges
        const Lab v{pixels[i].l + here[e].l, pixels[i].a + here[e].a, pixels[i].b + here[e].b};
        const int c = nearest(v, centres, allowed[y]);
        out[i] = static_cast<uint8_t>(c);
        const Lab err{v.l - centres[c].l, v.a - centres[c].a, v.b - centres[c].b};
        auto spread = [&](Lab& slot, float w) {
          slot.l += err.l * w;
          slot.a += err.a * w;
          slot.b += err.b * w;
        };
        spread(here[e + dir], 7.0f / 16);
        spread(below[e - dir], 3.0f / 16);
        spread(below[e], 5.0f / 16);
        spread(below[e + dir], 1.0f / 16);
      }
    }
  }
  return out;
}

}  // namespace purlgate
