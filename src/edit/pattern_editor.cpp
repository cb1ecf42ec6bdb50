// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/pattern_editor.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <map>
#include <utility>

#include "prepare/prepare.h"

namespace purlgate {

namespace {
// Declared ahead so Data can hold a stroke's Builder by unique_ptr before Builder is defined
// further down.
class Builder;
}  // namespace

// ---------------------------------------------------------------------------------------------------
// The pattern's data and its history.

struct PatternEditor::Data {
  Data() = default;
  // Defined after Builder is complete, since destroying the unique_ptr<Builder> member needs the
  // full type.
  ~Data();

  // Width in stitches and height in rows; v holds w * h values, each an index into pal.
  int w = 0, h = 0;
  std::vector<uint8_t> v;  // h rows of w stitches, bottom row first
  std::vector<EditColour> pal;
  // For each row, how many different palette indices it uses, kept in step with v by recount after
  // each change; method, rowColours and rowsOverLimit read it.
  std::vector<uint16_t> rowColours;
  bool mirror = false;
  std::optional<Gauge> gauge;

  // Undo steps, oldest at the front so pushStep can let it go when the history outgrows limit;
  // redo holds undone steps with the next one to redo at the back.
  std::deque<std::unique_ptr<Step>> undo;
  std::vector<std::unique_ptr<Step>> redo;
  // The sum of bytes() over the steps in undo and redo, as pushStep and the discards keep it,
  // checked against limit.
  std::size_t bytes = 0;
  std::size_t limit = kDefaultHistoryBytes;
  // Each pushed step takes the next id, so ids only grow and, starting at 1, 0 names no step.
  uint64_t nextId = 1;
  uint64_t savedId = 0;  // the step on top of the undo list when last saved (0: none)
  uint64_t floorId = 0;  // the newest step let go: the oldest state still at hand is the one after it

  // What changed for the screen since the last takeDamage: either all of it, or the bounding
  // rectangle of the changed stitches.
  Damage damage;

  // A stroke in progress: its changes so far and the stitch it reached last.
  std::unique_ptr<Builder> stroke;
  // Where the last strokeTo ended, so the next one draws on from there; meaningful only while
  // strokeHasLast is set.
  int strokeRow = 0, strokeStitch = 0;
  bool strokeHasLast = false;

  std::size_t index(int row, int stitch) const { return static_cast<std::size_t>(row) * w + stitch; }
  bool inside(int row, int stitch) const { return row >= 0 && row < h && stitch >= 0 && stitch < w; }

  // Counts distinct values per row with a 256-bit set: value >> 6 picks one of four words, value &
  // 63 the bit. A row holding 0, 0 and 70 sets bit 0 of word 0 and bit 6 of word 1, so it counts
  // 2. The range is clamped, so callers may pass rows outside the pattern.
  void recount(int r0, int r1) {
    // Resizing here keeps the counts as long as the pattern after rows were inserted, deleted or
    // the pattern turned.
    rowColours.resize(h);
    r0 = std::max(r0, 0);
    r1 = std::min(r1, h - 1);
    for (int r = r0; r <= r1; ++r) {
      uint64_t seen[4] = {0, 0, 0, 0};
      const uint8_t* row = v.data() + index(r, 0);
      for (int s = 0; s < w; ++s) seen[row[s] >> 6] |= uint64_t{1} << (row[s] & 63);
      rowColours[r] = static_cast<uint16_t>(std::popcount(seen[0]) + std::popcount(seen[1]) +
                                            std::popcount(seen[2]) + std::popcount(seen[3]));
    }
  }
  void recountAll() { recount(0, h - 1); }

  // Grows the damaged rectangle to the bounding box of itself and rows r0..r1, stitches s0..s1,
  // ends included. Example: stitch 2, row 1, 3 stitches by 2 rows joined with row 5, stitches 0..1
  // becomes stitch 0, row 1, 5 stitches by 5 rows.
  void damageArea(int r0, int r1, int s0, int s1) {
    // Once everything is damaged a rectangle adds nothing.
    if (damage.all) return;
    EditRect& a = damage.area;
    if (a.empty()) {
      a = {s0, r0, s1 - s0 + 1, r1 - r0 + 1};
      return;
    }
    const int left = std::min(a.stitch, s0), bottom = std::min(a.row, r0);
    const int right = std::max(a.stitch + a.stitches - 1, s1), top = std::max(a.row + a.rows - 1, r1);
    a = {left, bottom, right - left + 1, top - bottom + 1};
  }
  // The area is emptied so that after takeDamage the next damageArea starts a fresh rectangle.
  void damageAll() {
    damage.all = true;
    damage.area = {};
  }
};

// One undoable change. undo and redo move Data between the states before and after it and keep
// rowColours and damage up to date; bytes is its share of the history limit.
class PatternEditor::Step {
 public:
  virtual ~Step() = default;
  virtual void undo(Data& d) = 0;
  virtual void redo(Data& d) = 0;
  virtual std::size_t bytes() const = 0;
  // Set by pushStep; modified and markSaved compare it with savedId and floorId.
  uint64_t id = 0;
};

namespace {

using Data = PatternEditor::Data;
using Step = PatternEditor::Step;

// Stitches changed by one step: runs of neighbouring stitches, each with its old and new values, kept as
// one value when the whole run had (or has) it. The runs are packed into bytes, since a fill of a speckled
// area leaves thousands of short ones: a run's start as the difference from the previous run's start
// (zigzag varint), its length with two flags (varint), then the old and the new value or values.
class StitchStep : public Step {
 public:
  // The packed runs, appended by add and read back by apply.
  std::vector<uint8_t> stream;
  std::vector<EditColour> added;  // colours the step appended to the palette
  // Rows r0..r1 and stitches s0..s1 covered by the runs; r1 below r0 means none. Builder starts
  // them at h and w so min and max narrow them.
  int r0 = 0, r1 = -1, s0 = 0, s1 = -1;
  // The previous run's start; being 0 at first, the first delta is the run's absolute index.
  int64_t lastStart = 0;

  // Appends one run of length stitches from index start; a side whose values are all equal is
  // stored as one byte. Example: 4 stitches that were all 7 and are now 1, 2, 3, 4 give head 4 <<
  // 2 | 2 = 18, then 7, then 1, 2, 3, 4.
  void add(uint32_t start, uint32_t length, const uint8_t* old, const uint8_t* now) {
    const auto uniform = [length](const uint8_t* p) {
      return std::all_of(p, p + length, [p](uint8_t x) { return x == *p; });
    };
    const bool oldOne = uniform(old), newOne = uniform(now);
    const int64_t delta = static_cast<int64_t>(start) - lastStart;
    lastStart = start;
    // Zigzag keeps small negative deltas small: the arithmetic shift by 63 is all ones for a
    // negative delta and zero otherwise, so 3 becomes 6 and -3 becomes 5.
    put((static_cast<uint64_t>(delta) << 1) ^ static_cast<uint64_t>(delta >> 63));
    put(static_cast<uint64_t>(length) << 2 | (oldOne ? 2u : 0u) | (newOne ? 1u : 0u));
    stream.insert(stream.end(), old, old + (oldOne ? 1 : length));
    stream.insert(stream.end(), now, now + (newOne ? 1 : length));
  }

