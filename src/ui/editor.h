// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern editor of the main window: the pattern view's tools, the Edit menu, the colour swatches,
// saving, and the question about unsaved changes. The pattern itself and its history are the core's
// PatternEditor (edit/pattern_editor.h); this is its window.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formdeck/engine.h"

class QPainter;
class QWidget;
class QAction;

namespace purlgate {

class PatternEditor;
struct RowRuleGroup;

// --- The picture field's side (ui/picture_field.cpp) ------------------------------------------------
QWidget* pictureFieldView(QWidget* frame);
// A picture made by the editor, one pixel a stitch or the pattern picture's cells; keepView keeps the zoom.
void setPictureFieldPattern(QWidget* frame, const QImage& image, int stitches, int rows, bool keepView);
// Writes into the shown picture and redraws only the area (picture pixels).
void changePictureFieldStitches(QWidget* frame, const QRect& pixels,
                                const std::function<void(QImage&)>& write);
void refreshPictureFieldOutline(QWidget* frame);
void setPictureFieldOverlay(QWidget* frame, std::function<void(QPainter&)> paint);
// The cell under a point of the view (column from the left, line from the top), clamped when asked.
bool pictureFieldCellAt(QWidget* frame, QPoint viewPoint, int& column, int& line, bool clamp);
QRect pictureFieldCellRect(QWidget* frame, int column, int line);

// --- The hooks of the main window's fields ----------------------------------------------------------
// The picture field made its view: the editor takes its place beside it.
void attachPatternEditor(DlgCtl* picture, QWidget* frame);
// Before the pattern field loads path: false when the pattern is kept (the knitter cancelled, or the
// field only goes back to the edited pattern); unsaved changes are asked about first.
bool editorAllowsLoad(DlgCtl* field, const std::string& path);
// A pattern was loaded (image) or none is shown any more (null). True when it was the file the editor just
// saved: the edited pattern and its history stay.
bool editorPatternLoaded(DlgCtl* field, const std::string& path, const uint8_t* image, std::size_t size);
// The picture field keeps the editor's picture (a new pattern has no picture file).
bool editorHoldsPicture(QWidget* frame);
// The Close and Download buttons: unsaved changes are asked about first.
int CB_Close(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
int CB_Download(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);

// --- For the tests and the screenshot tool ----------------------------------------------------------
enum class EditorTool { pointer, pencil, pick, fill, line, rectangle, select };
struct EditorView {
  PatternEditor* pattern = nullptr;  // null when the pattern shown is not edited (none, or symbols)
  std::string path;
  EditorTool tool = EditorTool::pointer;
  int current = 1, second = 0;  // colour indices
  QRect selection;              // stitch, row (bottom), stitches, rows; empty for none
  bool ownsPicture = false;     // the view shows the editor's picture, not the loaded file's
  std::string ruleText;         // rows with too many colours, as the status line says it
};
EditorView editorView(QWidget* window);
// The editor's action of that name ("undo", "redo", "cut", "copy", "paste", "delete", "save", "saveAs",
// "new", "pencil", "pick", "fill", "line", "rectangle", "select", "pointer", "mirrorDrawing", "repeat"...).
QAction* editorAction(QWidget* window, const std::string& name);
// The view's point at the middle of a stitch (row from the bottom).
QPoint editorStitchPoint(QWidget* window, int row, int stitch);
// Who chooses the file of Save As (tests answer instead of the dialog); "" cancels.
void setSaveAsChooser(std::function<std::string(const std::string& proposed)> chooser);
// The status line's text for rows with too many colours ("" for none).
std::string colourRuleText(const std::vector<RowRuleGroup>& groups);

}  // namespace purlgate
