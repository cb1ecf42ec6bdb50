// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/editor_dialogs.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "patterns/sti_image.h"

namespace purlgate {

namespace {

// When set, askNewPattern calls this instead of building a dialog, and its result is the dialog's
// result; setEditorDialogAnswers sets or clears it.
std::function<bool(NewPatternAnswer&)> newPatternAnswer;
// The same hook for askResize: when set, no resize dialog is shown.
std::function<bool(ResizeAnswer&)> resizeAnswer;

// Rows within what a stitch image takes at the widest pattern.
int mostRows() {
  // Integer division of the stitch image's stitch limit by the console's widest row gives how many
  // rows of that width one image holds; both dialogs cap the row count with it.
  return static_cast<int>(kStiMaxStitches / kConsoleMaxStitches);
}

// The starting value is clamped into 1..most, so an answer of 0 (the ResizeAnswer default) shows
// as 1 and 500 against a cap of 383 shows as 383.
QSpinBox* spin(QWidget* parent, int value, int most) {
  auto* s = new QSpinBox(parent);
  s->setRange(1, most);
  s->setValue(std::clamp(value, 1, most));
  return s;
}

// A 24 × 14 pixmap filled with the colour becomes the button's icon, so the chosen background
// shows on the button itself.
void showColour(QPushButton* button, const QColor& colour) {
  QPixmap swatch(24, 14);
  swatch.fill(colour);
  button->setIcon(QIcon(swatch));
}

}  // namespace

// The answer's fields are both the starting values and the result; they are written only when the
// dialog is accepted.
bool askNewPattern(QWidget* parent, NewPatternAnswer& answer) {
  if (newPatternAnswer) return newPatternAnswer(answer);
  QDialog dialog(parent);
  dialog.setWindowTitle(QCoreApplication::translate("Editor", "New pattern"));
  auto* form = new QFormLayout(&dialog);
  QSpinBox* stitches = spin(&dialog, answer.stitches, static_cast<int>(kConsoleMaxStitches));
  stitches->setToolTip(QCoreApplication::translate("Editor", "The console knits at most 383 stitches"));
  QSpinBox* rows = spin(&dialog, answer.rows, mostRows());
  QColor background = answer.background;
  auto* colour = new QPushButton(QCoreApplication::translate("Editor", "Choose..."), &dialog);
  showColour(colour, background);
  // The lambda captures background and colour by reference, which holds because the dialog runs
  // and ends inside this function.
  QObject::connect(colour, &QPushButton::clicked, &dialog, [&] {
    const QColor c = QColorDialog::getColor(background, &dialog,
                                            QCoreApplication::translate("Editor", "Background colour"));
    // An invalid colour means the colour dialog was cancelled, so the background stays. Otherwise
    // the assignment inside the call stores the new colour and paints the button with it.
    if (c.isValid()) showColour(colour, background = c);
  });
  form->addRow(QCoreApplication::translate("Editor", "&Stitches:"), stitches);
  form->addRow(QCoreApplication::translate("Editor", "&Rows:"), rows);
  form->addRow(QCoreApplication::translate("Editor", "&Background:"), colour);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  // On Cancel the answer is left exactly as it came in.
  if (dialog.exec() != QDialog::Accepted) return false;
  answer.stitches = stitches->value();
  answer.rows = rows->value();
  answer.background = background;
  return true;
}

// Works like askNewPattern: the answer's values start the dialog, and it is written only on OK.
bool askResize(QWidget* parent, ResizeAnswer& answer) {
  if (resizeAnswer) return resizeAnswer(answer);
  QDialog dialog(parent);
  dialog.setWindowTitle(QCoreApplication::translate("Editor", "Resize pattern"));
  auto* form = new QFormLayout(&dialog);
  QSpinBox* stitches = spin(&dialog, answer.stitches, static_cast<int>(kConsoleMaxStitches));
  QSpinBox* rows = spin(&dialog, answer.rows, mostRows());
  form->addRow(QCoreApplication::translate("Editor", "&Stitches:"), stitches);
  form->addRow(QCoreApplication::translate("Editor", "&Rows:"), rows);
  // Nine buttons: where the pattern stays when it grows or shrinks.
  auto* grid = new QGridLayout;
  auto* group = new QButtonGroup(&dialog);
  // Button i sits at grid row i / 3 and column i % 3; for example, i = 5 lands at row 1, column 2.
  // Its id is cast straight back to Anchor below, so the anchors are read in this row-by-row
  // order.
  for (int i = 0; i < 9; ++i) {
    auto* b = new QToolButton(&dialog);
    b->setCheckable(true);
    b->setFixedSize(24, 24);
    // Only the button whose id equals the incoming anchor starts checked.
    b->setChecked(i == static_cast<int>(answer.anchor));
    group->addButton(b, i);
    grid->addWidget(b, i / 3, i % 3);
  }
  form->addRow(QCoreApplication::translate("Editor", "&Anchor:"), grid);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  answer.stitches = stitches->value();
  answer.rows = rows->value();
  // checkedId is -1 when no button is checked, for instance when the incoming anchor was outside 0
  // to 8; std::max turns that into anchor 0.
  answer.anchor = static_cast<Anchor>(std::max(0, group->checkedId()));
  return true;
}

// The dialogs test these functions for emptiness, so passing empty functions brings the real
// dialogs back.
void setEditorDialogAnswers(std::function<bool(NewPatternAnswer&)> newPattern,
                            std::function<bool(ResizeAnswer&)> resize) {
  newPatternAnswer = std::move(newPattern);
  resizeAnswer = std::move(resize);
}

}  // namespace purlgate