  // Old values go back first; then the colours the step appended are cut from the palette's end,
  // where they still are because every later step was undone before this one.
  void undo(Data& d) override {
    apply(d, false);
    d.pal.resize(d.pal.size() - added.size());
    touched(d);
  }
  // The appended colours return before the new values that may use them.
  void redo(Data& d) override {
    d.pal.insert(d.pal.end(), added.begin(), added.end());
    apply(d, true);
    touched(d);
  }
  std::size_t bytes() const override {
    // An estimate of the step's memory, the object plus the buffers it holds, counted against the
    // history limit.
    return sizeof(*this) + stream.capacity() + added.capacity() * sizeof(EditColour);
  }
  // Recounts and damages just the covered rows and stitches; new palette entries can change any
  // stitch's look, so they damage all.
  void touched(Data& d) const {
    if (r1 >= r0) {
      d.recount(r0, r1);
      d.damageArea(r0, r1, s0, s1);
    }
    if (!added.empty()) d.damageAll();
  }

 private:
  // Little-endian base-128 varint: seven bits per byte, high bit set on each byte but the last.
  // 300 is written as 0xAC then 0x02.
  void put(uint64_t value) {
    while (value >= 0x80) {
      stream.push_back(static_cast<uint8_t>(value | 0x80));
      value >>= 7;
    }
    stream.push_back(static_cast<uint8_t>(value));
  }
  // Reads one varint written by put and leaves p past its last byte.
  static uint64_t get(const uint8_t*& p) {
    uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
      const uint8_t b = *p++;
      value |= static_cast<uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return value;
    }
  }
  // The runs do not overlap: their order does not matter either way.
  void apply(Data& d, bool forward) const {
    const uint8_t* p = stream.data();
    const uint8_t* end = p + stream.size();
    int64_t start = 0;
    while (p < end) {
      const uint64_t zig = get(p);
      // Undoes the zigzag: 5 gives 2 ^ -1 = -3, 6 gives 3 ^ 0 = 3; the running sum is the run's
      // absolute index in v.
      start += static_cast<int64_t>(zig >> 1) ^ -static_cast<int64_t>(zig & 1);
      const uint64_t head = get(p);
      const std::size_t length = head >> 2;
      const bool oldOne = (head & 2) != 0, newOne = (head & 1) != 0;
      const uint8_t* old = p;
      // Both sides are stepped over whichever one is used, so p lands on the next run.
      p += oldOne ? 1 : length;
      const uint8_t* now = p;
      p += newOne ? 1 : length;
      const bool one = forward ? newOne : oldOne;
      const uint8_t* from = forward ? now : old;
      // Indexes the flat v, so one run may cross from one row into the next.
      uint8_t* to = d.v.data() + start;
      if (one)
        std::fill(to, to + length, *from);
      else
        std::copy(from, from + length, to);
    }
  }
};

// Collects the stitches a step changes, each with the value it had before the step first changed it.
class Builder {
 public:
  // touched_ has one bit per stitch, 64 to a word, rounded up; paletteBefore_ lets finish tell
  // which colours were appended while the step was built.
  explicit Builder(Data& d) : d_(d), touched_((d.v.size() + 63) / 64, 0), paletteBefore_(d.pal.size()) {}

  // Writes straight into v, so the change shows at once; touch keeps the stitch's value from
  // before its first write. Stitches outside the pattern are ignored.
  void set(int row, int stitch, uint8_t value) {
    if (!d_.inside(row, stitch)) return;
    const std::size_t i = d_.index(row, stitch);
    touch(i);
    d_.v[i] = value;
  }
  // With mirror drawing, the stitch mirrored about the pattern's centre line too.
  void paint(int row, int stitch, uint8_t value) {
    set(row, stitch, value);
    if (d_.mirror) set(row, d_.w - 1 - stitch, value);
  }
  // Clamps the span to the pattern; a row outside it draws nothing.
  void span(int row, int from, int to, uint8_t value) {
    if (row < 0 || row >= d_.h) return;
    from = std::max(from, 0);
    to = std::min(to, d_.w - 1);
    for (int s = from; s <= to; ++s) set(row, s, value);
  }

  // The step, or null when nothing changed (the palette as it was).
  std::unique_ptr<StitchStep> finish() {
    auto step = std::make_unique<StitchStep>();
    step->r0 = d_.h;
    step->s0 = d_.w;
    // Compares each recorded stitch's first value with its value now and emits only the stretches
    // that differ, so a stitch painted and then painted back drops out. Example: a recorded
    // stretch of 6 that differs only at offsets 1, 2 and 4 gives two runs.
    for (const Raw& raw : raw_) {
      uint32_t k = 0;
      while (k < raw.length) {
        while (k < raw.length && old_[raw.at + k] == d_.v[raw.start + k]) ++k;
        const uint32_t begin = k;
        while (k < raw.length && old_[raw.at + k] != d_.v[raw.start + k]) ++k;
        if (k > begin) emit(*step, raw.start + begin, k - begin, &old_[raw.at + begin]);
      }
    }
    // Colours appended since the builder was made, as paste does; redo puts them back and undo
    // takes them off.
    step->added.assign(d_.pal.begin() + static_cast<std::ptrdiff_t>(paletteBefore_), d_.pal.end());
    // Nothing changed: colours appended meanwhile are dropped again so the palette is as it was.
    if (step->stream.empty()) {
      d_.pal.resize(paletteBefore_);
      return nullptr;
    }
    // The stream stays in the history, and bytes() counts capacity, so spare room would count
    // against the limit.
    step->stream.shrink_to_fit();
    return step;
  }

 private:
  // A stretch of neighbouring stitches of v from start, whose first values sit in old_ from at.
  struct Raw {
    uint32_t start, length, at;
  };

  void touch(std::size_t i) {
    // Only the first write to a stitch records its old value; later writes leave the record alone.
    uint64_t& word = touched_[i >> 6];
    const uint64_t bit = uint64_t{1} << (i & 63);
    if (word & bit) return;
    word |= bit;
    // A stitch right after the last stretch extends it, any other starts a new one. Touching 5, 6,
    // 7 then 3 gives {5, 3, 0} and {3, 1, 3}; stretches are never joined backwards or sorted.
    if (!raw_.empty() && raw_.back().start + raw_.back().length == i &&
        raw_.back().at + raw_.back().length == old_.size())
      ++raw_.back().length;
    else
      raw_.push_back({static_cast<uint32_t>(i), 1, static_cast<uint32_t>(old_.size())});
    old_.push_back(d_.v[i]);
  }

