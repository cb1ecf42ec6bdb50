// SPDX-License-Identifier: GPL-3.0-or-later
// The actions of the prepare step on a decoded picture.
//
// Crop, the orientation of the file, rotate, mirror and flip never move a pixel: together they are one affine
// map from the turned picture to the held pixels, and the scaling reads through it. So a 4000 x 3000 photo is
// held once, and a change in the dialog costs only the scaling of the region and the steps after it.
#include "prepare/prepare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "patterns/sti_image.h"
#include "platform/ascii_case.h"
#include "platform/file_io.h"
#include "prepare/colour_reduce.h"
#include "prepare/colour_space.h"

namespace purlgate {

namespace {

// The turned picture's (x, y) is held pixel (ax x + bx y + cx, ay x + by y + cy).
struct View {
  int64_t ax = 1, bx = 0, cx = 0;
  int64_t ay = 0, by = 1, cy = 0;
  uint32_t w = 0, h = 0;

  // Puts a step in front: the new picture's (x, y) is this picture's (sx x + sy y + s0, tx x + ty y + t0).
  void then(int64_t sx, int64_t sy, int64_t s0, int64_t tx, int64_t ty, int64_t t0, uint32_t nw,
            uint32_t nh) {
    View v;
    v.ax = ax * sx + bx * tx;
    v.bx = ax * sy + bx * ty;
    v.cx = ax * s0 + bx * t0 + cx;
    v.ay = ay * sx + by * tx;
    v.by = ay * sy + by * ty;
    v.cy = ay * s0 + by * t0 + cy;
    v.w = nw;
    v.h = nh;
    *this = v;
  }
  void mirror() { then(-1, 0, w - 1, 0, 1, 0, w, h); }
  void flip() { then(1, 0, 0, 0, -1, h - 1, w, h); }
  void turnRight() { then(0, 1, 0, -1, 0, h - 1, h, w); }  // 90 degrees clockwise
  void turnHalf() { then(-1, 0, w - 1, 0, -1, h - 1, w, h); }
  void turnLeft() { then(0, -1, w - 1, 1, 0, 0, h, w); }  // 270 degrees clockwise
  void transpose() { then(0, 1, 0, 1, 0, 0, h, w); }
  void crop(uint32_t x, uint32_t y, uint32_t nw, uint32_t nh) { then(1, 0, x, 0, 1, y, nw, nh); }
};

// The turns that show a picture of an EXIF orientation upright.
void orient(View& v, int orientation) {
  switch (orientation) {
    case 2:
      v.mirror();
      break;
    case 3:
      v.turnHalf();
      break;
    case 4:
      v.flip();
      break;
    case 5:
      v.transpose();
      break;
    case 6:
      v.turnRight();
      break;
    case 7:
      v.turnRight(), v.flip();
      break;
    case 8:
      v.turnLeft();
      break;
    default:
      break;
  }
}

Status checkOptions(const SourcePicture& source, const PrepareOptions& o) {
  auto bad = [](const char* text) { return Status(makeError(ErrorCode::badArgument, text)); };
  if (o.width > kMaxPatternStitches) return bad("the width is more than 383 stitches");
  if (o.colours < 2 || o.colours > kMaxColours) return bad("the number of colours must be 2 to 8");
  if (!(o.gauge.stitches >= 1 && o.gauge.stitches <= 200 && o.gauge.rows >= 1 && o.gauge.rows <= 200))
    return bad("the gauge must be 1 to 200 stitches and rows per 10 cm");
  if (o.rotate != 0 && o.rotate != 90 && o.rotate != 180 && o.rotate != 270)
    return bad("a picture turns by 90, 180 or 270 degrees");
  if (!(o.widthCm > 0 && o.widthCm <= 1000))
    return bad("the knitted width must be more than 0 and at most 1000 cm");
  if (o.repeatX < 1 || o.repeatY < 1) return bad("a repeat needs at least one tile each way");
  if (o.repeatX > kMaxPatternStitches) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "a repeat of %u tiles across is too many: the console knits at most 383 stitches",
                  o.repeatX);
    return Status(makeError(ErrorCode::badArgument, text));
  }
  if (o.repeatY > 0xFFFF) {
    char text[160];
    std::snprintf(text, sizeof text, "a repeat of %u tiles up is too many: a pattern has at most 65535 rows",
                  o.repeatY);
    return Status(makeError(ErrorCode::badArgument, text));
  }
  if (source.fullWidth == 0 || source.fullHeight == 0 || source.width == 0 || source.height == 0 ||
      source.rgb.size() / 3 / source.width < source.height)
    return Status(makeError(ErrorCode::badInput, "the picture has no pixels"));
  if (o.cropW || o.cropH) {
    if (o.cropW == 0 || o.cropH == 0) return bad("a crop needs a width and a height");
    if (uint64_t{o.cropX} + o.cropW > source.fullWidth || uint64_t{o.cropY} + o.cropH > source.fullHeight) {
      char text[160];
      std::snprintf(text, sizeof text, "the crop reaches beyond the picture of %u x %u pixels",
                    source.fullWidth, source.fullHeight);
      return Status(makeError(ErrorCode::badArgument, text));
    }
  }
  return success();
}

