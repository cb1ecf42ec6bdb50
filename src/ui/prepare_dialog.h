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
class QHBoxLayout;
class QLabel;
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

class PrepareDialog : public QDialog {
 public:
  explicit PrepareDialog(const std::string& picturePath, QWidget* parent = nullptr);
  ~PrepareDialog() override;

  // The controls, for the tests and the screenshot tool as much as for the layout.
  struct Controls {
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
  QImage originalPicture() const { return original_; }

  // What the swatches' menus do: entry index of the shown palette.
  void recolour(int index, Rgb colour);
  void merge(int from, int into);

  // Save: writes the pattern next to the picture and closes the dialog; false when nothing was written.
  bool save();
  const std::string& savedPath() const { return savedPath_; }

 private:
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
  QHBoxLayout* swatches_ = nullptr;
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
};

// Runs the dialog modally over parent for the picture; answers the saved pattern's path, "" when none
// was saved.
std::string runPrepareDialog(QWidget* parent, const std::string& picturePath);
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

}  // namespace purlgate