  void emit(StitchStep& step, uint32_t start, uint32_t length, const uint8_t* old) {
    // The new values are read from v, which already holds them.
    step.add(start, length, old, d_.v.data() + start);
    // A run may reach over several rows (a whole-width change).
    const int firstRow = static_cast<int>(start / d_.w),
              lastRow = static_cast<int>((start + length - 1) / d_.w);
    step.r0 = std::min(step.r0, firstRow);
    step.r1 = std::max(step.r1, lastRow);
    // A run crossing rows can cover any column, so the damage widens to the full width. Example: w
    // 10, start 18, length 5 covers rows 1..2 and so stitches 0..9.
    if (firstRow != lastRow) {
      step.s0 = 0;
      step.s1 = d_.w - 1;
    } else {
      step.s0 = std::min(step.s0, static_cast<int>(start % d_.w));
      step.s1 = std::max(step.s1, static_cast<int>((start + length - 1) % d_.w));
    }
  }

  Data& d_;
  std::vector<uint64_t> touched_;
  std::vector<Raw> raw_;
  std::vector<uint8_t> old_;
  std::size_t paletteBefore_;
};

// --- Rows and stitches inserted or taken away.

void insertRowsOf(Data& d, int at, int count, const uint8_t* bytes, uint8_t colour) {
  // Rows count from the bottom, so the new rows go below the old row at; at equal to h puts them
  // on top.
  const auto pos = d.v.begin() + static_cast<std::ptrdiff_t>(d.index(at, 0));
  // The new rows copy n values from bytes, or else are all colour.
  const std::size_t n = static_cast<std::size_t>(count) * d.w;
  if (bytes)
    d.v.insert(pos, bytes, bytes + n);
  else
    d.v.insert(pos, n, colour);
  d.h += count;
}

// Hands back the removed rows' values, bottom first, so a step can put them back.
std::vector<uint8_t> deleteRowsOf(Data& d, int at, int count) {
  const auto from = d.v.begin() + static_cast<std::ptrdiff_t>(d.index(at, 0));
  const auto to = from + static_cast<std::ptrdiff_t>(count) * d.w;
  std::vector<uint8_t> removed(from, to);
  d.v.erase(from, to);
  d.h -= count;
  return removed;
}

// Columns: bytes hold count stitches of each row, bottom row first.
void insertStitchesOf(Data& d, int at, int count, const uint8_t* bytes, uint8_t colour) {
  // Each row is copied into a new buffer since every row's place shifts: its first at stitches,
  // then count new ones, then the rest.
  const int nw = d.w + count;
  std::vector<uint8_t> out(static_cast<std::size_t>(nw) * d.h);
  for (int r = 0; r < d.h; ++r) {
    const uint8_t* from = d.v.data() + d.index(r, 0);
    uint8_t* to = out.data() + static_cast<std::size_t>(r) * nw;
    std::copy(from, from + at, to);
    if (bytes)
      std::copy(bytes + static_cast<std::size_t>(r) * count, bytes + static_cast<std::size_t>(r + 1) * count,
                to + at);
    else
      std::fill(to + at, to + at + count, colour);
    std::copy(from + at, from + d.w, to + at + count);
  }
  d.v.swap(out);
  d.w = nw;
}

// Rebuilds each row without stitches at..at+count-1 and returns those, count per row, bottom row
// first, in the layout insertStitchesOf takes.
std::vector<uint8_t> deleteStitchesOf(Data& d, int at, int count) {
  const int nw = d.w - count;
  std::vector<uint8_t> out(static_cast<std::size_t>(nw) * d.h),
      removed(static_cast<std::size_t>(count) * d.h);
  for (int r = 0; r < d.h; ++r) {
    const uint8_t* from = d.v.data() + d.index(r, 0);
    uint8_t* to = out.data() + static_cast<std::size_t>(r) * nw;
    std::copy(from, from + at, to);
    std::copy(from + at, from + at + count, removed.data() + static_cast<std::size_t>(r) * count);
    std::copy(from + at + count, from + d.w, to + at);
  }
  d.v.swap(out);
  d.w = nw;
  return removed;
}

// Inserting or deleting count rows at at. put and remove are opposites, so undoing an insert runs
// what redoing a delete runs, and the other way round.
class RowsStep : public Step {
 public:
  RowsStep(bool insert, int at, int count, uint8_t colour)
      : insert_(insert), at_(at), count_(count), colour_(colour) {}
  void undo(Data& d) override { insert_ ? remove(d) : put(d); }
  void redo(Data& d) override { insert_ ? put(d) : remove(d); }
  std::size_t bytes() const override { return sizeof(*this) + removed_.capacity(); }

 private:
  void put(Data& d) {
    // Rows an insert added have no saved values and come back filled with colour_; rows a delete
    // took come back from removed_.
    insertRowsOf(d, at_, count_, removed_.empty() ? nullptr : removed_.data(), colour_);
    // Once the rows are back their saved values are not needed.
    removed_ = {};
    d.recountAll();
    d.damageAll();
  }
  void remove(Data& d) {
    std::vector<uint8_t> removed = deleteRowsOf(d, at_, count_);
    if (!insert_) removed_ = std::move(removed);  // inserted rows come back in their colour
    d.recountAll();
    d.damageAll();
  }
  bool insert_;
  int at_, count_;
  uint8_t colour_;
  std::vector<uint8_t> removed_;
};

class StitchesStep : public Step {
 public:
  StitchesStep(bool insert, int at, int count, uint8_t colour)
      : insert_(insert), at_(at), count_(count), colour_(colour) {}
  void undo(Data& d) override { insert_ ? remove(d) : put(d); }
  void redo(Data& d) override { insert_ ? put(d) : remove(d); }
  std::size_t bytes() const override { return sizeof(*this) + removed_.capacity(); }