// Weights of the source positions that make up each target position along one side: the covered share of
// each source pixel when shrinking (area averaging), the nearest source pixel when enlarging.
struct AxisWeights {
  std::vector<uint32_t> first;  // per target: index into taps
  std::vector<uint32_t> count;
  std::vector<uint32_t> source;
  std::vector<float> weight;
};

AxisWeights axisWeights(uint32_t from, uint32_t to) {
  AxisWeights a;
  a.first.resize(to);
  a.count.resize(to);
  if (to > from) {
    for (uint32_t i = 0; i < to; ++i) {
      a.first[i] = i;
      a.count[i] = 1;
      a.source.push_back(static_cast<uint32_t>((2 * uint64_t{i} + 1) * from / (2 * uint64_t{to})));
      a.weight.push_back(1.0f);
    }
    return a;
  }
  const double step = static_cast<double>(from) / to;
  for (uint32_t i = 0; i < to; ++i) {
    const double begin = i * step, end = (i + 1) * step;
    a.first[i] = static_cast<uint32_t>(a.source.size());
    for (uint32_t j = static_cast<uint32_t>(begin); j < from && j < end; ++j) {
      const double cover = std::min<double>(end, j + 1) - std::max<double>(begin, j);
      if (cover <= 1e-9) continue;
      a.source.push_back(j);
      a.weight.push_back(static_cast<float>(cover / step));
    }
    a.count[i] = static_cast<uint32_t>(a.source.size()) - a.first[i];
  }
  return a;
}

