// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/pattern_editor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "patterns/loader.h"
#include "platform/file_io.h"
#include "prepare/picture_kind.h"
#include "test_support.h"

namespace purlgate {
namespace {

// A pattern read as the loader gives it: rows bottom first as strings of palette digits.
PatternEditor fromRows(const std::vector<std::string>& topFirst, std::vector<EditColour> colours) {
  // The width is taken from the first string, so all rows are expected to have the same length.
  const auto h = static_cast<uint32_t>(topFirst.size()), w = static_cast<uint32_t>(topFirst[0].size());
  StiPtr block = allocStiImage(h, w);
  for (uint32_t r = 0; r < h; ++r)
    for (uint32_t s = 0; s < w; ++s)
      stiStitchData(block.get())[r * w + s] = static_cast<uint8_t>(topFirst[h - 1 - r][s] - '0');
  for (std::size_t i = 0; i < colours.size(); ++i)
    stiSetColour(block.get(), static_cast<int>(i), colours[i].red, colours[i].green, colours[i].blue);
  finishStiImage(block.get(), FinishVariant::rowsAtLeast);
  auto e = PatternEditor::fromStiImage(StiImage(std::move(block), stiImageSize(h, w)));
  EXPECT_TRUE(e.ok());
  // The palette reaches to the highest colour in use; the rest are added as a knitter adds them.
  for (std::size_t i = e->colours().size(); i < colours.size(); ++i)
    EXPECT_TRUE(e->addColour(colours[i]).ok());
  return std::move(*e);
}

// White, black, a red and a green; index 3 is passed only where a test needs a fourth colour.
const std::vector<EditColour> kColours = {{255, 255, 255}, {0, 0, 0}, {200, 0, 0}, {0, 150, 0}};

// 12 stitches, 8 rows, three colours: two separate areas of colour 2, a border of 1.
PatternEditor sample() {
  // The first string is row 7; the editor's at(row, stitch) counts rows from the bottom.
  return fromRows({"111111111111",  //
                   "100000000001",  //
                   "102220000001",  //
                   "102220002201",  //
                   "100000002201",  //
                   "100000000001",  //
                   "100000000001",  //
                   "111111111111"},
                  {kColours[0], kColours[1], kColours[2]});
}

// Everything that makes the pattern what it is: its size, colours and stitches.
std::string snapshot(const PatternEditor& e) {
  // Equal snapshots mean equal size, palette and stitches; sample() starts with "12x8:", then
  // three raw bytes per colour.
  std::string s = std::to_string(e.stitches()) + "x" + std::to_string(e.rows()) + ":";
  // The colour bytes are appended raw, not as digits; the string is only compared, never read.
  for (const EditColour& c : e.colours()) s += {char(c.red), char(c.green), char(c.blue)};
  s += ":";
  s.append(e.values().begin(), e.values().end());
  return s;
}

// Rows top first as digits, to read a failure.
std::string picture(const PatternEditor& e) {
  std::string s;
  // Rows go from rows()-1 down to 0, so the first printed line is the top row, in the same order
  // fromRows takes its strings.
  for (int r = e.rows() - 1; r >= 0; --r) {
    // '0' plus the index is readable only for indices under 10.
    for (int st = 0; st < e.stitches(); ++st) s += char('0' + e.at(r, st));
    s += "\n";
  }
  return s;
}

TEST(PatternEditor, EverySequenceUndoesToTheStartAndRedoesToTheEnd) {
  struct Case {
    const char* name;
    std::function<void(PatternEditor&)> edit;
  };
  // Three stitches by two rows; {0, 0, 0} is the pattern's colour 1 and {1, 2, 3} is new, so the
  // paste must add it.
  const EditClip clip = [] {
    EditClip c;
    c.stitches = 3;
    c.rows = 2;
    c.values = {0, 1, 0, 1, 0, 1};
    c.colours = {{1, 2, 3}, {0, 0, 0}};  // one colour the pattern has, one it has not
    return c;
  }();
  const std::vector<Case> cases = {
      {"pencil stroke with a gap closed",
       [](PatternEditor& e) {
         e.beginStroke();
         // Arguments are row, stitch, colour: the stroke runs from row 1 stitch 1 to row 5 stitch
         // 9.
         e.strokeTo(1, 1, 2);
         e.strokeTo(5, 9, 2);
         e.strokeTo(20, 9, 2);  // outside: nothing
         e.endStroke();
       }},
      {"mirrored stroke",
       [](PatternEditor& e) {
         e.setMirrorDrawing(true);
         e.beginStroke();
         e.strokeTo(3, 2, 1);
         e.strokeTo(3, 4, 1);
         e.endStroke();
       }},
      {"fill", [](PatternEditor& e) { e.fill(2, 3, 2); }},
      {"fill of one area", [](PatternEditor& e) { e.fill(5, 3, 0); }},
      {"line", [](PatternEditor& e) { e.line(0, 0, 7, 11, 2); }},
      {"rectangle outline", [](PatternEditor& e) { e.rectangle(1, 1, 5, 6, 2, false); }},
      {"filled rectangle", [](PatternEditor& e) { e.rectangle(6, 10, 2, 4, 1, true); }},
      {"cut",
       [](PatternEditor& e) {
         e.erase({2, 3, 4, 3}, 0);
       }},
      {"paste with a new colour, clipped",
       [&clip](PatternEditor& e) {
         bool clipped = false;
         // A 3 by 2 clip placed at row 7, stitch 10 reaches row 8 and stitch 12, both past the 8
         // rows and 12 stitches, so it is cut.
         e.paste(clip, 7, 10, &clipped);
         EXPECT_TRUE(clipped);
         // The new colour {1, 2, 3} is appended after the three in use.
         EXPECT_EQ(e.colours().size(), 4u);
       }},
      {"move",
       [](PatternEditor& e) {
         e.move({2, 4, 3, 2}, -2, 5, 0);
       }},
      {"mirror, flip, turn a selection",
       [](PatternEditor& e) {
         e.mirror({1, 2, 5, 4});
         e.flip({1, 2, 5, 4});
         e.rotate({1, 2, 5, 3}, 0);
       }},
      {"turn the pattern", [](PatternEditor& e) { EXPECT_TRUE(e.rotatePattern().ok()); }},
      {"rows and stitches",
       [](PatternEditor& e) {
         EXPECT_TRUE(e.insertRows(3, 2, 2).ok());
         EXPECT_TRUE(e.deleteRows(0, 4).ok());
         EXPECT_TRUE(e.insertStitches(12, 3, 1).ok());
         EXPECT_TRUE(e.deleteStitches(2, 5).ok());
       }},
      {"resize at each corner",
       [](PatternEditor& e) {
         // The first argument is the stitch count, as the 383-stitch limit tests below show.
         EXPECT_TRUE(e.resize(20, 5, Anchor::topLeft, 2).ok());
         EXPECT_TRUE(e.resize(7, 11, Anchor::bottomRight, 1).ok());
         EXPECT_TRUE(e.resize(9, 9, Anchor::centre, 0).ok());
       }},
      {"colours",
       [](PatternEditor& e) {
         ASSERT_TRUE(e.addColour({9, 9, 9}).ok());
         e.fill(0, 0, 3);
         EXPECT_TRUE(e.changeColour(0, {1, 1, 1}));
         EXPECT_TRUE(e.mergeColour(1, 3).ok());  // into a higher index
         EXPECT_TRUE(e.mergeColour(2, 0).ok());  // into a lower one
       }},
      {"everything after everything",
       [&clip](PatternEditor& e) {
         e.fill(2, 3, 1);
         e.beginStroke();
         e.strokeTo(0, 0, 2);
         e.strokeTo(7, 0, 2);
         e.endStroke();
         EXPECT_TRUE(e.insertStitches(0, 1, 0).ok());
         e.paste(clip, 0, 0);
         EXPECT_TRUE(e.mergeColour(0, 2).ok());
         e.rotate({0, 0, 4, 2}, 1);
         EXPECT_TRUE(e.resize(14, 9, Anchor::right, 1).ok());
         e.line(8, 0, 0, 13, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh sample() so no case sees another's changes.
    PatternEditor e = sample();
    const std::string start = snapshot(e);
    c.edit(e);
    const std::string end = snapshot(e);
    // A case that changed nothing would make the undo and redo round trip prove nothing.
    ASSERT_NE(start, end) << "the sequence changes the pattern";
    EXPECT_TRUE(e.modified());
    int steps = 0;
    while (e.undo()) ++steps;
    EXPECT_EQ(snapshot(e), start) << picture(e);
    EXPECT_FALSE(e.modified());
    // Redoing exactly as many steps as were undone must reach the end state with nothing left to
    // redo.
    for (int i = 0; i < steps; ++i) EXPECT_TRUE(e.redo());
    EXPECT_FALSE(e.canRedo());
    EXPECT_EQ(snapshot(e), end) << picture(e);
    // Undone halfway and changed again: the redo list is gone.
    e.undo();
    // The colour is chosen to differ from the stitch's own, because filling with its own colour is
    // no step and would leave the redo list alone.
    e.fill(0, 0, e.at(0, 0) == 0 ? 1 : 0);
    EXPECT_FALSE(e.canRedo());
  }
}

TEST(PatternEditor, FillTakesOnlyTheJoinedStitchesOfOneColour) {
  PatternEditor e = fromRows({"0100",  //
                              "1010",  //
                              "0100",  //
                              "0000"},
                             {kColours[0], kColours[1], kColours[2]});
  // fromRows added colour 2 here as a step, since only 0 and 1 are in use; counting from base
  // ignores it.
  const std::size_t base = e.undoSteps();
  // The middle 0 touches its neighbours of the same colour only at the corners: it stays alone.
  EXPECT_TRUE(e.fill(2, 1, 2));
  EXPECT_EQ(picture(e), "0100\n1210\n0100\n0000\n");
  // The outer area joins round the right side: all of it, but not the corner it cannot reach.
  EXPECT_TRUE(e.fill(0, 0, 2));
  EXPECT_EQ(picture(e), "0122\n1212\n2122\n2222\n");
  EXPECT_EQ(e.undoSteps(), base + 2);
  // Filling a stitch with its own colour is no step.
  EXPECT_FALSE(e.fill(0, 0, 2));
  EXPECT_EQ(e.undoSteps(), base + 2);
}

TEST(PatternEditor, MirrorDrawingPaintsAboutTheCentreLine) {
  // Five stitches: stitch s mirrors to 4-s, so stitch 2 maps to itself.
  PatternEditor odd = fromRows({"00000", "00000"}, {kColours[0], kColours[1]});
  const std::size_t base = odd.undoSteps();
  odd.setMirrorDrawing(true);
  odd.beginStroke();
  odd.strokeTo(1, 0, 1);
  odd.strokeTo(1, 2, 1);  // the middle stitch is its own mirror
  odd.endStroke();
  // rectangle(row0, stitch0, row1, stitch1, colour, filled): row 0 stitches 3 and 4, mirrored onto
  // 1 and 0, give 11011.
  odd.rectangle(0, 3, 0, 4, 1, false);
  EXPECT_EQ(picture(odd), "11111\n11011\n");
  // A mirrored stroke and a mirrored rectangle are one step each; the mirror adds none.
  EXPECT_EQ(odd.undoSteps(), base + 2);

  // Six stitches: stitch s mirrors to 5-s, with no middle stitch.
  PatternEditor even = fromRows({"100000", "000000"}, {kColours[0], kColours[1], kColours[2]});
  even.setMirrorDrawing(true);
  even.fill(0, 1, 2);  // the seed's mirror lies in the same area
  EXPECT_EQ(picture(even), "122222\n222222\n");
  // line(row0, stitch0, row1, stitch1, colour) of a single stitch at row 1 stitch 1 also paints
  // stitch 4.
  even.line(1, 1, 1, 1, 1);
  EXPECT_EQ(picture(even), "112212\n222222\n");
  even.setMirrorDrawing(false);
  even.line(1, 5, 1, 5, 1);
  EXPECT_EQ(picture(even), "112211\n222222\n");
}

TEST(PatternEditor, RowsOverTheConsolesFourColoursAreNamedAndFollowEachStroke) {
  PatternEditor e = fromRows({"0123", "0000", "0120"}, {kColours[0], kColours[1], kColours[2], kColours[3]});
  EXPECT_EQ(e.method(), 4);
  EXPECT_TRUE(e.rowsOverLimit().empty());
  ASSERT_TRUE(e.addColour({1, 2, 3}).ok());
  ASSERT_TRUE(e.addColour({4, 5, 6}).ok());
  // A column of colour 0 is inserted at stitch 4, so the rows read 01230, 00000, 01200 from the
  // top.
  ASSERT_TRUE(e.insertStitches(4, 1, 0).ok());
  // Row 2 stitch 4 set to 4 makes the top row 01234.
  e.line(2, 4, 2, 4, 4);  // the top row: five colours
  e.beginStroke();
  e.strokeTo(0, 3, 4);  // the bottom row: 0 1 2 4 0, four
  EXPECT_EQ(e.rowColours(0), 4) << "counted while the stroke goes on";
  e.endStroke();
  // The bottom row becomes 01243, its fifth colour.
  e.line(0, 4, 0, 4, 3);
  EXPECT_EQ(e.method(), 5);
  const auto groups = e.rowsOverLimit();
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].colours, 5);
  // Rows over the limit are the bottom and top rows, 0 and 2, reported counted from 1.
  EXPECT_EQ(groups[0].rows, (std::vector<uint32_t>{1, 3}));
  e.undo();
  // Undoing the last line takes the bottom row back to four colours, leaving only the top row,
  // number 3.
  EXPECT_EQ(e.rowsOverLimit()[0].rows, (std::vector<uint32_t>{3}));
  // Every stitch of colour 4 becomes 0, so no row has more than four colours.
  EXPECT_TRUE(e.mergeColour(4, 0).ok());
  EXPECT_EQ(e.method(), 4);
  EXPECT_TRUE(e.rowsOverLimit().empty());
  // The stitch image made of the pattern says the same.
  auto sti = e.toStiImage();
  ASSERT_TRUE(sti.ok());
  EXPECT_EQ(sti->colourCount(), 4);
}

TEST(PatternEditor, LimitsOfTheConsoleAndOfTheStitchImageHold) {
  // 383 stitches is the widest allowed, 384 is refused, as are 0 stitches and 70000 rows.
  EXPECT_FALSE(PatternEditor::newPattern(384, 10, {}).ok());
  EXPECT_FALSE(PatternEditor::newPattern(0, 10, {}).ok());
  EXPECT_FALSE(PatternEditor::newPattern(383, 70000, {}).ok());
  auto e = PatternEditor::newPattern(383, 4, {255, 255, 255});
  ASSERT_TRUE(e.ok());
  // A new pattern gets the given background and black as colour 1.
  EXPECT_EQ(e->colours().size(), 2u);
  EXPECT_EQ(e->colours()[1], (EditColour{0, 0, 0})) << "a colour that stands out to draw with";
  EXPECT_FALSE(e->modified());
  // At 383 stitches, even one more is refused.
  EXPECT_FALSE(e->insertStitches(0, 1, 0).ok());
  EXPECT_FALSE(e->resize(384, 4, Anchor::centre, 0).ok());
  EXPECT_FALSE(PatternEditor::newPattern(10, 384, {})->rotatePattern().ok()) << "turned wider than 383";
  EXPECT_FALSE(e->deleteRows(0, 4).ok()) << "a pattern keeps a row";
  // The two colours plus 254 more fill the palette to 256.
  for (int i = 2; i < 256; ++i) ASSERT_TRUE(e->addColour({uint8_t(i), 0, 0}).ok());
  EXPECT_FALSE(e->addColour({1, 1, 1}).ok()) << "at most 256 colours";
  // A paste of a colour the full palette lacks takes the nearest.
  EditClip clip{1, 1, {0}, {{250, 1, 1}}};
  EXPECT_TRUE(e->paste(clip, 0, 0));
  EXPECT_EQ(e->at(0, 0), 250);
  EXPECT_EQ(e->colours().size(), 256u);

  // Symbol patterns are not edited as colours.
  StiPtr lace = allocStiImage(2, 2);
  // The flags byte is written straight into the raw block to mark it as lace.
  lace.get()[kStiFlags] = kStiLace;
  EXPECT_FALSE(PatternEditor::fromStiImage(StiImage(std::move(lace), stiImageSize(2, 2))).ok());
}

TEST(PatternEditor, HistoryKeepsWhatChangedWithinItsBound) {
  auto e = PatternEditor::newPattern(383, 2000, {255, 255, 255});
  ASSERT_TRUE(e.ok());
  // Rows 0 to 260 by stitches 0 to 382 is 261 times 383, 99,963 stitches.
  e->rectangle(0, 0, 260, 382, 1, true);  // 100,000 stitches in one step
  EXPECT_LT(e->historyBytes(), 20000u) << "runs of one colour, not the stitches themselves";
  const std::size_t one = e->historyBytes();
  // The bound is three times the size of the one rectangle step.
  e->setHistoryLimit(3 * one);
  // Stitch (0, 0) is 1 after the rectangle, and the fills alternate 0 and 1, so each one changes
  // the pattern and is a step.
  for (int i = 0; i < 5; ++i) e->fill(0, 0, static_cast<uint8_t>(i % 2 == 0 ? 0 : 1));
  EXPECT_LE(e->historyBytes(), 3 * one + 1000);
  // The rectangle and five fills make six steps; fewer than six may remain, but at least one is
  // kept.
  EXPECT_LT(e->undoSteps(), 6u) << "the oldest steps went";
  EXPECT_GE(e->undoSteps(), 1u);
  while (e->undo()) {
  }
  EXPECT_TRUE(e->modified()) << "the saved state lies beyond what the history kept";
}

TEST(PatternEditor, ModifiedFollowsTheSavedStep) {
  PatternEditor e = sample();
  e.fill(2, 3, 1);
  // markSaved ties the unmodified state to the current step, not to the pattern's contents.
  e.markSaved();
  EXPECT_FALSE(e.modified());
  e.undo();
  EXPECT_TRUE(e.modified());
  e.redo();
  EXPECT_FALSE(e.modified());
  e.undo();
  e.fill(0, 0, 2);  // another change where the saved one was
  EXPECT_TRUE(e.modified());
}

TEST(PatternEditor, SavedPatternReadsBackToTheSameStitches) {
  test::ScratchDir dir;
  PatternEditor e = sample();
  ASSERT_TRUE(e.addColour({12, 34, 56}).ok());
  e.fill(5, 5, 3);
  // The upper case extension checks that the extension is matched without regard to case.
  for (const char* name : {"saved.png", "saved.BMP"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.file(name);
    ASSERT_TRUE(savePattern(e, path).ok());
    auto back = loadPatternFile(path, false);
    ASSERT_TRUE(back.ok());
    auto read = PatternEditor::fromStiImage(*back);
    ASSERT_TRUE(read.ok());
    // The stitches and palette read back from each file equal those saved.
    EXPECT_EQ(snapshot(*read), snapshot(e));
  }
  // A prepared pattern's gauge survives its saving; a pattern without one gets none.
  EXPECT_FALSE(readPatternGaugeFile(dir.file("saved.png")).has_value());
  // A fractional stitch count is kept exactly; EXPECT_EQ compares the doubles with no tolerance.
  e.setGauge(Gauge{28.5, 36});
  ASSERT_TRUE(savePattern(e, dir.file("gauged.png")).ok());
  const std::optional<Gauge> gauge = readPatternGaugeFile(dir.file("gauged.png"));
  ASSERT_TRUE(gauge.has_value());
  EXPECT_EQ(gauge->stitches, 28.5);
  EXPECT_EQ(gauge->rows, 36);
  auto other = savePattern(e, dir.file("saved.pat"));
  EXPECT_FALSE(other.ok()) << "a format we do not write";
  // A file named just "png" has no extension, and ".png" in a folder name does not count; only the
  // last part's extension, in any case, decides.
  EXPECT_FALSE(writableExtension(dir.file("png")));
  EXPECT_FALSE(writableExtension("/a.png/b"));
  EXPECT_TRUE(writableExtension("/a/b.Png"));

  // A full disk: the old file stays as it was, and the failure says why.
  const std::string path = dir.file("saved.png");
  std::vector<uint8_t> before;
  ASSERT_TRUE(readWholeFile(path, before));
  e.fill(0, 0, 2);
  // Every write now fails with ENOSPC; the function is reset to nullptr right after, so later
  // saves write normally.
  setFileWriteFunction([](int, const void*, std::size_t) -> long {
    errno = ENOSPC;
    return -1;
  });
  const Status full = savePattern(e, path);
  setFileWriteFunction(nullptr);
  ASSERT_FALSE(full.ok());
  // The reason carries the system's text for ENOSPC, which contains "No space".
  EXPECT_NE(full.error().reason.find("No space"), std::string::npos) << full.error().reason;
  std::vector<uint8_t> after;
  ASSERT_TRUE(readWholeFile(path, after));
  // The failed save left the earlier file byte for byte as it was.
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace purlgate
