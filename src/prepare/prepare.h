// SPDX-License-Identifier: GPL-3.0-or-later
// From any picture to a knittable pattern. A picture is decoded once (decodePicture) into a SourcePicture
// that is never changed afterwards; preparePattern then runs the actions on it and gives an indexed
// pattern with its figures. The dialog keeps the source and calls preparePattern off the UI thread for each
// change: the source may be shared by several threads at once, and a Cancel stops a run that a newer change
// has overtaken.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "patterns/sti_image.h"
#include "platform/result.h"
#include "prepare/png_writer.h"

namespace purlgate {

// The console knits at most kConsoleMaxStitches stitches in a row, and at most 4 colours in a row.
constexpr uint32_t kMaxPatternStitches = kConsoleMaxStitches;
constexpr int kMaxColoursPerRow = 4;
constexpr int kMaxColours = 8;

// Decoded pictures larger than this are refused before any pixel is allocated: 64 Mi pixels, 192 MiB of
// RGB, is twice a 40-megapixel camera's picture.
constexpr uint64_t kMaxSourcePixels = uint64_t{1} << 26;
constexpr uint32_t kMaxSourceSide = 32768;

// A decoded picture, 8-bit RGB, top row first, possibly at a fraction of its size in the file.
struct SourcePicture {
  uint32_t width = 0;  // as held in rgb (before orientation)
  uint32_t height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3
  // How the held pixels are turned to show the picture upright: the EXIF orientation 1 to 8 (1: as held).
  int orientation = 1;
  // The upright size of the picture in its file; crop coordinates are in these pixels.
  uint32_t fullWidth = 0;
  uint32_t fullHeight = 0;
  // True for knitting patterns, whose pixels are stitches already: their rows follow their own proportions,
  // not the gauge.
  bool stitches = false;
  // The distinct colours of the picture (0 while not counted).
  uint32_t colourCount = 0;
  // What the decoder noticed in a picture it could still read (a JPEG cut short or damaged); "" when none.
  std::string warning;
};

enum class Dither { none, ordered, diffusion };

// Whether a picture's cells are stitches (rows as they are) or a picture's pixels (rows from the gauge):
// guessed from its content, or chosen.
enum class CellMode { guess, stitches, picture };

// Stitches and rows per 10 cm.
struct Gauge {
  double stitches = 30;
  double rows = 40;
};

struct PrepareOptions {
  // Crop, in the picture's upright pixels at its full size; w == 0 means no crop.
  uint32_t cropX = 0, cropY = 0, cropW = 0, cropH = 0;
  int rotate = 0;       // clockwise: 0, 90, 180 or 270
  bool mirror = false;  // left-right
  bool flip = false;    // top-bottom
  uint32_t width = 0;   // stitches of one motif, 1 to 383; 0: the picture's own, at most 383
  double widthCm = 40;  // the knitted width wanted when no width in stitches is given
  CellMode cells = CellMode::guess;
  Gauge gauge;
  int colours = 2;  // 2 to 8; more than 4 keeps at most 4 in each row
  Dither dither = Dither::none;
  bool invert = false;  // swap the two colours of a two-colour pattern
  uint32_t repeatX = 1, repeatY = 1;
  bool clean = false;  // a stitch whose four neighbours share one other colour takes that colour
};

// The figures of a prepared pattern.
struct PatternSummary {
  uint32_t stitches = 0;
  uint32_t rows = 0;
  std::vector<std::array<uint8_t, 3>> colours;  // red, green, blue; the pattern's palette in order
  std::vector<uint32_t> counts;                 // stitches of each colour
  int coloursPerRow = 0;                        // the most colours in one row
  uint32_t longestFloat = 0;                    // the longest run of one colour in a row
  double widthCm = 0;
  double heightCm = 0;
};

struct PreparedPattern {
  IndexedPicture pattern;  // rows top first, as they are seen; the palette ordered by use, most used first
  PatternSummary summary;
};

// Stops a run: requested() turns true once *latest differs from the run's own number (a newer change has
// been asked for) or once *stop is set. Either pointer may be null.
struct Cancel {
  const std::atomic<uint64_t>* latest = nullptr;
  uint64_t mine = 0;
  const std::atomic<bool>* stop = nullptr;
  bool requested() const {
    return (latest && latest->load(std::memory_order_relaxed) != mine) ||
           (stop && stop->load(std::memory_order_relaxed));
  }
};

// Reads a picture or pattern: JPEG through libjpeg-turbo, PNG through libspng, every other format the
// pattern loader reads through its reader. With options given, a JPEG much larger than the pattern those
// options ask for is decoded at 1/2, 1/4 or 1/8 of its size.
Result<SourcePicture> decodePicture(const std::string& path, const PrepareOptions* options = nullptr);
// The JPEG decoder on bytes in memory.
Result<SourcePicture> decodeJpeg(const uint8_t* data, std::size_t size,
                                 const PrepareOptions* options = nullptr);

// The pattern size the options give for the source: stitches of one motif and its rows.
struct PatternSize {
  uint32_t stitches = 0;
  uint32_t rows = 0;
};
Result<PatternSize> patternSize(const SourcePicture& source, const PrepareOptions& options);

// Runs the actions in their order: crop, rotate, mirror, flip, scale, reduce, invert, repeat, clean.
Result<PreparedPattern> preparePattern(const SourcePicture& source, const PrepareOptions& options,
                                       const Cancel& cancel = {});

// The figures of an indexed pattern at a gauge.
PatternSummary summarisePattern(const IndexedPicture& pattern, const Gauge& gauge);

// Whether the console can knit the pattern: it takes 2 to 4 colours in a row, so a pattern whose every row
// is one colour (plain stripes, or one colour only) is refused with what to do instead.
Status checkKnittable(const PatternSummary& summary);

// The figures as one line of JSON: stitches, rows, colours ("#rrggbb"), colours_per_row, longest_float,
// width_cm, height_cm.
std::string summaryJson(const PatternSummary& summary);

// Writes the pattern as an 8-bit indexed PNG or BMP, by the extension of path (.png or .bmp, any case),
// through a temporary file renamed into place.
Status writePattern(const std::string& path, const IndexedPicture& pattern);

// An 8-bit BMP of the pattern (bottom row first, a 256-entry colour table) in memory.
Result<std::vector<uint8_t>> encodeIndexedBmp(const IndexedPicture& pattern);

}  // namespace purlgate