// The region scaled to the pattern size, in OKLab.
bool resample(const SourcePicture& s, const View& v, uint32_t tw, uint32_t th, std::vector<Lab>& out,
              const Cancel& cancel) {
  const AxisWeights cols = axisWeights(v.w, tw), rows = axisWeights(v.h, th);
  const float* lin = srgbToLinearTable();
  const int64_t stepX = 3 * (v.ay * int64_t{s.width} + v.ax), stepY = 3 * (v.by * int64_t{s.width} + v.bx);
  const int64_t origin = 3 * (v.cy * int64_t{s.width} + v.cx);
  const uint8_t* base = s.rgb.data();
  std::vector<float> acc(std::size_t{v.w} * 3);
  out.resize(std::size_t{tw} * th);
  for (uint32_t ty = 0; ty < th; ++ty) {
    if ((ty & 15) == 0 && cancel.requested()) return false;
    std::fill(acc.begin(), acc.end(), 0.0f);
    for (uint32_t k = 0; k < rows.count[ty]; ++k) {
      const uint32_t y = rows.source[rows.first[ty] + k];
      const float w = rows.weight[rows.first[ty] + k];
      const uint8_t* p = base + origin + stepY * y;
      float* a = acc.data();
      if (stepX == 3) {
        for (uint32_t x = 0; x < v.w; ++x, p += 3, a += 3) {
          a[0] += w * lin[p[0]];
          a[1] += w * lin[p[1]];
          a[2] += w * lin[p[2]];
        }
      } else {
        for (uint32_t x = 0; x < v.w; ++x, p += stepX, a += 3) {
          a[0] += w * lin[p[0]];
          a[1] += w * lin[p[1]];
          a[2] += w * lin[p[2]];
        }
      }
    }
    Lab* o = &out[std::size_t{ty} * tw];
    for (uint32_t tx = 0; tx < tw; ++tx) {
      float r = 0, g = 0, b = 0;
      for (uint32_t k = 0; k < cols.count[tx]; ++k) {
        const float w = cols.weight[cols.first[tx] + k];
        const float* a = &acc[3 * std::size_t{cols.source[cols.first[tx] + k]}];
        r += w * a[0];
        g += w * a[1];
        b += w * a[2];
      }
      o[tx] = linearToOklab(r, g, b);
    }
  }
  return true;
}

// The distinct colours of the region, or an empty list once there are more than `most`.
std::vector<std::array<uint8_t, 3>> fewColours(const SourcePicture& s, const View& v, int most) {
  std::vector<std::array<uint8_t, 3>> colours;
  const int64_t stepX = 3 * (v.ay * int64_t{s.width} + v.ax), stepY = 3 * (v.by * int64_t{s.width} + v.bx);
  const uint8_t* base = s.rgb.data() + 3 * (v.cy * int64_t{s.width} + v.cx);
  std::array<uint8_t, 3> last{};
  bool any = false;
  for (uint32_t y = 0; y < v.h; ++y) {
    const uint8_t* p = base + stepY * y;
    for (uint32_t x = 0; x < v.w; ++x, p += stepX) {
      const std::array<uint8_t, 3> c{p[0], p[1], p[2]};
      if (any && c == last) continue;
      any = true;
      last = c;
      if (std::find(colours.begin(), colours.end(), c) != colours.end()) continue;
      if (static_cast<int>(colours.size()) == most) return {};
      colours.push_back(c);
    }
  }
  return colours;
}

// Drops colours no stitch uses and orders the rest by use, most used first (ties keep their order).
void orderByUse(IndexedPicture& p) {
  std::vector<uint64_t> count(p.palette.size(), 0);
  for (uint8_t v : p.pixels) ++count[v];
  std::vector<int> order;
  for (std::size_t i = 0; i < p.palette.size(); ++i)
    if (count[i]) order.push_back(static_cast<int>(i));
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return count[a] > count[b]; });
  uint8_t map[256] = {};
  std::vector<std::array<uint8_t, 3>> palette;
  for (std::size_t k = 0; k < order.size(); ++k) {
    map[order[k]] = static_cast<uint8_t>(k);
    palette.push_back(p.palette[order[k]]);
  }
  for (uint8_t& v : p.pixels) v = map[v];
  p.palette = std::move(palette);
}

void repeatTiles(IndexedPicture& p, uint32_t across, uint32_t down) {
  if (across == 1 && down == 1) return;
  const uint32_t w = p.width * across, h = p.height * down;
  std::vector<uint8_t> tiled(std::size_t{w} * h);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* row = &p.pixels[std::size_t{y % p.height} * p.width];
    uint8_t* out = &tiled[std::size_t{y} * w];
    for (uint32_t t = 0; t < across; ++t) std::memcpy(out + std::size_t{t} * p.width, row, p.width);
  }
  p.width = w;
  p.height = h;
  p.pixels = std::move(tiled);
}

