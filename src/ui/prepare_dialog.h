// SPDX-License-Identifier: GPL-3.0-or-later
// "Prepare for knitting": the dialog that turns a picture into a pattern the console can knit, with the
// original and the knitted result side by side. The picture is decoded once; each change of a control
// prepares the pattern again on a worker thread, and the newest change wins.
#pragma once

#include <QDialog>
#include <QImage>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formdeck/engine.h"
#include "prepare/prepare.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLayout;
class QPushButton;
class QSpinBox;
class QThreadPool;

namespace purlgate {

using Rgb = std::array<uint8_t, 3>;

// What the knitter did to the colours of the result: merges (every stitch of one colour takes another)
// and new colours for old. Colours are named as the preparation gives them, so that an edit still holds
// when the preview is prepared again with other settings and that colour, or one very near it, is there.
struct ColourEdits {
  std::vector<std::pair<Rgb, Rgb>> merges;     // from, into
  std::vector<std::pair<Rgb, Rgb>> recolours;  // prepared colour, shown colour
};

// The edits applied to a prepared pattern: merged colours leave the palette, the palette is ordered by
// use again, then recoloured; the figures are those of the edited pattern at the gauge. keys receives,
// for each palette entry, the prepared colour it stands for.
void applyColourEdits(PreparedPattern& prepared, const ColourEdits& edits, const Gauge& gauge,
                      std::vector<Rgb>* keys = nullptr);

// The figures in words: "90 stitches × 120 rows, 3 colours, at most 3 in a row, longest float 14
// stitches, 30 × 30 cm".
QString summaryInWords(const PatternSummary& summary);

// The question asked when a picture cannot be knitted as it is (Method not 0, 2, 3 or 4, or wider than
// 383 stitches); "" when it can.
std::string prepareQuestion(int method, int coloursInRow, int stitches);

// Where the pattern prepared from a picture is saved: "<name>-knit.png" in the picture's folder.
std::string knitPatternPath(const std::string& picturePath);

// What a picture is, in words: "A photo of 451 × 300 pixels and 135,300 colours" for a photo, "A chart of
// 40 × 30 stitches and 6 colours" for a picture whose cells are stitches; without the colours when they
// were not counted (0). Numbers are written as the knitter's language writes them.
QString pictureInWords(bool photo, uint32_t width, uint32_t height, uint32_t colours);

// The held pixels of a decoded picture turned upright, reduced to fit a square of side pixels.
QImage uprightPreview(const SourcePicture& source, int side);

class PrepareDialog : public QDialog {
 public:
  explicit PrepareDialog(const std::string& picturePath, QWidget* parent = nullptr);
  // With the picture decoded already (the main window read it to show it).
  PrepareDialog(const std::string& picturePath, std::shared_ptr<const SourcePicture> decoded,
                QWidget* parent = nullptr);
  ~PrepareDialog() override;

  // The controls, for the tests and the screenshot tool as much as for the layout.
  struct Controls {
    QLabel* guess;                // what the picture seems to be
    QCheckBox* cellsAreStitches;  // the guess, or the knitter's choice
    QSpinBox *cropX, *cropY, *cropW, *cropH;
    QComboBox* rotate;
    QCheckBox *mirror, *flip;
    QSpinBox* width;
    QDoubleSpinBox *gaugeStitches, *gaugeRows;
    QSpinBox* colours;
    QComboBox* dither;
    QCheckBox* invert;
    QSpinBox *repeatX, *repeatY;
    QCheckBox *clean, *grid;
    QPushButton *save, *cancel;
  };
  const Controls& controls() const { return c_; }
  const std::string& picturePath() const { return picturePath_; }

  // The options the controls stand for.
  PrepareOptions options() const;
  // True once the picture is decoded (or failed to) and the preview shows the newest change.
  bool previewCurrent() const;
  // Lets the event loop run until the preview is current; false after timeoutMs.
  bool waitForPreview(int timeoutMs = 10000);
  // The shown result (null before the first, or when the newest change failed) and its colour keys.
  const PreparedPattern* result() const { return hasResult_ ? &result_ : nullptr; }
  QString summaryText() const;
  QString problemText() const;  // why there is no result ("" when there is one)

