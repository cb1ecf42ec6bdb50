// SPDX-License-Identifier: GPL-3.0-or-later
// The stitch image: one heap block holding a 16-byte header, a 256-entry palette, one byte per stitch,
// at most one per-row block and a spare byte. Memory form and file form are the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace purlgate {

constexpr std::size_t kStiHeaderSize = 16;
constexpr std::size_t kStiPaletteOffset = 16;
constexpr std::size_t kStiStitchOffset = 1040;
constexpr std::size_t kStiFixedSize = 1041;  // header + palette + spare byte

// Header offsets.
constexpr std::size_t kStiRows = 4;
constexpr std::size_t kStiStitches = 6;
constexpr std::size_t kStiBackground = 8;
constexpr std::size_t kStiBackgroundOrigin = 9;
constexpr std::size_t kStiFlags = 10;
constexpr std::size_t kStiColourCount = 11;
constexpr std::size_t kStiExtraFlags = 12;

// Flags byte.
constexpr uint8_t kStiLace = 128;
constexpr uint8_t kStiFramed = 64;
constexpr uint8_t kStiTechnique = 32;
constexpr uint8_t kStiRowColour = 16;
constexpr uint8_t kStiTrailer = 8;

// Extra-data flags.
constexpr uint32_t kExtraNone = 1;
constexpr uint32_t kExtraRowColour = 2;
constexpr uint32_t kExtraRowByte = 4;
constexpr uint32_t kExtraFeeder = 8;

// Palette entry flags.
constexpr uint8_t kEntryUsed = 16;
constexpr uint8_t kEntryBackground = 64;

// The console knits at most this many stitches in a row.
constexpr uint32_t kConsoleMaxStitches = 383;

// Blocks larger than this are refused rather than allocated.
constexpr std::size_t kStiMaxSize = std::size_t{1} << 31;

// The most stitches (rows x stitches) a pattern may have: 16 Mi, a picture of 4096 x 4096. The console
// knits at most 383 stitches a row and a knitted piece has some thousands of rows at most, so no pattern
// comes near this; a file that claims more is damaged or made to exhaust memory.
constexpr std::size_t kStiMaxStitches = std::size_t{1} << 24;

// True when a pattern of rows x stitches may be made: each at most 65535, together at most kStiMaxStitches.
inline bool stiSizeAllowed(std::size_t rows, std::size_t stitches) {
  return rows <= 0xFFFF && stitches <= 0xFFFF && rows * stitches <= kStiMaxStitches;
}

enum class FinishVariant { rowsAtLeast, rowsMore };

// Owner of a stitch image block; the block itself is plain malloc memory so that it can travel
// through a reader's output pointer and be released with freeStiImage.
struct StiFree {
  void operator()(uint8_t* p) const;
};
using StiPtr = std::unique_ptr<uint8_t, StiFree>;

// A zeroed block of kStiFixedSize + rows * stitches + extra bytes with magic, rows and stitches
// filled in. Null when the size is not stiSizeAllowed, extra is beyond kStiMaxSize or memory is short.
StiPtr allocStiImage(uint32_t rows, uint32_t stitches, std::size_t extra = 0);
inline std::size_t stiImageSize(uint32_t rows, uint32_t stitches, std::size_t extra = 0) {
  return kStiFixedSize + std::size_t{rows} * stitches + extra;
}
void freeStiImage(uint8_t* image);

// True when the block is long enough for its header and starts with "Sti\0" and holds its stitches.
bool isStiImage(const uint8_t* image, std::size_t size);

uint16_t stiRows(const uint8_t* image);
uint16_t stiStitches(const uint8_t* image);
inline uint8_t* stiStitchData(uint8_t* image) {
  return image + kStiStitchOffset;
}
inline const uint8_t* stiStitchData(const uint8_t* image) {
  return image + kStiStitchOffset;
}
inline uint8_t* stiPaletteEntry(uint8_t* image, int index) {
  return image + kStiPaletteOffset + 4 * index;
}
inline const uint8_t* stiPaletteEntry(const uint8_t* image, int index) {
  return image + kStiPaletteOffset + 4 * index;
}
void stiSetColour(uint8_t* image, int index, uint8_t red, uint8_t green, uint8_t blue);
// Start of the per-row block (right after the stitches).
inline uint8_t* stiExtraData(uint8_t* image) {
  return image + kStiStitchOffset + std::size_t{stiRows(image)} * stiStitches(image);
}

uint32_t stiExtraFlags(const uint8_t* image);
bool stiTestExtra(const uint8_t* image, uint32_t flag);
void stiSetExtra(uint8_t* image, uint32_t flag);
void stiSetBackground16(uint8_t* image, uint16_t value);  // bytes 8 and 9 as one 16-bit store

// The statistics pass: colour count, used flags and background (see the variants' rules in the .cpp).
void finishStiImage(uint8_t* image, FinishVariant variant);

// Counters that finishStiImage gathers; some readers need them afterwards.
struct StiStats {
  uint32_t rowsWith[256];
  uint32_t stitchesWith[256];
};
void finishStiImage(uint8_t* image, FinishVariant variant, StiStats* stats);

