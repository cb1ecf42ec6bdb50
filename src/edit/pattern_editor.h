// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern being edited: stitches as palette indices, up to 256 colours, and every change as a step
// that can be undone and redone. A step keeps only what it changed (runs of stitches, the rows or stitches
// taken away), and the history as a whole stays within a memory bound: the oldest steps go first.
//
// Rows are numbered as in the stitch image: row 0 is the bottom row, the first one knitted; stitch 0 is
// the leftmost. A rectangle names its bottom row and leftmost stitch.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "patterns/sti_image.h"
#include "platform/result.h"
#include "prepare/png_writer.h"

namespace purlgate {

struct EditColour {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const EditColour&) const = default;
};

constexpr std::size_t kEditMaxColours = 256;
// The console knits at most this many colours in a row.
constexpr int kConsoleColoursPerRow = 4;
// The undo history's default bound.
constexpr std::size_t kDefaultHistoryBytes = std::size_t{64} << 20;

struct EditRect {
  int stitch = 0, row = 0;  // leftmost stitch, bottom row
  int stitches = 0, rows = 0;
  bool empty() const { return stitches <= 0 || rows <= 0; }
  bool operator==(const EditRect&) const = default;
};

enum class Anchor { topLeft, top, topRight, left, centre, right, bottomLeft, bottom, bottomRight };

// A copied area: its stitches (bottom row first) with the colours they stand for.
struct EditClip {
  int stitches = 0, rows = 0;
  std::vector<uint8_t> values;
  std::vector<EditColour> colours;
  bool empty() const { return stitches <= 0 || rows <= 0; }
};

// Rows that hold more colours than the console knits, grouped by their number of colours.
struct RowRuleGroup {
  int colours = 0;
  std::vector<uint32_t> rows;  // from 1, counted from the bottom as the ruler does
};

// The pattern with its history. Copying is not allowed: the history holds steps of this pattern.
class PatternEditor {
 public:
  PatternEditor();
  ~PatternEditor();
  PatternEditor(PatternEditor&&) noexcept;
  PatternEditor& operator=(PatternEditor&&) noexcept;
  PatternEditor(const PatternEditor&) = delete;
  PatternEditor& operator=(const PatternEditor&) = delete;

  // A colour pattern of a stitch image: its stitches and its palette up to the highest index in use.
  // Symbol patterns (lace, techniques) are refused: their stitches are no colours.
  static Result<PatternEditor> fromStiImage(const StiImage& image);
  // A new pattern of one colour; at most kConsoleMaxStitches stitches, the rows within what a stitch
  // image takes. A second colour (black or white, whichever stands out) is offered to draw with.
  static Result<PatternEditor> newPattern(int stitches, int rows, EditColour background);

  int stitches() const;
  int rows() const;
  uint8_t at(int row, int stitch) const;
  const std::vector<uint8_t>& values() const;  // bottom row first
  const std::vector<EditColour>& colours() const;

  // The stitch image of the pattern (statistics pass run), and the picture rows top first for the writers.
  Result<StiImage> toStiImage() const;
  IndexedPicture toPicture() const;
  // The gauge the pattern was prepared for (its PNG's gauge chunk), kept when it is saved.
  void setGauge(std::optional<Gauge> gauge);
  const std::optional<Gauge>& gauge() const;

  // --- Drawing. Each call is one step, except a stroke: its stitches from begin to end are one step.
  void setMirrorDrawing(bool on);
  bool mirrorDrawing() const;
  void beginStroke();
  // Paints the stitch and, when the stroke has a previous stitch, the line from it (no gaps when the
  // pointer moves fast). Outside the pattern nothing is painted.
  void strokeTo(int row, int stitch, uint8_t colour);
  void endStroke();
  bool fill(int row, int stitch, uint8_t colour);  // the stitches of one colour joined (4-connected)
  bool line(int row0, int stitch0, int row1, int stitch1, uint8_t colour);
  bool rectangle(int row0, int stitch0, int row1, int stitch1, uint8_t colour, bool filled);

  // --- Selection.
  EditClip copy(EditRect area) const;
  bool erase(EditRect area, uint8_t colour);  // Delete; Cut is copy then erase
  // Pastes with the clip's bottom left at row, stitch; its colours are found in the palette or added
  // (the nearest one when the palette is full). clipped is set when part of the clip fell outside.
  bool paste(const EditClip& clip, int row, int stitch, bool* clipped = nullptr);
  // Moves the area's stitches by the offset; the place left takes the colour.
  bool move(EditRect area, int rows, int stitches, uint8_t colour);
  bool mirror(EditRect area);  // left to right
  bool flip(EditRect area);    // top to bottom
  // A quarter turn clockwise, the area's top left staying; what it no longer covers takes the colour.
  // Answers the area it now covers (clipped to the pattern).
  EditRect rotate(EditRect area, uint8_t colour);
  // The whole pattern turned a quarter clockwise: refused when it would be wider than the console knits.
  Status rotatePattern();

  // --- Rows and stitches.
  Status insertRows(int at, int count, uint8_t colour);
  Status deleteRows(int at, int count);
  Status insertStitches(int at, int count, uint8_t colour);
  Status deleteStitches(int at, int count);
  Status resize(int stitches, int rows, Anchor anchor, uint8_t colour);

  // --- Colours.
  Result<uint8_t> addColour(EditColour colour);
  bool changeColour(uint8_t index, EditColour colour);
  // Every stitch of from takes into; from leaves the palette (the indices above it move down one).
  Status mergeColour(uint8_t from, uint8_t into);

  // --- The console's rules.
  // The most colours in one row (at least 1): the stitch image's colour count, the Method.
  int method() const;
  int rowColours(int row) const;
  std::vector<RowRuleGroup> rowsOverLimit(int limit = kConsoleColoursPerRow) const;

  // --- History.
  bool canUndo() const;
  bool canRedo() const;
  bool undo();
  bool redo();
  std::size_t historyBytes() const;  // what the steps kept hold
  std::size_t undoSteps() const;
  void setHistoryLimit(std::size_t bytes);
  bool modified() const;  // changed since it was read or saved
  void markSaved();

  // --- What changed since the view last asked: the rows and stitches to redraw, or all of it (size or
  // colours changed).
  struct Damage {
    bool all = false;
    EditRect area;
  };
  Damage takeDamage();

  struct Data;
  class Step;

 private:
  std::unique_ptr<Data> d_;
};

// Writes the pattern as an 8-bit indexed PNG or BMP, by the extension of path (any letter case), through a
// temporary file renamed into place: a failure leaves the old file as it was.
Status savePattern(const PatternEditor& pattern, const std::string& path);
// True for the extensions savePattern writes (png, bmp; ASCII letters in any case).
bool writableExtension(const std::string& path);

}  // namespace purlgate