 private:
  void put(Data& d) {
    insertStitchesOf(d, at_, count_, removed_.empty() ? nullptr : removed_.data(), colour_);
    removed_ = {};
    d.recountAll();
    d.damageAll();
  }
  void remove(Data& d) {
    std::vector<uint8_t> removed = deleteStitchesOf(d, at_, count_);
    if (!insert_) removed_ = std::move(removed);
    d.recountAll();
    d.damageAll();
  }
  bool insert_;
  int at_, count_;
  uint8_t colour_;
  std::vector<uint8_t> removed_;
};

// Makes a nw by nh pattern with the old one placed by anchor and new space filled with colour. dx
// and dy are where old stitch 0 and row 0 land; negative ones cut old stitches off. Example: 10 by
// 4 grown to 14 by 6 at the centre, anchor 4, gives dx 2 and dy 1.
void resizeData(Data& d, int nw, int nh, Anchor anchor, uint8_t colour) {
  const int a = static_cast<int>(anchor);
  // The anchor's value runs 0..8, three columns in each of three lines.
  const int column = a % 3, line = a / 3;  // 0 left/top, 1 centre, 2 right/bottom
  const int dx = column == 0 ? 0 : column == 1 ? (nw - d.w) / 2 : nw - d.w;
  // Rows count from the bottom: a top anchor keeps the top rows where they are.
  const int dy = line == 2 ? 0 : line == 1 ? (nh - d.h) / 2 : nh - d.h;
  std::vector<uint8_t> out(static_cast<std::size_t>(nw) * nh, colour);
  for (int r = 0; r < nh; ++r)
    for (int s = 0; s < nw; ++s) {
      const int orow = r - dy, os = s - dx;
      // The old pattern is read before v, w and h are replaced, so inside and index still see the
      // old size.
      if (d.inside(orow, os)) out[static_cast<std::size_t>(r) * nw + s] = d.v[d.index(orow, os)];
    }
  d.v.swap(out);
  d.w = nw;
  d.h = nh;
}

// Keeps the whole old pattern for undo, since a shrink drops stitches that cannot be rebuilt.
class ResizeStep : public Step {
 public:
  ResizeStep(const Data& d, int nw, int nh, Anchor anchor, uint8_t colour)
      : oldW_(d.w), oldH_(d.h), old_(d.v), nw_(nw), nh_(nh), anchor_(anchor), colour_(colour) {}
  void undo(Data& d) override {
    d.v = old_;
    d.w = oldW_;
    d.h = oldH_;
    d.recountAll();
    d.damageAll();
  }
  void redo(Data& d) override {
    resizeData(d, nw_, nh_, anchor_, colour_);
    d.recountAll();
    d.damageAll();
  }
  std::size_t bytes() const override { return sizeof(*this) + old_.capacity(); }

 private:
  int oldW_, oldH_;
  std::vector<uint8_t> old_;
  int nw_, nh_;
  Anchor anchor_;
  uint8_t colour_;
};

// Turns the whole pattern a quarter turn, swapping width and height. In screen lines, new line y,
// column x takes old line h - 1 - x, column y when clockwise, and old line x, column w - 1 - y
// otherwise.
void rotateData(Data& d, bool clockwise) {
  // Screen lines run top first; row r is line h - 1 - r.
  const int nw = d.h, nh = d.w;
  std::vector<uint8_t> out(d.v.size());
  for (int y = 0; y < nh; ++y)
    for (int x = 0; x < nw; ++x) {
      const int oy = clockwise ? d.h - 1 - x : x;
      const int ox = clockwise ? y : d.w - 1 - y;
      out[static_cast<std::size_t>(nh - 1 - y) * nw + x] = d.v[d.index(d.h - 1 - oy, ox)];
    }
  d.v.swap(out);
  d.w = nw;
  d.h = nh;
}

// Needs no data of its own: undo turns the other way.
class RotateStep : public Step {
 public:
  void undo(Data& d) override { turn(d, false); }
  void redo(Data& d) override { turn(d, true); }
  std::size_t bytes() const override { return sizeof(*this); }

 private:
  static void turn(Data& d, bool clockwise) {
    rotateData(d, clockwise);
    d.recountAll();
    d.damageAll();
  }
};

// The colour goes on the palette's end and undo pops the last entry, which holds because later
// steps are undone first.
class AddColourStep : public Step {
 public:
  explicit AddColourStep(EditColour c) : colour_(c) {}
  void undo(Data& d) override {
    d.pal.pop_back();
    d.damageAll();
  }
  void redo(Data& d) override {
    d.pal.push_back(colour_);
    d.damageAll();
  }
  std::size_t bytes() const override { return sizeof(*this); }

 private:
  EditColour colour_;
};

class ChangeColourStep : public Step {
 public:
  ChangeColourStep(uint8_t index, EditColour before, EditColour after)
      : index_(index), before_(before), after_(after) {}
  void undo(Data& d) override {
    d.pal[index_] = before_;
    d.damageAll();
  }
  void redo(Data& d) override {
    d.pal[index_] = after_;
    d.damageAll();
  }
  std::size_t bytes() const override { return sizeof(*this); }

 private:
  uint8_t index_;
  EditColour before_, after_;
};

class MergeStep : public Step {
 public:
  // Records, before redo, where from is used, as runs of neighbouring indices, so undo can tell
  // them apart from stitches that already had into.
  MergeStep(const Data& d, uint8_t from, uint8_t into) : from_(from), into_(into), colour_(d.pal[from]) {
    for (uint32_t i = 0; i < d.v.size(); ++i) {
      if (d.v[i] != from) continue;
      if (!runs_.empty() && runs_.back().first + runs_.back().second == i)
        ++runs_.back().second;
      else
        runs_.emplace_back(i, 1);
    }
    runs_.shrink_to_fit();
  }
  void redo(Data& d) override {
    // Erasing entry from moves every higher entry down one, into included. Example: merging 2 into
    // 5 turns stitches of 2 into 4 and those of 3 and up down one, since colour 5 is now entry 4.
    const uint8_t into = into_ > from_ ? static_cast<uint8_t>(into_ - 1) : into_;
    for (uint8_t& x : d.v) {
      if (x == from_)
        x = into;
      else if (x > from_)
        --x;
    }
    d.pal.erase(d.pal.begin() + from_);
    d.recountAll();
    d.damageAll();
  }
  void undo(Data& d) override {
    // Every index from from up goes back up one, restoring the shifted stitches; the recorded runs
    // then get from again whatever they hold.
    for (uint8_t& x : d.v)
      if (x >= from_) ++x;
    for (const auto& [start, length] : runs_) std::fill_n(d.v.begin() + start, length, from_);
    d.pal.insert(d.pal.begin() + from_, colour_);
    d.recountAll();
    d.damageAll();
  }
  std::size_t bytes() const override { return sizeof(*this) + runs_.capacity() * sizeof(runs_[0]); }

