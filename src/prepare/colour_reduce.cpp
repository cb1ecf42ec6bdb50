// SPDX-License-Identifier: GPL-3.0-or-later
#include "prepare/colour_reduce.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Colours are chosen on whole rows, every so many, of at most this many pixels: more loses time and gains
// next to nothing; every pixel is still mapped afterwards.
constexpr std::size_t kChoiceSample = 16384;
// With more colours than a row may use, each round costs a search of every row's choice: there the rows
// are thinned further, to at most this many pixels.
constexpr std::size_t kRowChoiceSample = 8192;
// Rounds of refinement after k-means, most pictures settling in fewer; and the rounds that each start is
// given before the best is refined to the end.
constexpr int kRefineRounds = 8;
constexpr int kTrialRounds = 2;
// Rounds of plain k-means for the starts of more colours than a row may use: they are only starts, moved
// further under the rows' choice.
constexpr int kStartRounds = 10;

// An 8 x 8 Bayer matrix: thresholds 0 to 63 spread evenly over every block.
constexpr uint8_t kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                  {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                  {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                  {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// Up to `count` colours for the points by least squares: boxes cut by spread, then at most maxRounds of
// k-means. Colours that end with no point are left out.
std::vector<Lab> startColours(const std::vector<Lab>& pts, int count, int maxRounds = 40) {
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
  // Each cut is sought among kBins steps across the box's range on its widest axis: sums of the three
  // components and their squares per step give each cut's spread at once, with no sort.
  constexpr int kBins = 256;
  std::vector<double> bins(7 * (kBins + 1));
  std::vector<uint16_t> binOf(pts.size());  // by the point's own index, which a sample leaves behind
  while (static_cast<int>(boxes.size()) < count) {
    std::size_t pick = 0;
    for (std::size_t b = 1; b < boxes.size(); ++b)
      if (boxes[b].spread.total() > boxes[pick].spread.total()) pick = b;
    const Box box = boxes[pick];
    if (box.end - box.begin < 2 || box.spread.total() < 1e-9) break;
    const int axis = static_cast<int>(std::max_element(box.spread.sse, box.spread.sse + 3) - box.spread.sse);
    uint32_t* first = index.data() + box.begin;
    uint32_t* last = index.data() + box.end;
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (const uint32_t* i = first; i < last; ++i) {
      lo = std::min(lo, component(pts[*i], axis));
      hi = std::max(hi, component(pts[*i], axis));
    }
    if (!(hi - lo > 1e-6f)) break;  // far below a visible difference; and the steps stay finite
    const float scale = kBins / (hi - lo);
    std::fill(bins.begin(), bins.end(), 0.0);
    for (const uint32_t* i = first; i < last; ++i) {
      const Lab& q = pts[*i];
      const int bin = std::min(kBins - 1, static_cast<int>((component(q, axis) - lo) * scale));
      binOf[*i] = static_cast<uint16_t>(bin);
      double* c = &bins[7 * (static_cast<std::size_t>(bin) + 1)];
      c[0] += 1;
      c[1] += q.l, c[2] += q.a, c[3] += q.b;
      c[4] += double{q.l} * q.l, c[5] += double{q.a} * q.a, c[6] += double{q.b} * q.b;
    }
    for (int bin = 1; bin <= kBins; ++bin)
      for (int k = 0; k < 7; ++k) bins[7 * bin + k] += bins[7 * (bin - 1) + k];
    auto sse = [&](int from, int to) {  // of the steps from .. to - 1
      const double m = bins[7 * to] - bins[7 * from];
      double total = 0;
      for (int k = 1; k <= 3; ++k) {
        const double s1 = bins[7 * to + k] - bins[7 * from + k];
        const double s2 = bins[7 * to + 3 + k] - bins[7 * from + 3 + k];
        total += s2 - s1 * s1 / m;
      }
      return total;
    };
    int cut = -1;
    double best = -1;
    for (int bin = 1; bin < kBins; ++bin) {
      if (bins[7 * bin] == bins[7 * (bin - 1)] || bins[7 * bin] == bins[7 * kBins]) continue;
      const double s2 = sse(0, bin) + sse(bin, kBins);
      if (best < 0 || s2 < best) best = s2, cut = bin;
    }
    if (cut < 0) break;
    uint32_t* mid = std::stable_partition(first, last, [&](uint32_t i) { return binOf[i] < cut; });
    const uint32_t split = static_cast<uint32_t>(mid - index.data());
    boxes[pick] = {box.begin, split, spreadOf(pts, first, mid)};
    boxes.push_back({split, box.end, spreadOf(pts, mid, last)});
  }
  std::vector<Lab> centres;
  for (const Box& b : boxes) centres.push_back(b.spread.mean);

  // k-means from there, the points taken in blocks, each a component at a time, so that the nearest centre
  // of every point of a block is found in vector registers.
  constexpr std::size_t kBlock = 256;
  float bl[kBlock], ba[kBlock], bb[kBlock], bestD[kBlock];
  int owner[kBlock];
  std::vector<uint32_t> members(centres.size());
  std::vector<double> sum(3 * centres.size());
  for (int round = 0; round < maxRounds; ++round) {
    std::fill(sum.begin(), sum.end(), 0.0);
    std::fill(members.begin(), members.end(), 0);
    for (std::size_t start = 0; start < pts.size(); start += kBlock) {
      const std::size_t n = std::min(kBlock, pts.size() - start);
      for (std::size_t i = 0; i < n; ++i) {
        bl[i] = pts[start + i].l;
        ba[i] = pts[start + i].a;
        bb[i] = pts[start + i].b;
        bestD[i] = std::numeric_limits<float>::max();
        owner[i] = 0;
      }
      for (std::size_t c = 0; c < centres.size(); ++c) {
        const Lab q = centres[c];
        for (std::size_t i = 0; i < n; ++i) {
          const float dl = bl[i] - q.l, da = ba[i] - q.a, db = bb[i] - q.b;
          const float d = dl * dl + da * da + db * db;
          owner[i] = d < bestD[i] ? static_cast<int>(c) : owner[i];
          bestD[i] = std::min(d, bestD[i]);
        }
      }
      for (std::size_t i = 0; i < n; ++i) {
        const int c = owner[i];
        ++members[c];
        sum[3 * c] += bl[i];
        sum[3 * c + 1] += ba[i];
        sum[3 * c + 2] += bb[i];
      }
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

  std::vector<Lab> used;
  for (std::size_t c = 0; c < centres.size(); ++c)
    if (members[c]) used.push_back(centres[c]);
  return used;
}

// The best choice of perRow colours for each row of a picture: the one that leaves the least sum of
// distances from each stitch to its nearest chosen colour, tried over every choice (70 of 8 colours for 4).
class RowChoice {
 public:
  RowChoice(const std::vector<Lab>& centres, uint32_t width, int perRow)
      : centres_(centres),
        width_(width),
        count_(static_cast<int>(centres.size())),
        perRow_(std::min(perRow, static_cast<int>(centres.size()))),
        dist_(centres.size() * width),
        level_((static_cast<std::size_t>(perRow_) + 1) * width),
        row_(3 * std::size_t{width}) {}

  // Takes a row of width points and gives the mask of the colours it is to use.
  uint32_t choose(const Lab* row) {
    // Each point's distance to each colour, the row first laid out a component at a time so that they are
    // found in vector registers.
    float* rl = row_.data();
    float* ra = rl + width_;
    float* rb = ra + width_;
    for (uint32_t x = 0; x < width_; ++x) rl[x] = row[x].l, ra[x] = row[x].a, rb[x] = row[x].b;
    for (int c = 0; c < count_; ++c) {
      const Lab q = centres_[c];
      float* d = &dist_[std::size_t{static_cast<uint32_t>(c)} * width_];
      for (uint32_t x = 0; x < width_; ++x) {
        const float dl = rl[x] - q.l, da = ra[x] - q.a, db = rb[x] - q.b;
        d[x] = std::sqrt(dl * dl + da * da + db * db);
      }
    }
    std::fill(level_.begin(), level_.begin() + width_, std::numeric_limits<float>::max());
    if (perRow_ >= count_) {
      cost_ = 0;
      for (uint32_t x = 0; x < width_; ++x) {
        float m = dist_[x];
        for (int c = 1; c < count_; ++c)
          m = std::min(m, dist_[std::size_t{static_cast<uint32_t>(c)} * width_ + x]);
        cost_ += m;
      }
      return count_ >= 32 ? ~0u : (1u << count_) - 1;
    }
    best_ = std::numeric_limits<double>::max();
    bestMask_ = 0;
    search(0, 0, 0);
    cost_ = best_;
    return bestMask_;
  }

  // The last row's sum of distances under its choice.
  double cost() const { return cost_; }

  // For each point of the last row, the nearest colour of the mask (the first of equals) and its distance.
  void nearestIn(uint32_t mask, int* owner, float* best) const {
    bool first = true;
    for (int c = 0; c < count_; ++c) {
      if (!(mask >> c & 1)) continue;
      const float* d = &dist_[std::size_t{static_cast<uint32_t>(c)} * width_];
      if (first) {
        std::copy(d, d + width_, best);
        std::fill(owner, owner + width_, c);
        first = false;
        continue;
      }
      for (uint32_t x = 0; x < width_; ++x) {
        owner[x] = d[x] < best[x] ? c : owner[x];
        best[x] = std::min(d[x], best[x]);
      }
    }
  }

 private:
  // Depth-first over the choices in increasing colour order; each level holds, for each point, the least
  // distance to the colours chosen so far.
  void search(int depth, int next, uint32_t mask) {
    const float* prev = &level_[std::size_t{static_cast<uint32_t>(depth)} * width_];
    float* cur = &level_[std::size_t{static_cast<uint32_t>(depth) + 1} * width_];
    for (int c = next; c <= count_ - (perRow_ - depth); ++c) {
      const float* d = &dist_[std::size_t{static_cast<uint32_t>(c)} * width_];
      if (depth + 1 < perRow_) {
        for (uint32_t x = 0; x < width_; ++x) cur[x] = std::min(prev[x], d[x]);
        search(depth + 1, c + 1, mask | 1u << c);
        continue;
      }
      // The last colour of a choice: the sum of the least distances, in eight lanes (the compiler does not
      // keep them in vector registers by itself; the sum is the same either way).
      float lane[8] = {};
      uint32_t x = 0;
#if defined(__SSE2__)
      __m128 low = _mm_setzero_ps(), high = _mm_setzero_ps();
      for (; x + 8 <= width_; x += 8) {
        low = _mm_add_ps(low, _mm_min_ps(_mm_loadu_ps(prev + x), _mm_loadu_ps(d + x)));
        high = _mm_add_ps(high, _mm_min_ps(_mm_loadu_ps(prev + x + 4), _mm_loadu_ps(d + x + 4)));
      }
      _mm_storeu_ps(lane, low);
      _mm_storeu_ps(lane + 4, high);
#else
      for (; x + 8 <= width_; x += 8)
        for (int j = 0; j < 8; ++j) lane[j] += std::min(prev[x + j], d[x + j]);
#endif
      for (; x < width_; ++x) lane[0] += std::min(prev[x], d[x]);
      const double sum =
          ((lane[0] + lane[4]) + (lane[1] + lane[5])) + ((lane[2] + lane[6]) + (lane[3] + lane[7]));
      if (sum < best_) best_ = sum, bestMask_ = mask | 1u << c;
    }
  }

  const std::vector<Lab>& centres_;
  uint32_t width_;
  int count_, perRow_;
  std::vector<float> dist_, level_, row_;
  double best_ = 0, cost_ = 0;
  uint32_t bestMask_ = 0;
};

// Moves the colours to lessen the sum of distances from each point to the nearest colour its row may use
// (each row choosing its perRow colours as above): rounds of Weiszfeld's step towards each colour's
// geometric median. Gives the least sum seen, with the colours that gave it.
double refineColours(const std::vector<Lab>& pts, uint32_t width, std::vector<Lab>& centres, int perRow,
                     int rounds) {
  const uint32_t rows = static_cast<uint32_t>(pts.size() / width);
  const std::size_t k = centres.size();
  std::vector<Lab> bestCentres = centres;
  double bestCost = std::numeric_limits<double>::max();
  std::vector<double> sum(4 * k);
  std::vector<int> owner(width);
  std::vector<float> near(width);
  for (int round = 0; round <= rounds; ++round) {
    RowChoice choice(centres, width, perRow);
    std::fill(sum.begin(), sum.end(), 0.0);
    double cost = 0;
    for (uint32_t y = 0; y < rows; ++y) {
      const Lab* row = &pts[std::size_t{y} * width];
      const uint32_t mask = choice.choose(row);
      cost += choice.cost();
      choice.nearestIn(mask, owner.data(), near.data());
      for (uint32_t x = 0; x < width; ++x) near[x] = 1.0f / std::max(near[x], 1e-3f);
      for (uint32_t x = 0; x < width; ++x) {
        const double w = near[x];
        double* s = &sum[4 * static_cast<std::size_t>(owner[x])];
        s[0] += w * row[x].l;
        s[1] += w * row[x].a;
        s[2] += w * row[x].b;
        s[3] += w;
      }
    }
    if (cost < bestCost) {
      const bool small = cost > bestCost * (1 - 1e-4);
      bestCost = cost;
      bestCentres = centres;
      if (small) break;
    } else {
      break;
    }
    if (round == rounds) break;
    for (std::size_t c = 0; c < k; ++c)
      if (sum[4 * c + 3] > 0)
        centres[c] = {static_cast<float>(sum[4 * c] / sum[4 * c + 3]),
                      static_cast<float>(sum[4 * c + 1] / sum[4 * c + 3]),
                      static_cast<float>(sum[4 * c + 2] / sum[4 * c + 3])};
  }
  centres = bestCentres;
  return bestCost;
}

// Colours are compared in a bent OKLab whose distance follows CIEDE2000, by which a knitter's eye is best
// judged, more closely than OKLab's own: chroma compressed, C to ln(1 + 6C) / 6 (CIEDE2000 weighs a
// difference of chroma less the stronger the colour), and lightness as CIEDE2000 weighs it: OKLab's L taken
// to CIELAB's L* (as for a grey), each step of L* divided by CIEDE2000's S_L, so that a step near black or
// white counts less than one in the middle, and scaled so that a step at L* = 50 counts kLightnessWeight of
// the same step of OKLab's L. The lightness is a table of kLightSteps + 1 points over L from 0 to 1, read
// with linear interpolation.
constexpr float kLightnessWeight = 0.45f;
constexpr float kChromaBend = 6.0f;
constexpr int kLightSteps = 1024;
const float* lightnessTable() {
  static const struct Table {
    float v[kLightSteps + 2];
    Table() {
      auto lstar = [](double l) {
        const double y = l * l * l;
        return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : y * 24389.0 / 27;
      };
      double f = 0, prev = 0;
      v[0] = 0;
      for (int i = 1; i <= kLightSteps; ++i) {
        // The integral of dL* / S_L, by the midpoint rule in 8 parts per step.
        const double ls = lstar(static_cast<double>(i) / kLightSteps);
        for (int j = 0; j < 8; ++j) {
          const double a = prev + (ls - prev) * j / 8, b = prev + (ls - prev) * (j + 1) / 8, m = (a + b) / 2;
          const double sl = 1 + 0.015 * (m - 50) * (m - 50) / std::sqrt(20 + (m - 50) * (m - 50));
          f += (b - a) / sl;
        }
        prev = ls;
        v[i] = static_cast<float>(f * kLightnessWeight / 116);
      }
      v[kLightSteps + 1] = v[kLightSteps];
    }
  } table;
  return table.v;
}

float warpLightness(float l) {
  const float* t = lightnessTable();
  if (l <= 0) return l * (t[1] - t[0]) * kLightSteps;
  if (l >= 1) return t[kLightSteps] + (l - 1) * (t[kLightSteps] - t[kLightSteps - 1]) * kLightSteps;
  const float x = l * kLightSteps;
  const int i = static_cast<int>(x);
  return t[i] + (x - static_cast<float>(i)) * (t[i + 1] - t[i]);
}

float unwarpLightness(float w) {
  const float* t = lightnessTable();
  if (w <= 0) return w / ((t[1] - t[0]) * kLightSteps);
  if (w >= t[kLightSteps])
    return 1 + (w - t[kLightSteps]) / ((t[kLightSteps] - t[kLightSteps - 1]) * kLightSteps);
  const int i = static_cast<int>(std::upper_bound(t, t + kLightSteps + 1, w) - t) - 1;
  return (static_cast<float>(i) + (w - t[i]) / (t[i + 1] - t[i])) / kLightSteps;
}

Lab warp(const Lab& q) {
  const float c = std::sqrt(q.a * q.a + q.b * q.b);
  const float g = c > 1e-6f ? std::log1p(kChromaBend * c) / (kChromaBend * c) : 1.0f;
  return {warpLightness(q.l), q.a * g, q.b * g};
}

Lab unwarp(const Lab& q) {
  const float c = std::sqrt(q.a * q.a + q.b * q.b);
  const float g = c > 1e-6f ? std::expm1(kChromaBend * c) / (kChromaBend * c) : 1.0f;
  return {unwarpLightness(q.l), q.a * g, q.b * g};
}

}  // namespace

std::vector<std::array<uint8_t, 3>> chooseColours(const std::vector<Lab>& pixels, uint32_t width, int count,
                                                  int perRow) {
  if (width == 0 || pixels.size() < width || count < 1 || perRow < 1) return {};
  const uint32_t height = static_cast<uint32_t>(pixels.size() / width);
  const uint32_t rowStride = std::max<uint32_t>(
      1, static_cast<uint32_t>((std::size_t{height} * width + kChoiceSample - 1) / kChoiceSample));
  std::vector<Lab> pts;
  for (uint32_t y = 0; y < height; y += rowStride)
    for (std::size_t i = std::size_t{y} * width; i < (std::size_t{y} + 1) * width; ++i)
      pts.push_back(warp(pixels[i]));

  std::vector<Lab> centres = startColours(pts, std::min(count, perRow));
  double cost = refineColours(pts, width, centres, perRow, kRefineRounds);
  if (count > perRow) {
    // Starts: the perRow colours above with the others added (each row may keep those perRow, so this
    // start's sum is at most theirs and more colours never match the picture worse than fewer); the colours
    // chosen freely; and the upper and lower halves of the rows each given half of the colours. Each row
    // keeps its best perRow of them. Every start is refined a little, the best of them to the end.
    if (pts.size() > kRowChoiceSample) {
      const std::size_t rows = pts.size() / width,
                        step = (pts.size() + kRowChoiceSample - 1) / kRowChoiceSample;
      std::vector<Lab> fewer;
      for (std::size_t y = 0; y < rows; y += step)
        fewer.insert(fewer.end(), pts.begin() + static_cast<std::ptrdiff_t>(y * width),
                     pts.begin() + static_cast<std::ptrdiff_t>((y + 1) * width));
      pts = std::move(fewer);
      cost = refineColours(pts, width, centres, perRow, 0);
    }
    std::vector<std::vector<Lab>> starts;
    const std::vector<Lab> free = startColours(pts, count, kStartRounds);
    std::vector<Lab> grown = centres;
    std::vector<std::pair<float, std::size_t>> far;  // the free colours farthest from those kept go in first
    for (std::size_t i = 0; i < free.size(); ++i) {
      float d = std::numeric_limits<float>::max();
      for (const Lab& c : centres) d = std::min(d, distance2(free[i], c));
      far.push_back({-d, i});
    }
    std::sort(far.begin(), far.end());
    for (std::size_t i = 0; i < far.size() && static_cast<int>(grown.size()) < count; ++i)
      grown.push_back(free[far[i].second]);
    starts.push_back(std::move(grown));
    starts.push_back(free);
    const std::size_t cut = pts.size() / width / 2 * width;
    if (cut > 0) {
      std::vector<Lab> band = startColours({pts.begin(), pts.begin() + static_cast<std::ptrdiff_t>(cut)},
                                           count / 2, kStartRounds);
      for (const Lab& q : startColours({pts.begin() + static_cast<std::ptrdiff_t>(cut), pts.end()},
                                       count - count / 2, kStartRounds))
        band.push_back(q);
      starts.push_back(std::move(band));
    }
    std::size_t best = 0;
    double bestCost = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < starts.size(); ++i) {
      const double c = refineColours(pts, width, starts[i], perRow, kTrialRounds);
      if (c < bestCost) best = i, bestCost = c;
    }
    bestCost = refineColours(pts, width, starts[best], perRow, kRefineRounds);
    if (bestCost <= cost) centres = starts[best];
  }

  std::vector<std::array<uint8_t, 3>> colours;
  for (const Lab& c : centres) {
    const auto rgb = oklabToSrgb(unwarp(c));
    if (std::find(colours.begin(), colours.end(), rgb) == colours.end()) colours.push_back(rgb);
  }
  return colours;
}

std::vector<uint8_t> mapToColours(const std::vector<Lab>& original, uint32_t width, uint32_t height,
                                  const std::vector<std::array<uint8_t, 3>>& palette, Dither dither,
                                  int perRow) {
  // In the space the colours were chosen in.
  std::vector<Lab> centres;
  for (const auto& c : palette) centres.push_back(warp(srgbToOklab(c.data())));
  std::vector<Lab> pixels(original.size());
  std::transform(original.begin(), original.end(), pixels.begin(), warp);
  std::vector<uint8_t> out(std::size_t{width} * height, 0);
  if (centres.empty()) return out;

  // The colours each row may use: all of them, or the perRow that serve the row best.
  std::vector<uint32_t> allowed(height, ~0u);
  if (static_cast<int>(centres.size()) > perRow) {
    RowChoice choice(centres, width, perRow);
    std::vector<int> owner(width);
    std::vector<float> near(width);
    for (uint32_t y = 0; y < height; ++y) {
      allowed[y] = choice.choose(&pixels[std::size_t{y} * width]);
      if (dither != Dither::none) continue;
      // Without dithering each stitch takes the nearest of its row's colours, known from the choice.
      choice.nearestIn(allowed[y], owner.data(), near.data());
      for (uint32_t x = 0; x < width; ++x) out[std::size_t{y} * width + x] = static_cast<uint8_t>(owner[x]);
    }
    if (dither == Dither::none) return out;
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
