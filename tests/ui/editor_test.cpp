// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern editor in the main window: a knitter's round of pick, pencil, save, undo, save; the question
// about unsaved changes on each way out; Save As for a format we do not write; the rule text.
#include "ui/editor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "edit/pattern_editor.h"
#include "formdeck/dialog_run.h"
#include "formdeck/test_driver.h"
#include "itembag/itembag.h"
#include "patterns/loader.h"
#include "platform/file_io.h"
#include "test_support.h"
#include "ui/editor_dialogs.h"
#include "ui/program.h"

namespace purlgate {
namespace {

using formdeck::DialogProbe;
using formdeck::TestDriver;

// Control ids of the main dialog used here: the pattern path field, the picture field and the
// Method field. The text of each is read with d.text, and kPicture leads through dlgCtlWindow to
// the picture's widget.
constexpr int kPatternField = 1002, kPicture = 1001, kMethod = 1017;
// Tests copy examples out of this folder before opening them, so a test that saves never writes
// into the source tree.
const std::string kExamples = std::string(PURLGATE_SOURCE_DIR) + "/examples/";

// Each test gets a fresh bag named editor:test with the pattern items emptied, so a pattern,
// status or recent-file list from an earlier test cannot reach the next.
class Editing : public ::testing::Test {
 protected:
  void SetUp() override {
    app = bagOpen("editor:test");
    // Each item is set empty (null value, zero length) rather than left as the bag had it.
    for (const char* item : {"CurrentPattern", "BackPattern", "CurrentPatternBmp", "nRows", "nStitches",
                             "Method", "RecentFiles", "FailedPattern", "_Status"})
      bagSetItem(app, item, nullptr, 0);
  }
  void TearDown() override {
    // The Save As chooser and dialog answers are process-wide hooks whose lambdas capture a test's
    // locals by reference, so they are cleared before those locals are gone.
    setSaveAsChooser(nullptr);
    setEditorDialogAnswers(nullptr, nullptr);
    bagClose(app);
  }
  // A copy of an example in the scratch folder, opened in the main window.
  std::string open(const std::string& example) {
    // copy_file with default options throws if the target exists, so each example can be opened
    // once per test in the scratch folder.
    const std::string path = dir.file(example);
    std::filesystem::copy_file(kExamples + example, path);
    bagSetString(app, "CurrentPattern", path.c_str());
    return path;
  }
  // Registers a handler for the Purlgate dialog and then runs that dialog. The handler waits until
  // control 1004 is non-empty before running the script. It ends the dialog with 2 if the script
  // left it open, so dlgDoDialog returns.
  void runMain(const std::function<void(DialogProbe&)>& script) {
    driver->onDialog("Purlgate", [&](DialogProbe& d) {
      ASSERT_TRUE(d.waitUntil([&] { return !d.text(1004).empty(); }));
      script(d);
      if (d.isOpen()) d.run().done(2);
    });
    dlgDoDialog(nullptr, "Purlgate", nullptr, app);
  }
  static QWidget* view(DialogProbe& d) {
    return pictureFieldView(dlgCtlWindow(d.run().controlById(kPicture)));
  }
  // Sends a press and then a release at the point the editor gives for that row and stitch. The
  // release lists no held buttons, because none is held once it is let go.
  static void click(DialogProbe& d, int row, int stitch, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* v = view(d);
    const QPointF at = editorStitchPoint(&d.run(), row, stitch);
    QMouseEvent press(QEvent::MouseButtonPress, at, v->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(v, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, v->mapToGlobal(at), button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(v, &release);
  }
  // Checks that the named action carries the expected shortcut and then triggers it directly, so
  // both the binding and the action are tested without synthesising key events.
  static void key(DialogProbe& d, const char* name, const QKeySequence& expected) {
    QAction* a = editorAction(&d.run(), name);
    ASSERT_TRUE(a) << name;
    EXPECT_TRUE(a->shortcuts().contains(expected)) << name;
    a->trigger();
  }
  // The stitch as the file on disk holds it.
  static int onDisk(const std::string& path, int row, int stitch) {
    auto image = loadPatternFile(path, false);
    if (!image) return -1;
    return image->row(row)[stitch];
  }

  Bag* app = nullptr;
  test::ScratchDir dir;
  std::unique_ptr<TestDriver> driver = std::make_unique<TestDriver>();
};

// Works on the bottom row: stitch 0 gives the colour to pick, and the first stitch of another
// colour is the one the pencil changes.
TEST_F(Editing, PickPencilSaveUndoSave) {
  const std::string path = open("zigzag-4bit.bmp");
  runMain([&](DialogProbe& d) {
    QWidget* window = &d.run();
    const std::string title = window->windowTitle().toStdString();
    EditorView e = editorView(window);
    ASSERT_TRUE(e.pattern);
    PatternEditor& p = *e.pattern;
    // Two stitches of different colours in the bottom row.
    int other = 1;
    while (other < p.stitches() && p.at(0, other) == p.at(0, 0)) ++other;
    // If the whole bottom row is one colour, the search runs to the row's end and the test stops
    // here.
    ASSERT_LT(other, p.stitches());
    const uint8_t picked = p.at(0, 0), before = p.at(0, other);

    // The Pointer tool, the default, changes nothing on a click.
    click(d, 0, other);
    EXPECT_EQ(before, p.at(0, other));
    key(d, "pick", QKeySequence(Qt::Key_I));
    click(d, 0, 0);
    EXPECT_EQ(picked, editorView(window).current);
    key(d, "pencil", QKeySequence(Qt::Key_B));
    click(d, 0, other);
    EXPECT_EQ(picked, p.at(0, other));
    // A stroke marks the window as modified with a trailing '*', so its title no longer equals the
    // one read when the pattern opened.
    EXPECT_NE(title, window->windowTitle().toStdString());
    EXPECT_TRUE(window->windowTitle().endsWith('*'));
    EXPECT_EQ(std::to_string(p.method()), d.text(kMethod)) << "the Method field follows the stroke";

    key(d, "save", QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(picked, onDisk(path, 0, other));
    // Saving brings the title back to exactly the one read at open.
    EXPECT_EQ(title, window->windowTitle().toStdString());
    // After undo the pattern differs from the file again, so the '*' returns.
    key(d, "undo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(before, p.at(0, other));
    EXPECT_TRUE(window->windowTitle().endsWith('*'));
    key(d, "save", QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(before, onDisk(path, 0, other));
    EXPECT_TRUE(editorAction(window, "redo")->isEnabled()) << "saving keeps the history";
    EXPECT_TRUE(editorAction(window, "redo")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    // The path field still names the opened file, so Save wrote it in place with no Save As.
    EXPECT_EQ(path, d.text(kPatternField));
  });
  // The whole round ran without a single message box.
  EXPECT_TRUE(driver->messages().empty());
}

// Four questions are asked in all: a cancelled open, a cancelled close, an open answered Save and
// an open answered Discard. Each answer is queued before the action that asks.
TEST_F(Editing, UnsavedChangesAreAskedAboutOnEveryWayOut) {
  const std::string path = open("zigzag-4bit.bmp");
  const std::string other = kExamples + "heart.pat";
  runMain([&](DialogProbe& d) {
    QWidget* window = &d.run();
    auto change = [&] {
      EditorView e = editorView(window);
      ASSERT_TRUE(e.pattern);
      // Flips stitch (0, 0) between 0 and 1, so the pattern is modified whatever value the stitch
      // had.
      e.pattern->fill(0, 0, static_cast<uint8_t>(e.pattern->at(0, 0) == 0 ? 1 : 0));
      ASSERT_TRUE(e.pattern->modified());
    };
    // Typing another path into the pattern field is what loads another pattern, and with changes
    // pending that raises the question.
    const auto openOther = [&] { d.run().setItemText(*d.run().controlById(kPatternField), other); };
    change();
    // Cancel: the edited pattern stays, and so does its path in the field.
    driver->answerMessages({kIdCancel});
    openOther();
    EXPECT_EQ(path, d.text(kPatternField));
    ASSERT_TRUE(editorView(window).pattern);
    EXPECT_TRUE(editorView(window).pattern->modified());
    // Closing, cancelled: the window stays open.
    driver->answerMessages({kIdCancel});
    d.press(2);
    EXPECT_TRUE(d.isOpen());
    // Save: the file is written, then the other pattern opens.
    driver->answerMessages({kIdYes});
    // Read before openOther, because afterwards editorView shows the other pattern.
    const int changed = editorView(window).pattern->at(0, 0);
    openOther();
    EXPECT_EQ(changed, onDisk(path, 0, 0));
    EXPECT_EQ(other, d.text(kPatternField));
    // Discard: nothing is written.
    d.run().setItemText(*d.run().controlById(kPatternField), path);
    change();
    driver->answerMessages({kIdNo});
    openOther();
    // The file still holds the value saved earlier, so the discarded change never reached the
    // disk.
    EXPECT_EQ(changed, onDisk(path, 0, 0));
    EXPECT_EQ(other, d.text(kPatternField));
  });
  // Only Yes/No/Cancel boxes are counted, so any other message does not change the total.
  std::size_t questions = 0;
  for (const auto& m : driver->messages())
    if (m.style & kMbYesNoCancel) ++questions;
  EXPECT_EQ(questions, 4u);
}

// The chooser records the name the editor proposes and accepts it unchanged, so the test sees both
// the proposal and the written file.
TEST_F(Editing, APatternOfAFormatWeDoNotWriteIsSavedAsAPngBesideIt) {
  const std::string path = open("heart.pat");
  std::string proposed;
  setSaveAsChooser([&](const std::string& p) {
    proposed = p;
    return p;
  });
  runMain([&](DialogProbe& d) {
    QWidget* window = &d.run();
    EditorView e = editorView(window);
    ASSERT_TRUE(e.pattern);
    e.pattern->fill(0, 0, e.pattern->at(0, 0) == 0 ? 1 : 0);
    ASSERT_TRUE(e.pattern->canUndo());
    // A copy of the stitch values taken before saving, compared with the values read back from the
    // PNG.
    const std::string before = std::string(e.pattern->values().begin(), e.pattern->values().end());
    editorAction(window, "save")->trigger();
    // The proposed name keeps the folder and stem of heart.pat and takes the .png extension.
    const std::string png = dir.file("heart.png");
    EXPECT_EQ(png, proposed);
    EXPECT_EQ(png, d.text(kPatternField)) << "the saved file is the pattern now";
    ASSERT_TRUE(editorView(window).pattern);
    EXPECT_TRUE(editorView(window).pattern->canUndo()) << "the history stays after Save As";
    // Reads the written PNG from disk and turns it into an editor again, so the comparison covers
    // the saved file and not the editor's memory.
    auto back = loadPatternFile(png, false);
    ASSERT_TRUE(back.ok());
    auto read = PatternEditor::fromStiImage(*back);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(before, std::string(read->values().begin(), read->values().end()));
  });
}

TEST_F(Editing, ANewPatternStaysWithinTheConsolesWidthAndHasNoFileUntilSaved) {
  open("zigzag-4bit.bmp");
  // The first callback fills the New Pattern dialog with 30 stitches and 20 rows and accepts it;
  // the second answer is left unset.
  setEditorDialogAnswers(
      [](NewPatternAnswer& a) {
        a.stitches = 30;
        a.rows = 20;
        return true;
      },
      nullptr);
  const std::string saved = dir.file("new.bmp");
  // A new pattern has no file to propose a name from, so the chooser ignores its argument and
  // returns a fixed path.
  setSaveAsChooser([&](const std::string&) { return saved; });
  runMain([&](DialogProbe& d) {
    QWidget* window = &d.run();
    editorAction(window, "new")->trigger();
    EditorView e = editorView(window);
    ASSERT_TRUE(e.pattern);
    EXPECT_EQ(30, e.pattern->stitches());
    EXPECT_EQ("", d.text(kPatternField));
    EXPECT_TRUE(e.ownsPicture);
    // Waits for control 1004 to show "20", the row count given to the New Pattern dialog.
    EXPECT_TRUE(d.waitUntil([&] { return d.text(1004) == "20"; }));
    editorAction(window, "rectangle")->trigger();
    // The rectangle from (0, 0) to (19, 29) with value 1 covers row 0, stitch 5, which is read
    // back from the saved file.
    e.pattern->rectangle(0, 0, 19, 29, 1, false);
    editorAction(window, "save")->trigger();
    EXPECT_EQ(saved, d.text(kPatternField));
    EXPECT_EQ(1, onDisk(saved, 0, 5));
  });
}

// The file's bytes are read before the edit so the test can show that a failing save leaves them
// untouched.
TEST_F(Editing, AFailedSaveKeepsTheFileAndSaysWhy) {
  const std::string path = open("zigzag-4bit.bmp");
  std::vector<uint8_t> before, after;
  ASSERT_TRUE(readWholeFile(path, before));
  runMain([&](DialogProbe& d) {
    QWidget* window = &d.run();
    EditorView e = editorView(window);
    ASSERT_TRUE(e.pattern);
    e.pattern->fill(0, 0, e.pattern->at(0, 0) == 0 ? 1 : 0);
    // Every write now fails with ENOSPC. The real function is put back right after the save, so
    // later file access in the test uses it.
    setFileWriteFunction([](int, const void*, std::size_t) -> long {
      errno = ENOSPC;
      return -1;
    });
    editorAction(window, "save")->trigger();
    setFileWriteFunction(nullptr);
    // A save that failed keeps the pattern marked as modified.
    EXPECT_TRUE(e.pattern->modified());
  });
  ASSERT_TRUE(readWholeFile(path, after));
  EXPECT_EQ(before, after);
  ASSERT_EQ(1u, driver->messages().size());
  // The one message carries the system's text for ENOSPC, so the user learns why the save failed.
  EXPECT_NE(std::string::npos, driver->messages()[0].text.find("No space left on device"))
      << driver->messages()[0].text;
}

// With the repeat preview the picture shows the pattern three times across and down. Only the
// middle copy takes strokes.
TEST_F(Editing, TheRepeatPreviewTilesThePatternAndDrawsOnlyInTheMiddle) {
  open("zigzag-4bit.bmp");
  runMain([&](DialogProbe& d) {
    QWidget* window = &d.run();
    QWidget* frame = dlgCtlWindow(d.run().controlById(kPicture));
    EditorView e = editorView(window);
    ASSERT_TRUE(e.pattern);
    editorAction(window, "repeat")->trigger();
    // Three copies across and down, each stitch a cell of the same pixels.
    const PictureFieldInfo info = pictureFieldInfo(frame);
    // The pixels per stitch: for example, 20 stitches shown 600 pixels wide give a cell of 600 /
    // 60 = 10. The next two checks require the width and height to be exact multiples of it.
    const int cell = info.width / (3 * e.pattern->stitches());
    ASSERT_GE(cell, 1);
    EXPECT_EQ(3 * e.pattern->stitches() * cell, info.width);
    EXPECT_EQ(3 * e.pattern->rows() * cell, info.height);
    editorAction(window, "fill")->trigger();
    // The undo step count is taken now, so a stroke that reaches the pattern shows up as exactly
    // one more step.
    const std::size_t steps = e.pattern->undoSteps();
    // The left copy is only shown.
    QWidget* v = view(d);
    // One pattern width left of stitch (0, 0) lands on the same stitch in the left copy.
    const QPointF left = editorStitchPoint(window, 0, 0) -
                         QPointF(e.pattern->stitches() * pictureFieldInfo(frame).pixelsPerStitch, 0);
    QMouseEvent press(QEvent::MouseButtonPress, left, v->mapToGlobal(left), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(v, &press);
    EXPECT_EQ(steps, e.pattern->undoSteps());
    // The current colour is 1 and the second 0 as a pattern opens: one of them differs from the stitch.
    click(d, 0, 0, e.pattern->at(0, 0) == 0 ? Qt::LeftButton : Qt::RightButton);
    EXPECT_EQ(steps + 1, e.pattern->undoSteps()) << "the middle copy is the pattern";
  });
}

// Rows are grouped by colour count. The second case shows a list longer than six rows: rows 1 to 6
// are named and the other three are counted as "and 3 more". With no groups the text is empty.
TEST(EditorRules, TheStatusLineNamesTheRowsWithTooManyColours) {
  EXPECT_EQ("Rows 12, 13: 5 colours — the console knits at most 4", colourRuleText({{5, {12, 13}}}));
  EXPECT_EQ("Row 2: 6 colours; Rows 1, 2, 3, 4, 5, 6 and 3 more: 7 colours — the console knits at most 4",
            colourRuleText({{6, {2}}, {7, {1, 2, 3, 4, 5, 6, 7, 8, 9}}}));
  EXPECT_EQ("", colourRuleText({}));
}

}  // namespace
}  // namespace purlgate