 private:
  uint8_t from_, into_;
  EditColour colour_;
  std::vector<std::pair<uint32_t, uint32_t>> runs_;
};

// Points of the line between two stitches, ends included (Bresenham).
template <typename F>
void eachOnLine(int r0, int s0, int r1, int s1, F f) {
  // Example: from row 0, stitch 0 to row 2, stitch 4 gives (0,0), (1,1), (1,2), (2,3), (2,4): one
  // point per stitch along the longer axis, both coordinates stepping on a diagonal move.
  const int ds = std::abs(s1 - s0), dr = -std::abs(r1 - r0);
  const int ss = s0 < s1 ? 1 : -1, sr = r0 < r1 ? 1 : -1;
  int err = ds + dr;
  for (;;) {
    f(r0, s0);
    if (r0 == r1 && s0 == s1) return;
    const int e2 = 2 * err;
    if (e2 >= dr) {
      err += dr;
      s0 += ss;
    }
    if (e2 <= ds) {
      err += ds;
      r0 += sr;
    }
  }
}

// Cuts the rectangle to the pattern; one wholly outside gives an empty rectangle. Example: stitch
// -2, 5 stitches wide becomes stitch 0, 3 wide.
EditRect clipRect(const Data& d, EditRect a) {
  const int left = std::max(a.stitch, 0), bottom = std::max(a.row, 0);
  const int right = std::min(a.stitch + a.stitches, d.w), top = std::min(a.row + a.rows, d.h);
  if (right <= left || top <= bottom) return {};
  return {left, bottom, right - left, top - bottom};
}

// Squared distance in red, green and blue, used to pick the nearest colour when the palette is
// full.
int distance(EditColour a, EditColour b) {
  const int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
  return dr * dr + dg * dg + db * db;
}

Error editError(const char* reason) {
  return makeError(ErrorCode::badArgument, reason);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

PatternEditor::Data::~Data() = default;

PatternEditor::PatternEditor() : d_(std::make_unique<Data>()) {}
PatternEditor::~PatternEditor() = default;
PatternEditor::PatternEditor(PatternEditor&&) noexcept = default;
PatternEditor& PatternEditor::operator=(PatternEditor&&) noexcept = default;

Result<PatternEditor> PatternEditor::fromStiImage(const StiImage& image) {
  if (image.empty() || !isStiImage(image.data(), image.size()))
    return makeError(ErrorCode::badInput, "no stitch image");
  if (image.flags() & (kStiLace | kStiTechnique))
    return makeError(ErrorCode::unsupported, "a symbol pattern (lace or technique) is not edited as colours");
  if (image.rows() == 0 || image.stitches() == 0)
    return makeError(ErrorCode::badInput, "the pattern has no stitches");
  PatternEditor e;
  Data& d = *e.d_;
  d.w = image.stitches();
  d.h = image.rows();
  d.v.assign(image.stitchData(), image.stitchData() + static_cast<std::size_t>(d.w) * d.h);
  // The palette gets one entry per index up to the highest used; v is not empty after the size
  // checks above.
  const uint8_t highest = *std::max_element(d.v.begin(), d.v.end());
  for (int i = 0; i <= highest; ++i) {
    const uint8_t* entry = image.paletteEntry(i);
    // The image's entry holds blue, green, red in that order.
    d.pal.push_back({entry[2], entry[1], entry[0]});
  }
  d.recountAll();
  d.damageAll();
  return e;
}

Result<PatternEditor> PatternEditor::newPattern(int stitches, int rows, EditColour background) {
  if (stitches < 1 || stitches > static_cast<int>(kConsoleMaxStitches))
    return editError("a pattern has 1 to 383 stitches");
  if (rows < 1 || !stiSizeAllowed(static_cast<std::size_t>(rows), static_cast<std::size_t>(stitches)))
    return editError("too many rows for a pattern");
  PatternEditor e;
  Data& d = *e.d_;
  d.w = stitches;
  d.h = rows;
  d.v.assign(static_cast<std::size_t>(stitches) * rows, 0);
  // Brightness with weights 0.299, 0.587 and 0.114, scaled by 1000; 128000 is mid-grey on 0..255.
  // Example: background 200, 200, 200 gives 200000, so the second colour is black.
  const int light = background.red * 299 + background.green * 587 + background.blue * 114;
  // Every stitch starts as index 0, the background.
  d.pal = {background, light >= 128000 ? EditColour{0, 0, 0} : EditColour{255, 255, 255}};
  d.recountAll();
  d.damageAll();
  return e;
}

int PatternEditor::stitches() const {
  return d_->w;
}
int PatternEditor::rows() const {
  return d_->h;
}
uint8_t PatternEditor::at(int row, int stitch) const {
  return d_->v[d_->index(row, stitch)];
}
const std::vector<uint8_t>& PatternEditor::values() const {
  return d_->v;
}
const std::vector<EditColour>& PatternEditor::colours() const {
  return d_->pal;
}

Result<StiImage> PatternEditor::toStiImage() const {
  const Data& d = *d_;
  StiPtr block = allocStiImage(static_cast<uint32_t>(d.h), static_cast<uint32_t>(d.w));
  if (!block) return makeError(ErrorCode::noMemory, "out of memory");
  std::copy(d.v.begin(), d.v.end(), stiStitchData(block.get()));
  for (std::size_t i = 0; i < d.pal.size(); ++i)
    stiSetColour(block.get(), static_cast<int>(i), d.pal[i].red, d.pal[i].green, d.pal[i].blue);
  finishStiImage(block.get(), FinishVariant::rowsAtLeast);
  return StiImage(std::move(block), stiImageSize(static_cast<uint32_t>(d.h), static_cast<uint32_t>(d.w)));
}

IndexedPicture PatternEditor::toPicture() const {
  const Data& d = *d_;
  IndexedPicture p;
  p.width = static_cast<uint32_t>(d.w);
  p.height = static_cast<uint32_t>(d.h);
  for (const EditColour& c : d.pal) p.palette.push_back({c.red, c.green, c.blue});
  p.pixels.resize(d.v.size());
  // Picture lines run top first, so row r lands on line h - 1 - r.
  for (int r = 0; r < d.h; ++r)
    std::copy_n(d.v.data() + d.index(r, 0), d.w,
                p.pixels.data() + static_cast<std::size_t>(d.h - 1 - r) * d.w);
  p.gauge = d.gauge;
  return p;
}

void PatternEditor::setGauge(std::optional<Gauge> gauge) {
  d_->gauge = gauge;
}

const std::optional<Gauge>& PatternEditor::gauge() const {
  return d_->gauge;
}

// --- History ---------------------------------------------------------------------------------------

namespace {

// Steps undone before a new change can no longer be redone, so they leave and their bytes are
// taken off.
void pushStep(Data& d, std::unique_ptr<Step> step) {
  for (const auto& s : d.redo) d.bytes -= s->bytes();
  d.redo.clear();
  step->id = d.nextId++;
  d.bytes += step->bytes();
  d.undo.push_back(std::move(step));
  // The oldest steps go first; the newest always stays.
  while (d.bytes > d.limit && d.undo.size() > 1) {
    d.bytes -= d.undo.front()->bytes();
    // floorId keeps the newest let-go step, so modified still names the state when undo runs
    // empty.
    d.floorId = d.undo.front()->id;
    d.undo.pop_front();
  }
}

}  // namespace

bool PatternEditor::canUndo() const {
  return !d_->undo.empty();
}
bool PatternEditor::canRedo() const {
  return !d_->redo.empty();
}

// endStroke first makes an unfinished stroke a step, so this undo takes back that stroke.
bool PatternEditor::undo() {
  endStroke();
  if (d_->undo.empty()) return false;
  std::unique_ptr<Step> step = std::move(d_->undo.back());
  d_->undo.pop_back();
  step->undo(*d_);
  d_->redo.push_back(std::move(step));
  return true;
}

bool PatternEditor::redo() {
  endStroke();
  if (d_->redo.empty()) return false;
  std::unique_ptr<Step> step = std::move(d_->redo.back());
  d_->redo.pop_back();
  step->redo(*d_);
  d_->undo.push_back(std::move(step));
  return true;
}

std::size_t PatternEditor::historyBytes() const {
  return d_->bytes;
}
std::size_t PatternEditor::undoSteps() const {
  return d_->undo.size();
}
void PatternEditor::setHistoryLimit(std::size_t bytes) {
  d_->limit = bytes;
}
// The state is named by the top undo step's id, or floorId when none is left. Example: saved with
// step 7 on top, one undo shows 6 and so modified; redoing it shows 7 and not. A fresh editor has
// both at 0.
bool PatternEditor::modified() const {
  const uint64_t top = d_->undo.empty() ? d_->floorId : d_->undo.back()->id;
  return top != d_->savedId;
}
void PatternEditor::markSaved() {
  d_->savedId = d_->undo.empty() ? d_->floorId : d_->undo.back()->id;
}

// Hands over the damage and resets it, so each change is reported once.
PatternEditor::Damage PatternEditor::takeDamage() {
  Damage out = d_->damage;
  d_->damage = {};
  return out;
}

// --- Drawing ---------------------------------------------------------------------------------------

namespace {

// Runs a drawing on a builder and keeps what it changed as one step.
template <typename F>
bool asStep(Data& d, F draw) {
  Builder b(d);
  draw(b);
  std::unique_ptr<StitchStep> step = b.finish();
  // The drawing left every stitch as it was: false, and no step.
  if (!step) return false;
  // The builder wrote v without recounting or damaging; the step's own bounds do both now.
  step->touched(d);
  pushStep(d, std::move(step));
  return true;
}

}  // namespace

void PatternEditor::setMirrorDrawing(bool on) {
  d_->mirror = on;
}
bool PatternEditor::mirrorDrawing() const {
  return d_->mirror;
}

void PatternEditor::beginStroke() {
  // Any earlier stroke is closed as its own step.
  endStroke();
  d_->stroke = std::make_unique<Builder>(*d_);
  d_->strokeHasLast = false;
}

void PatternEditor::strokeTo(int row, int stitch, uint8_t colour) {
  // strokeTo without beginStroke starts a stroke.
  if (!d_->stroke) beginStroke();
  if (colour >= d_->pal.size()) return;
  Builder& b = *d_->stroke;
  // A stroke's first point draws just itself; later ones draw a line from the last point, so fast
  // pointer moves leave no gaps.
  const int r0 = d_->strokeHasLast ? d_->strokeRow : row, s0 = d_->strokeHasLast ? d_->strokeStitch : stitch;
  eachOnLine(r0, s0, row, stitch, [&](int r, int st) { b.paint(r, st, colour); });
  // The stitches of a stroke show at once; the step is made when it ends.
  const int lo = std::min(r0, row), hi = std::max(r0, row);
  const int left = std::min(s0, stitch), right = std::max(s0, stitch);
  // Skips recount and damage when the whole line lies above or below the pattern; recount clamps
  // partial ranges itself.
  if (hi >= 0 && lo < d_->h) {
    d_->recount(lo, hi);
    // Mirrored stitches lie elsewhere in the row, so the full width is damaged.
    if (d_->mirror)
      d_->damageArea(std::max(lo, 0), std::min(hi, d_->h - 1), 0, d_->w - 1);
    else
      d_->damageArea(std::max(lo, 0), std::min(hi, d_->h - 1), std::clamp(left, 0, d_->w - 1),
                     std::clamp(right, 0, d_->w - 1));
  }
  d_->strokeRow = row;
  d_->strokeStitch = stitch;
  d_->strokeHasLast = true;
}

void PatternEditor::endStroke() {
  // The stroke is moved out first, so the editor holds none afterwards even when nothing changed.
  std::unique_ptr<Builder> b = std::move(d_->stroke);
  if (!b) return;
  // A stroke that changed no stitch adds no step.
  std::unique_ptr<StitchStep> step = b->finish();
  if (!step) return;
  step->touched(*d_);
  pushStep(*d_, std::move(step));
}

bool PatternEditor::fill(int row, int stitch, uint8_t colour) {
  Data& d = *d_;
  if (!d.inside(row, stitch) || colour >= d.pal.size()) return false;
  return asStep(d, [&](Builder& b) {
    const auto flood = [&](int seedRow, int seedStitch) {
      // The fill spreads over the stitches that share the seed's value; a seed already of colour
      // fills nothing.
      const uint8_t target = d.v[d.index(seedRow, seedStitch)];
      if (target == colour) return;
      std::vector<std::pair<int, int>> stack{{seedRow, seedStitch}};
      while (!stack.empty()) {
        const auto [r, s] = stack.back();
        stack.pop_back();
        const uint8_t* line = d.v.data() + d.index(r, 0);
        // span writes into v at once, so a filled stitch no longer matches target; this ends the
        // loop and skips seeds pushed twice.
        if (line[s] != target) continue;
        int left = s, right = s;
        while (left > 0 && line[left - 1] == target) --left;
        while (right < d.w - 1 && line[right + 1] == target) ++right;
        b.span(r, left, right, colour);
        // One seed per stretch of target in the row below and above, at the stretch's left end or
        // at left.
        for (int nr : {r - 1, r + 1}) {
          if (nr < 0 || nr >= d.h) continue;
          const uint8_t* next = d.v.data() + d.index(nr, 0);
          for (int x = left; x <= right; ++x)
            if (next[x] == target && (x == left || next[x - 1] != target)) stack.emplace_back(nr, x);
        }
      }
    };
    flood(row, stitch);
    // The mirrored seed is read after the first fill; if that fill reached it, its value is colour
    // and nothing more happens.
    if (d.mirror) flood(row, d.w - 1 - stitch);
  });
}

bool PatternEditor::line(int row0, int stitch0, int row1, int stitch1, uint8_t colour) {
  if (colour >= d_->pal.size()) return false;
  return asStep(*d_, [&](Builder& b) {
    eachOnLine(row0, stitch0, row1, stitch1, [&](int r, int s) { b.paint(r, s, colour); });
  });
}

bool PatternEditor::rectangle(int row0, int stitch0, int row1, int stitch1, uint8_t colour, bool filled) {
  if (colour >= d_->pal.size()) return false;
  const int bottom = std::min(row0, row1), top = std::max(row0, row1);
  const int left = std::min(stitch0, stitch1), right = std::max(stitch0, stitch1);
  return asStep(*d_, [&](Builder& b) {
    // Unfilled, just the edge rows and edge stitches are painted; a one-row rectangle is its whole
    // line.
    for (int r = bottom; r <= top; ++r)
      for (int s = left; s <= right; ++s)
        if (filled || r == bottom || r == top || s == left || s == right) b.paint(r, s, colour);
  });
}

// --- Selection -------------------------------------------------------------------------------------

EditClip PatternEditor::copy(EditRect area) const {
  const Data& d = *d_;
  EditClip clip;
  // The clip takes the whole palette, so paste maps values by colour rather than index.
  area = clipRect(d, area);
  if (area.empty()) return clip;
  clip.stitches = area.stitches;
  clip.rows = area.rows;
  clip.colours = d.pal;
  for (int r = 0; r < area.rows; ++r) {
    const uint8_t* from = d.v.data() + d.index(area.row + r, area.stitch);
    // Values go bottom row first, clip.stitches to a row.
    clip.values.insert(clip.values.end(), from, from + area.stitches);
  }
  return clip;
}

bool PatternEditor::erase(EditRect area, uint8_t colour) {
  if (colour >= d_->pal.size()) return false;
  // An area wholly outside the pattern changes nothing and gives false.
  area = clipRect(*d_, area);
  return asStep(*d_, [&](Builder& b) {
    for (int r = area.row; r < area.row + area.rows; ++r)
      b.span(r, area.stitch, area.stitch + area.stitches - 1, colour);
  });
}

bool PatternEditor::paste(const EditClip& clip, int row, int stitch, bool* clipped) {
  Data& d = *d_;
  if (clipped) *clipped = false;
  // Refuses a clip whose values cannot fill stitches * rows.
  if (clip.empty() || clip.values.size() < static_cast<std::size_t>(clip.stitches) * clip.rows) return false;
  const EditRect whole{stitch, row, clip.stitches, clip.rows};
  const EditRect in = clipRect(d, whole);
  // clipped tells the caller part of the clip fell outside the pattern.
  if (clipped) *clipped = !(in == whole);
  if (in.empty()) return false;
  return asStep(d, [&](Builder& b) {
    // Cache from clip value to pattern index; -1 means not yet mapped, hence int16_t.
    int16_t map[256];
    std::fill(std::begin(map), std::end(map), int16_t{-1});
    const auto mapped = [&](uint8_t value) -> uint8_t {
      if (map[value] >= 0) return static_cast<uint8_t>(map[value]);
      // Values beyond the clip's colours map to a default EditColour.
      const EditColour c = value < clip.colours.size() ? clip.colours[value] : EditColour{};
      int best = -1;
      for (std::size_t i = 0; i < d.pal.size(); ++i)
        if (d.pal[i] == c) {
          best = static_cast<int>(i);
          break;
        }
      // A colour not in the palette is appended while there is room; finish then keeps it as the
      // step's added colours.
      if (best < 0 && d.pal.size() < kEditMaxColours) {
        d.pal.push_back(c);
        best = static_cast<int>(d.pal.size() - 1);
      }
      // With a full palette the nearest colour by squared distance stands in.
      if (best < 0) {
        best = 0;
        for (std::size_t i = 1; i < d.pal.size(); ++i)
          if (distance(d.pal[i], c) < distance(d.pal[best], c)) best = static_cast<int>(i);
      }
      map[value] = static_cast<int16_t>(best);
      return static_cast<uint8_t>(best);
    };
    // Only the part inside the pattern is written; its place in the clip is r - row, s - stitch.
    for (int r = in.row; r < in.row + in.rows; ++r)
      for (int s = in.stitch; s < in.stitch + in.stitches; ++s)
        b.set(r, s, mapped(clip.values[static_cast<std::size_t>(r - row) * clip.stitches + (s - stitch)]));
  });
}

bool PatternEditor::move(EditRect area, int rows, int stitches, uint8_t colour) {
  Data& d = *d_;
  area = clipRect(d, area);
  if (area.empty() || colour >= d.pal.size() || (rows == 0 && stitches == 0)) return false;
  // Copied before the source is cleared, so a destination overlapping it still gets the old
  // values.
  const EditClip block = copy(area);
  return asStep(d, [&](Builder& b) {
    for (int r = area.row; r < area.row + area.rows; ++r)
      b.span(r, area.stitch, area.stitch + area.stitches - 1, colour);
    // set drops stitches moved outside the pattern.
    for (int r = 0; r < block.rows; ++r)
      for (int s = 0; s < block.stitches; ++s)
        b.set(area.row + rows + r, area.stitch + stitches + s,
              block.values[static_cast<std::size_t>(r) * block.stitches + s]);
  });
}

// Swaps the area's stitches left to right, row by row.
bool PatternEditor::mirror(EditRect area) {
  Data& d = *d_;
  area = clipRect(d, area);
  if (area.empty()) return false;
  const EditClip block = copy(area);
  return asStep(d, [&](Builder& b) {
    for (int r = 0; r < block.rows; ++r)
      for (int s = 0; s < block.stitches; ++s)
        b.set(area.row + r, area.stitch + block.stitches - 1 - s,
              block.values[static_cast<std::size_t>(r) * block.stitches + s]);
  });
}

// Swaps the area's rows top to bottom.
bool PatternEditor::flip(EditRect area) {
  Data& d = *d_;
  area = clipRect(d, area);
  if (area.empty()) return false;
  const EditClip block = copy(area);
  return asStep(d, [&](Builder& b) {
    for (int r = 0; r < block.rows; ++r)
      for (int s = 0; s < block.stitches; ++s)
        b.set(area.row + block.rows - 1 - r, area.stitch + s,
              block.values[static_cast<std::size_t>(r) * block.stitches + s]);
  });
}

// Turns the area a quarter turn clockwise, keeping its left stitch and top row; the block becomes
// h stitches wide and w rows high after the old area is cleared to colour. Example: 4 stitches on
// rows 10..11 become 2 stitches on rows 8..11.
EditRect PatternEditor::rotate(EditRect area, uint8_t colour) {
  Data& d = *d_;
  area = clipRect(d, area);
  if (area.empty() || colour >= d.pal.size()) return area;
  const EditClip block = copy(area);
  const int h = block.rows, w = block.stitches;
  const int top = area.row + h - 1;
  // Lines of the block count from its top: line y is row h - 1 - y of the clip.
  const auto old = [&](int y, int x) { return block.values[static_cast<std::size_t>(h - 1 - y) * w + x]; };
  asStep(d, [&](Builder& b) {
    for (int r = area.row; r <= top; ++r) b.span(r, area.stitch, area.stitch + w - 1, colour);
    // New line y, column x takes old line h - 1 - x, column y, the same clockwise turn rotateData
    // makes.
    for (int y = 0; y < w; ++y)
      for (int x = 0; x < h; ++x) b.set(top - y, area.stitch + x, old(h - 1 - x, y));
  });
  // The turned block's area, clipped; when nothing was done, the input area clipped.
  return clipRect(d, {area.stitch, top - w + 1, h, w});
}

Status PatternEditor::rotatePattern() {
  Data& d = *d_;
  // Turning makes the row count the width.
  if (d.h > static_cast<int>(kConsoleMaxStitches))
    return editError("turned, the pattern would be wider than the console's 383 stitches");
  endStroke();
  auto step = std::make_unique<RotateStep>();
  // Applied through redo, so doing and redoing run the same code.
  step->redo(d);
  pushStep(d, std::move(step));
  return success();
}

// --- Rows and stitches -----------------------------------------------------------------------------

Status PatternEditor::insertRows(int at, int count, uint8_t colour) {
  Data& d = *d_;
  // at may equal h, adding rows on top.
  if (at < 0 || at > d.h || count < 1 || colour >= d.pal.size()) return editError("no such rows");
  if (!stiSizeAllowed(static_cast<std::size_t>(d.h) + count, static_cast<std::size_t>(d.w)))
    return editError("too many rows for a pattern");
  endStroke();
  auto step = std::make_unique<RowsStep>(true, at, count, colour);
  step->redo(d);
  pushStep(d, std::move(step));
  return success();
}

Status PatternEditor::deleteRows(int at, int count) {
  Data& d = *d_;
  if (at < 0 || count < 1 || at + count > d.h) return editError("no such rows");
  // Deleting every row is refused.
  if (count >= d.h) return editError("a pattern keeps at least one row");
  endStroke();
  auto step = std::make_unique<RowsStep>(false, at, count, 0);
  step->redo(d);
  pushStep(d, std::move(step));
  return success();
}

Status PatternEditor::insertStitches(int at, int count, uint8_t colour) {
  Data& d = *d_;
  // at may equal w, adding stitches on the right; the new width must stay within the console's
  // stitches.
  if (at < 0 || at > d.w || count < 1 || colour >= d.pal.size()) return editError("no such stitches");
  if (d.w + count > static_cast<int>(kConsoleMaxStitches) ||
      !stiSizeAllowed(static_cast<std::size_t>(d.h), static_cast<std::size_t>(d.w) + count))
    return editError("the console knits at most 383 stitches");
  endStroke();
  auto step = std::make_unique<StitchesStep>(true, at, count, colour);
  step->redo(d);
  pushStep(d, std::move(step));
  return success();
}

Status PatternEditor::deleteStitches(int at, int count) {
  Data& d = *d_;
  if (at < 0 || count < 1 || at + count > d.w) return editError("no such stitches");
  // Deleting every stitch is refused.
  if (count >= d.w) return editError("a pattern keeps at least one stitch");
  endStroke();
  auto step = std::make_unique<StitchesStep>(false, at, count, 0);
  step->redo(d);
  pushStep(d, std::move(step));
  return success();
}

Status PatternEditor::resize(int stitches, int rows, Anchor anchor, uint8_t colour) {
  Data& d = *d_;
  if (stitches < 1 || stitches > static_cast<int>(kConsoleMaxStitches))
    return editError("the console knits at most 383 stitches");
  if (rows < 1 || !stiSizeAllowed(static_cast<std::size_t>(rows), static_cast<std::size_t>(stitches)))
    return editError("too many rows for a pattern");
  if (colour >= d.pal.size()) return editError("no such colour");
  // An unchanged size makes no step.
  if (stitches == d.w && rows == d.h) return success();
  endStroke();
  auto step = std::make_unique<ResizeStep>(d, stitches, rows, anchor, colour);
  step->redo(d);
  pushStep(d, std::move(step));
  return success();
}

// --- Colours ---------------------------------------------------------------------------------------

Result<uint8_t> PatternEditor::addColour(EditColour colour) {
  Data& d = *d_;
  // Indices are uint8_t, so the palette stops at kEditMaxColours.
  if (d.pal.size() >= kEditMaxColours) return editError("a pattern has at most 256 colours");
  endStroke();
  auto step = std::make_unique<AddColourStep>(colour);
  step->redo(d);
  pushStep(d, std::move(step));
  // The new colour is the palette's last entry.
  return static_cast<uint8_t>(d.pal.size() - 1);
}

bool PatternEditor::changeColour(uint8_t index, EditColour colour) {
  Data& d = *d_;
  // Setting a colour to itself makes no step and gives false.
  if (index >= d.pal.size() || d.pal[index] == colour) return false;
  endStroke();
  auto step = std::make_unique<ChangeColourStep>(index, d.pal[index], colour);
  step->redo(d);
  pushStep(d, std::move(step));
  return true;
}

Status PatternEditor::mergeColour(uint8_t from, uint8_t into) {
  Data& d = *d_;
  if (from >= d.pal.size() || into >= d.pal.size() || from == into) return editError("no such colours");
  endStroke();
  auto step = std::make_unique<MergeStep>(d, from, into);
  step->redo(d);
  pushStep(d, std::move(step));
  return success();
}

// --- Rules -----------------------------------------------------------------------------------------

int PatternEditor::method() const {
  // The largest number of colours in any row, never less than 1.
  int most = 1;
  for (uint16_t c : d_->rowColours) most = std::max(most, static_cast<int>(c));
  return most;
}

int PatternEditor::rowColours(int row) const {
  // Rows outside the pattern count 0.
  return row >= 0 && row < d_->h ? d_->rowColours[row] : 0;
}

std::vector<RowRuleGroup> PatternEditor::rowsOverLimit(int limit) const {
  std::map<int, std::vector<uint32_t>> byCount;
  // Row numbers are 1-based and std::map orders groups by rising count. Example: limit 2, rows 0
  // and 3 with 3 colours and row 5 with 4 give {3: 1, 4} and {4: 6}.
  for (int r = 0; r < d_->h; ++r)
    if (d_->rowColours[r] > limit) byCount[d_->rowColours[r]].push_back(static_cast<uint32_t>(r + 1));
  std::vector<RowRuleGroup> out;
  for (auto& [colours, rows] : byCount) out.push_back({colours, std::move(rows)});
  return out;
}

// --- Saving ----------------------------------------------------------------------------------------

bool writableExtension(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  // Only a dot after the last slash starts an extension, so "a.b/file" has none.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = path.substr(dot + 1);
  // Lower-casing ASCII lets "PNG" and "BMP" pass.
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext == "png" || ext == "bmp";
}

Status savePattern(const PatternEditor& pattern, const std::string& path) {
  if (!writableExtension(path))
    return makeError(ErrorCode::unsupported, "a pattern is saved as .png or .bmp");
  // The file gets toPicture's data: lines top first, the palette and the gauge.
  return writePattern(path, pattern.toPicture());
}

}  // namespace purlgate