// A stitch whose four neighbours all have one colour other than its own takes that colour. Judged on the
// pattern as it was, so that the result does not depend on the order of the stitches; stitches on the edge,
// with fewer than four neighbours, stay.
void removeStrays(IndexedPicture& p) {
  if (p.width < 3 || p.height < 3) return;
  const std::vector<uint8_t> was = p.pixels;
  const std::size_t w = p.width;
  for (std::size_t y = 1; y + 1 < p.height; ++y)
    for (std::size_t x = 1; x + 1 < w; ++x) {
      const std::size_t i = y * w + x;
      const uint8_t n = was[i - w];
      if (n != was[i] && was[i + w] == n && was[i - 1] == n && was[i + 1] == n) p.pixels[i] = n;
    }
}

}  // namespace

bool cellsAreStitches(const SourcePicture& source, const PrepareOptions& o) {
  switch (o.cells) {
    case CellMode::stitches:
      return true;
    case CellMode::picture:
      return false;
    case CellMode::guess:
      break;
  }
  return source.stitches;
}

Result<PatternSize> patternSize(const SourcePicture& source, const PrepareOptions& o) {
  if (source.fullWidth == 0 || source.fullHeight == 0)
    return makeError(ErrorCode::badInput, "the picture has no pixels");
  uint64_t regionW = o.cropW ? o.cropW : source.fullWidth;
  uint64_t regionH = o.cropW ? o.cropH : source.fullHeight;
  if (regionW == 0 || regionH == 0)
    return makeError(ErrorCode::badArgument, "a crop needs a width and a height");
  if (o.rotate == 90 || o.rotate == 270) std::swap(regionW, regionH);
  const bool stitches = cellsAreStitches(source, o);
  PatternSize size;
  if (o.width) {
    size.stitches = o.width;
  } else if (stitches) {
    size.stitches = static_cast<uint32_t>(std::min<uint64_t>(regionW, kMaxPatternStitches));
  } else {
    // A photo: as wide as the knitter wants it at the gauge, never more stitches than it has pixels.
    const double wanted = std::max(1.0, std::floor(o.widthCm * o.gauge.stitches / 10 + 0.5));
    const uint64_t most = std::min<uint64_t>(regionW, kMaxPatternStitches);
    size.stitches = static_cast<uint32_t>(std::min<double>(wanted, static_cast<double>(most)));
  }
  // A picture's pixels are square; a stitch is wider than it is high, so the rows follow the gauge too.
  double rows = static_cast<double>(size.stitches) * regionH / regionW;
  if (!stitches) rows *= o.gauge.rows / o.gauge.stitches;
  rows = std::max(1.0, std::floor(rows + 0.5));
  if (rows * o.repeatY > 0xFFFF) {
    char text[160];
    std::snprintf(text, sizeof text, "the pattern would have %.0f rows; at most 65535 are possible",
                  rows * o.repeatY);
    return makeError(ErrorCode::tooLarge, text);
  }
  size.rows = static_cast<uint32_t>(rows);
  const uint64_t across = uint64_t{size.stitches} * o.repeatX;
  if (across > kMaxPatternStitches) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "the pattern would be %llu stitches wide; the console knits at most 383 stitches",
                  static_cast<unsigned long long>(across));
    return makeError(ErrorCode::tooLarge, text);
  }
  if (!stiSizeAllowed(uint64_t{size.rows} * o.repeatY, across))
    return makeError(ErrorCode::tooLarge, "the pattern would have more stitches than a pattern may hold");
  return size;
}

Status checkKnittable(const PatternSummary& summary) {
  if (summary.coloursPerRow >= 2) return success();
  return Status(
      makeError(ErrorCode::badInput,
                "every row of the pattern has one colour; the console knits 2 to 4 colours in a row. "
                "Knit plain stripes by changing the yarn, or choose another crop or more colours"));
}