  // What the swatches' menus do: entry index of the shown palette.
  void recolour(int index, Rgb colour);
  void merge(int from, int into);

  // Save: writes the pattern next to the picture and closes the dialog; false when nothing was written.
  bool save();
  const std::string& savedPath() const { return savedPath_; }

  // Never larger than the screen's available room (less the window's frame): called as it shows.
  void fitToScreen();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void decode();
  void defaultWidth();
  void buildControls();
  void decodeDone(std::shared_ptr<const SourcePicture> source, QImage original, QString problem);
  void changed();
  void startPreview();
  void previewDone(uint64_t number, std::shared_ptr<PreparedPattern> prepared, std::vector<Rgb> keys,
                   QString problem);
  void rebuildSwatches();
  void showResult();

  std::string picturePath_;
  Controls c_{};
  class PictureView* originalView_ = nullptr;
  class StitchView* resultView_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* problem_ = nullptr;
  QLabel* warning_ = nullptr;
  QLayout* swatches_ = nullptr;
  QWidget* swatchBox_ = nullptr;

  std::unique_ptr<QThreadPool> pool_;
  std::atomic<uint64_t> latest_{0};
  std::atomic<bool> stop_{false};
  uint64_t shown_ = 0;
  bool decoded_ = false;
  bool pending_ = false;
  std::shared_ptr<const SourcePicture> source_;
  QImage original_;
  ColourEdits edits_;
  PreparedPattern result_;
  bool hasResult_ = false;
  std::vector<Rgb> keys_;
  QString problemText_;
  std::string savedPath_;
  bool widthChosen_ = false;  // the knitter set the width: a change of the cells keeps it
  bool settingWidth_ = false;
};

// Runs the dialog modally over parent for the picture (decoded already, or null); answers the saved
// pattern's path, "" when none was saved.
std::string runPrepareDialog(QWidget* parent, const std::string& picturePath,
                             std::shared_ptr<const SourcePicture> decoded = nullptr);
// The room a prepare dialog may take, instead of its screen's available room (tests); empty: the screen's.
void setPrepareDialogRoom(QSize room);
// Called with each prepare dialog once it shows, instead of a person (tests, the screenshot tool); the
// dialog is closed afterwards when the hook left it open. Answers the previous hook.
using PrepareDialogHook = std::function<void(PrepareDialog&)>;
PrepareDialogHook setPrepareDialogHook(PrepareDialogHook hook);

// The most different stitch values in one row of a stitch image.
int mostColoursInARow(const uint8_t* sti);

// After the pattern field loaded a picture (its stitch image) that cannot be knitted as it is: asks,
// once the field shows it, whether to prepare it; a saved pattern becomes the field's pattern.
void offerPrepare(DlgCtl* patternField, const std::string& path, const uint8_t* sti);

// The File menu's "Prepare for knitting...": chooses a picture (the current pattern proposed) and runs
// the dialog on it; a saved pattern becomes the current pattern.
int CB_Prepare(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);

// --- Pictures opened as patterns ------------------------------------------------------------------
// A picture the console cannot knit as it is (a photo format, or a picture of more than 4 colours in a row
// or wider than 383 stitches) is never shown as a pattern: the window shows the picture, what it is and
// the one action, until a prepared pattern takes its place.

// The pattern field opened such a picture: decodes it, clears the pattern's picture and numbers, shows the
// picture over the picture field with its words and "Prepare for knitting…", and asks once whether to
// prepare it. False when the picture cannot be read: nothing changed, and problem says why.
bool openPictureToPrepare(DlgCtl* patternField, const std::string& path, std::string& problem);
// A pattern, or none, took the picture's place.
void closePictureToPrepare(DlgCtl* patternField);
// The words of the picture the window shows in place of a pattern ("" when it shows none, or when the
// current pattern is no longer that picture).
QString shownPictureWords(DlgWindow window, Bag* app);
// Download and Print chart while such a picture is shown: says what it is and offers to prepare it.
// True when a picture was shown (the action asked for does not go on).
bool offerPreparingInstead(DlgWindow window, Bag* app);
// The picture shown over a picture field (for tests and the screenshot tool): null when none.
QWidget* shownPicturePanel(DlgWindow window);

}  // namespace purlgate