// The statistics pass row by row, for readers that count each row while it is still in the cache instead of
// running finishStiImage over the finished stitches. Rows are counted in any order; a row equal to the row
// counted just before it (charts repeat their rows) takes that row's counts without counting its stitches
// again, so the row counted last must stay unchanged until the next one is added.
class StiRowCounter {
 public:
  StiRowCounter();
  void addRow(const uint8_t* row, uint32_t width);
  // The same for a row whose stitches are also at hand packed, `bits` (1, 2 or 4) each, first stitch in the
  // high bits, as a picture file holds them: a narrow row is counted a byte at a time.
  void addPackedRow(const uint8_t* row, const uint8_t* packed, int bits, uint32_t width);
  // Value v counted so far is to be value map[v]: for readers that renumber the stitches once they are all
  // counted. map must take the values that occur to distinct values.
  void renumber(const uint8_t map[256]);
  // Steps 3 to 5 of the pass, after every row has been added: colour count, used flags and background.
  void finish(uint8_t* image, FinishVariant variant, StiStats* stats = nullptr);

 private:
  void flushRepeats();
  void foldPacked();
  static constexpr uint32_t kWideRow = 1024;  // rows this wide are counted in tables of their own
  StiStats totals_;            // rowsWith so far; stitchesWith is kept in stitches_ until finish
  uint32_t stitches_[4][256];  // stitches of each value, counted into four tables in turn
  uint32_t metInRow_[256];     // the number of the row each value was last met in
  uint32_t rowNumber_ = 0;     // of the row counted last, from 1
  uint8_t lastValues_[256];    // the values of the row counted last
  uint32_t lastDistinct_ = 0;  // how many
  uint32_t lastCounts_[256];   // its stitches of each value
  bool lastCounted_ = false;   // lastCounts_ holds them (a narrow row\'s are made when it repeats)
  uint32_t repeats_ = 0;       // rows equal to it that are still to be added
  uint32_t colourCount_ = 1;
  const uint8_t* last_ = nullptr;
  uint32_t lastWidth_ = 0;
  uint32_t packed_[4][256];  // packed bytes of each value, counted into four tables in turn
  int packedBits_ = 0;       // the stitches a byte of packed_ holds are of this many bits (0: none counted)
};

// Something a reader tells about an image it still hands out (a line of the file it passed over): not a
// doubt about the image, only news for the person, whom the caller tells once.
struct ReaderRemark {
  std::string caption;  // "Text conversion"
  std::string text;     // "Discarded $colours 4"
};

// A stitch image that owns its block: what the readers hand back. The accessors read the header; the
// block stays in its file form, so it can be written or handed out as it is.
class StiImage {
 public:
  StiImage() = default;
  // number: what the reader reports with the image (its colour count or method, for the formats that
  // report one; else 0).
  StiImage(StiPtr block, std::size_t size, int number = 0)
      : block_(std::move(block)), size_(size), number_(number) {}

  bool empty() const { return !block_; }
  uint8_t* data() { return block_.get(); }
  const uint8_t* data() const { return block_.get(); }
  std::size_t size() const { return size_; }
  // Gives up the block (to a caller that frees it with freeStiImage).
  StiPtr release() {
    size_ = 0;
    return std::move(block_);
  }

  uint16_t rows() const { return stiRows(data()); }
  uint16_t stitches() const { return stiStitches(data()); }
  // Header byte 11: the colour count, which the console takes as the technique's method.
  uint8_t colourCount() const { return block_.get()[kStiColourCount]; }
  uint8_t method() const { return colourCount(); }
  uint8_t flags() const { return block_.get()[kStiFlags]; }
  bool lace() const { return (flags() & kStiLace) != 0; }
  uint8_t background() const { return block_.get()[kStiBackground]; }
  const uint8_t* stitchData() const { return stiStitchData(data()); }
  const uint8_t* row(std::size_t r) const { return stitchData() + r * stitches(); }
  const uint8_t* paletteEntry(int index) const { return stiPaletteEntry(data(), index); }
  uint32_t extraFlags() const { return stiExtraFlags(data()); }
  const uint8_t* extraData() const { return stiExtraData(block_.get()); }

  int number() const { return number_; }
  // A doubt the reader has about the image it still hands out (ErrorCode::doubtful).
  const std::optional<Error>& warning() const { return warning_; }
  void setWarning(Error warning) { warning_ = std::move(warning); }
  // The reader's remarks, in the order it made them.
  const std::vector<ReaderRemark>& remarks() const { return remarks_; }
  void setRemarks(std::vector<ReaderRemark> remarks) { remarks_ = std::move(remarks); }

 private:
  StiPtr block_;
  std::size_t size_ = 0;
  int number_ = 0;
  std::optional<Error> warning_;
  std::vector<ReaderRemark> remarks_;
};

// The background rule on its own: an index replaces the current choice (starting at index 0 with 0 rows
// and 0 stitches) when it beats that choice as the variant says; not a plain maximum of either count.
int chooseBackground(const StiStats& stats, FinishVariant variant);

}  // namespace purlgate