Result<PreparedPattern> preparePattern(const SourcePicture& source, const PrepareOptions& o,
                                       const Cancel& cancel) {
  try {
    if (Status s = checkOptions(source, o); !s) return s.error();
    const auto size = patternSize(source, o);
    if (!size) return size.error();

    View v;
    v.w = source.width;
    v.h = source.height;
    orient(v, source.orientation);
    if (o.cropW) {
      // The crop is given at the picture's full size; the held pixels may be fewer.
      const double fx = static_cast<double>(v.w) / source.fullWidth,
                   fy = static_cast<double>(v.h) / source.fullHeight;
      const uint32_t x0 = std::min(v.w - 1, static_cast<uint32_t>(o.cropX * fx));
      const uint32_t y0 = std::min(v.h - 1, static_cast<uint32_t>(o.cropY * fy));
      const uint32_t x1 = std::clamp(
          static_cast<uint32_t>(std::lround((o.cropX + static_cast<double>(o.cropW)) * fx)), x0 + 1, v.w);
      const uint32_t y1 = std::clamp(
          static_cast<uint32_t>(std::lround((o.cropY + static_cast<double>(o.cropH)) * fy)), y0 + 1, v.h);
      v.crop(x0, y0, x1 - x0, y1 - y0);
    }
    if (o.rotate == 90) v.turnRight();
    if (o.rotate == 180) v.turnHalf();
    if (o.rotate == 270) v.turnLeft();
    if (o.mirror) v.mirror();
    if (o.flip) v.flip();

    const uint32_t tw = size->stitches, th = size->rows;
    std::vector<Lab> lab;
    if (!resample(source, v, tw, th, lab, cancel)) return makeError(ErrorCode::cancelled, "cancelled");

    // A picture that is already within the colours keeps them exactly; others get colours chosen for them.
    PreparedPattern out;
    IndexedPicture& p = out.pattern;
    p.width = tw;
    p.height = th;
    if (source.fullSizeColours.empty())
      p.palette = fewColours(source, v, o.colours);
    else if (source.fullSizeColours.size() <= static_cast<std::size_t>(o.colours))
      p.palette = source.fullSizeColours;
    if (p.palette.empty()) {
      if (cancel.requested()) return makeError(ErrorCode::cancelled, "cancelled");
      p.palette = chooseColours(lab, tw, o.colours, kMaxColoursPerRow);
    }
    if (cancel.requested()) return makeError(ErrorCode::cancelled, "cancelled");
    p.pixels = mapToColours(lab, tw, th, p.palette, o.dither, kMaxColoursPerRow);
    orderByUse(p);

    if (o.invert) {
      if (p.palette.size() != 2) {
        char text[120];
        std::snprintf(text, sizeof text, "only a pattern of two colours can be inverted; this one has %zu",
                      p.palette.size());
        return makeError(ErrorCode::badArgument, text);
      }
      std::swap(p.palette[0], p.palette[1]);
    }
    repeatTiles(p, o.repeatX, o.repeatY);
    if (o.clean) removeStrays(p);
    orderByUse(p);
    p.gauge = o.gauge;
    out.summary = summarisePattern(p, o.gauge);
    return out;
  } catch (const std::bad_alloc&) {
    return makeError(ErrorCode::noMemory, "not enough memory for the pattern", ENOMEM);
  }
}

PatternSummary summarisePattern(const IndexedPicture& p, const Gauge& gauge) {
  PatternSummary s;
  s.stitches = p.width;
  s.rows = p.height;
  s.colours = p.palette;
  s.counts.assign(p.palette.size(), 0);
  for (uint32_t y = 0; y < p.height; ++y) {
    const uint8_t* row = &p.pixels[std::size_t{y} * p.width];
    uint32_t seen = 0;  // bit per colour; the palette holds at most 8 here, but up to 256 in general
    bool present[256] = {};
    uint32_t run = 0;
    for (uint32_t x = 0; x < p.width; ++x) {
      const uint8_t c = row[x];
      if (c < s.counts.size()) ++s.counts[c];
      if (!present[c]) present[c] = true, ++seen;
      run = x > 0 && row[x - 1] == c ? run + 1 : 1;
      s.longestFloat = std::max(s.longestFloat, run);
    }
    s.coloursPerRow = std::max(s.coloursPerRow, static_cast<int>(seen));
  }
  s.widthCm = p.width * 10.0 / gauge.stitches;
  s.heightCm = p.height * 10.0 / gauge.rows;
  return s;
}

