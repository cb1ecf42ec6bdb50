// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern editor's two small dialogs: a new pattern, and the pattern's size.
#pragma once

#include <QColor>
#include <functional>

#include "edit/pattern_editor.h"

class QWidget;

namespace purlgate {

struct NewPatternAnswer {
  int stitches = 40, rows = 40;
  QColor background = Qt::white;
};
struct ResizeAnswer {
  int stitches = 0, rows = 0;
  Anchor anchor = Anchor::topLeft;
};

// Shown modally; false when cancelled. The stitches stay within what the console knits (1 to 383).
bool askNewPattern(QWidget* parent, NewPatternAnswer& answer);
bool askResize(QWidget* parent, ResizeAnswer& answer);
// Tests answer instead of the dialogs (null: the dialogs again). The answer's starting values are given.
void setEditorDialogAnswers(std::function<bool(NewPatternAnswer&)> newPattern,
                            std::function<bool(ResizeAnswer&)> resize);

}  // namespace purlgate