std::string summaryJson(const PatternSummary& s) {
  std::string colours;
  for (const auto& c : s.colours) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%s\"#%02x%02x%02x\"", colours.empty() ? "" : ",", c[0], c[1], c[2]);
    colours += hex;
  }
  char text[256];
  std::snprintf(text, sizeof text,
                "{\"stitches\":%u,\"rows\":%u,\"colours\":[%s],\"colours_per_row\":%d,\"longest_float\":%u,"
                "\"width_cm\":%.1f,\"height_cm\":%.1f}",
                s.stitches, s.rows, "%s", s.coloursPerRow, s.longestFloat, s.widthCm, s.heightCm);
  std::string json = text;
  json.replace(json.find("%s"), 2, colours);
  return json;
}

Result<std::vector<uint8_t>> encodeIndexedBmp(const IndexedPicture& p) {
  if (p.width == 0 || p.height == 0 || p.palette.empty() || p.palette.size() > 256 ||
      p.pixels.size() / p.width < p.height)
    return makeError(ErrorCode::badArgument, "the pattern is not whole");
  const std::size_t stride = (std::size_t{p.width} + 3) & ~std::size_t{3};
  const std::size_t pixelsAt = 54 + 1024, total = pixelsAt + stride * p.height;
  if (total > 0xFFFFFFFFu) return makeError(ErrorCode::tooLarge, "the pattern is too large for a BMP file");
  std::vector<uint8_t> b(total, 0);
  auto put = [&](std::size_t off, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[off + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, static_cast<uint32_t>(total), 4);
  put(10, static_cast<uint32_t>(pixelsAt), 4);
  put(14, 40, 4);
  put(18, p.width, 4);
  put(22, p.height, 4);  // positive: the bottom row first
  put(26, 1, 2);
  put(28, 8, 2);
  put(34, static_cast<uint32_t>(stride * p.height), 4);
  put(38, 2835, 4);  // 72 dots per inch
  put(42, 2835, 4);
  put(46, 256, 4);
  for (std::size_t i = 0; i < p.palette.size(); ++i) {
    b[54 + 4 * i] = p.palette[i][2];
    b[55 + 4 * i] = p.palette[i][1];
    b[56 + 4 * i] = p.palette[i][0];
  }
  for (uint32_t y = 0; y < p.height; ++y) {
    const uint8_t* row = &p.pixels[std::size_t{p.height - 1 - y} * p.width];
    for (uint32_t x = 0; x < p.width; ++x)
      if (row[x] >= p.palette.size()) return makeError(ErrorCode::badArgument, "the pattern is not whole");
    std::memcpy(&b[pixelsAt + y * stride], row, p.width);
  }
  return b;
}

Status writePattern(const std::string& path, const IndexedPicture& pattern) {
  const auto dot = path.rfind('.');
  const std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
  if (asciiEqualNoCase(extension, "png")) {
    // Encoded first, so that a refusal of the file (a FIFO, a full disk) is told as what it is.
    const Result<std::vector<uint8_t>> png = encodeIndexedPng(pattern);
    if (!png) return png.error();
    return writeFileBytes(path, png->data(), png->size());
  }
  if (asciiEqualNoCase(extension, "bmp")) {
    auto bmp = encodeIndexedBmp(pattern);
    if (!bmp) return bmp.error();
    return writeFileBytes(path, bmp->data(), bmp->size());
  }
  return makeError(ErrorCode::unsupported, "a pattern is written as .png or .bmp");
}

}  // namespace purlgate
