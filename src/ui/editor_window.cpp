// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern editor in the main window. The pattern view keeps what it does (zoom, rulers, dragging);
// beside it a strip of tools and a row of colour swatches, an Edit menu and File ▸ New pattern, Save and
// Save As. The Pointer tool, the default, leaves the view exactly as a knitter who never edits knows it.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

#include "edit/pattern_editor.h"
#include "itembag/item_names.h"
#include "itembag/itembag.h"
#include "patterns/sti_to_bmp.h"
#include "platform/paths.h"
#include "prepare/picture_kind.h"
#include "ui/editor.h"
#include "ui/editor_dialogs.h"
#include "ui/program.h"

namespace purlgate {

namespace {

// When set, chooseFile calls this with the proposed path instead of opening the file dialog; an
// empty result is taken as a cancel.
std::function<std::string(const std::string&)> saveAsChooser;

// The frame's left contents margin is this wide, and place() puts the tool strip in that space.
constexpr int kStripWidth = 26;    // the tool strip beside the view
// The frame's bottom contents margin; the swatch row fills it.
constexpr int kSwatchHeight = 22;  // the swatch row below it
// cells() is true only when both the rows and the stitches are below 26. A 25 × 30 pattern, for
// example, is drawn one pixel a stitch.
constexpr int kCellsBelow = 26;    // patterns smaller than this both ways are drawn as cells

QColor colourOf(const EditColour& c) {
  return QColor(c.red, c.green, c.blue);
}

// Small pictures of the tools, drawn rather than shipped.
QIcon toolIcon(const std::string& name) {
  // A name without a drawing, such as one not listed here, gives an empty, transparent 18 × 18
  // icon. The names match the action names.
  QPixmap pixmap(18, 18);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.5));
  if (name == "pointer") {
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({{4, 2}, {4, 15}, {7.5, 11.5}, {10, 16}, {12, 15}, {9.5, 10.5}, {14, 10}}));
  } else if (name == "pencil") {
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(QPointF(4, 14), QPointF(14, 4));
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(2, 16), QPointF(4, 14));
  } else if (name == "pick") {
    p.drawEllipse(QPointF(12, 6), 3, 3);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(3, 15), QPointF(10, 8));
  } else if (name == "fill") {
    p.setBrush(QColor(80, 120, 200));
    p.drawPolygon(QPolygonF({{3, 8}, {9, 2}, {15, 8}, {9, 14}}));
    p.drawEllipse(QPointF(15, 14), 1.5, 2);
  } else if (name == "line") {
    p.drawLine(QPointF(3, 15), QPointF(15, 3));
  } else if (name == "rectangle") {
    p.drawRect(QRectF(3, 4, 12, 10));
  } else if (name == "select") {
    p.setPen(QPen(Qt::black, 1.2, Qt::DashLine));
    p.drawRect(QRectF(3, 4, 12, 10));
  } else if (name == "mirrorDrawing") {
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({{8, 4}, {8, 14}, {2, 14}}));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({{10, 4}, {10, 14}, {16, 14}}));
  } else if (name == "repeat") {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) p.drawRect(QRectF(2 + 5 * i, 2 + 5 * j, 4, 4));
  }
  return QIcon(pixmap);
}

enum class Answer { save, discard, cancel };

// Save / Discard / Cancel. Tests answer through the message responder (Yes, No, Cancel).
Answer askAboutChanges(QWidget* window, const QString& text) {
  // The responder in place is read by setting an empty one and putting the returned one straight
  // back.
  formdeck::MessageResponder responder = formdeck::setMessageResponder({});
  formdeck::setMessageResponder(responder);
  const QString title = QCoreApplication::translate("Editor", "Unsaved changes");
  if (responder) {
    // With a responder, Yes stands for Save and No for Discard; any other answer counts as Cancel.
    const int a = dlgDoMessage(window, kMbYesNoCancel | kMbIconQuestion, title.toUtf8().constData(),
                               text.toUtf8().constData());
    return a == kIdYes ? Answer::save : a == kIdNo ? Answer::discard : Answer::cancel;
  }
  QMessageBox box(QMessageBox::Question, title, text,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, window);
  box.setDefaultButton(QMessageBox::Save);
  // Any result other than Save or Discard, such as closing the box, counts as Cancel.
  const int a = box.exec();
  return a == QMessageBox::Save ? Answer::save : a == QMessageBox::Discard ? Answer::discard : Answer::cancel;
}

class Editor;

// The pattern's colours: the current (left button) and second (right button) colour, then one swatch a
// colour. A click makes a colour the current one, a right click the second; a double click changes it.
class SwatchBar : public QWidget {
 public:
  // Holds a plain pointer to the Editor and reads the colours and the current and second indices
  // from it each time it paints or is clicked.
  SwatchBar(QWidget* parent, Editor* editor) : QWidget(parent), editor_(editor) {
    const QString help = QCoreApplication::translate(
        "Editor",
        "The pattern's colours: click for the current colour, right-click for the second; "
        "double-click to change a colour");
    setToolTip(help);
    setAccessibleName(QCoreApplication::translate("Editor", "Pattern colours"));
    setAccessibleDescription(help);
  }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  // Returns the colour index under a point, or -1 over the current/second pair, past the last
  // colour, or when nothing is edited.
  int swatchAt(QPoint p) const;
  Editor* editor_;
};

// Found through editorOf by its object name. It holds the edited pattern in model_, which is empty
// when the shown pattern is not edited, and drives the picture field through the pictureField
// functions.
class Editor : public QObject {
 public:
  // The strip and swatches must be built before place(), which positions them. The margins reserve
  // the strip's column and the swatch row, so the view fills what is left.
  Editor(DlgCtl* picture, QWidget* frame) : QObject(frame->window()), picture_(picture), frame_(frame) {
    setObjectName("purlgateEditor");
    window_ = frame->window();
    app_ = dlgAppBag(picture);
    view_ = pictureFieldView(frame);
    baseTitle_ = window_->windowTitle();
    buildStrip();
    buildMenus();
    frame_->setContentsMargins(kStripWidth, 0, 0, kSwatchHeight);
    // The frame is watched for resizes and the view for mouse events.
    frame_->installEventFilter(this);
    view_->installEventFilter(this);
    setPictureFieldOverlay(frame_, [this](QPainter& p) { paintOverlay(p); });
    place();
    // There is no pattern yet, so this disables the editing actions.
    updateActions();
  }

  // --- The pattern shown ---------------------------------------------------------------------------

  bool allowsLoad(DlgCtl* field, const std::string& path) {
    // skipLoad_ is set when the editor itself writes the field: going back to the edited path, or
    // emptying it for a new pattern. Exactly one matching load is refused, and the mark is
    // cleared.
    if (skipLoad_ && *skipLoad_ == path) {
      skipLoad_.reset();
      return false;
    }
    // A new pattern has no file: its empty field is no pattern to load.
    if (path.empty() && model_ && path_.empty()) return false;
    // No question is needed when nothing is edited, nothing is modified, or the path is the file
    // just saved under a new name; loaded() keeps the history for that last one.
    if (!model_ || !model_->modified() || path == adoptPath_) return true;
    const Answer a = askAboutChanges(
        window_,
        QCoreApplication::translate("Editor", "Save the changes to %1 before another pattern is opened?")
            .arg(name()));
    // Save is tried only on a Save answer. A failed or cancelled save falls through and keeps the
    // edited pattern, just like Cancel.
    if (a == Answer::discard || (a == Answer::save && save(false))) {
      // Whatever the load gives, these changes are done with.
      model_.reset();
      ownsPicture_ = false;
      return true;
    }
    // The field goes back to the edited pattern, which stays as it is.
    skipLoad_ = path_;
    // If setting the field starts a load of path_, the skipLoad_ check above refuses it, so the
    // edited pattern stays.
    dlgSetItem(field, dlgGetIndexFromHandle(field), path_.c_str(), 0);
    return false;
  }

  // True when the load was the file just saved: the pattern and its history stay.
  bool loaded(DlgCtl* field, const std::string& path, const StiImage* image) {
    // Remembered so that save and makeNew can later write the pattern field.
    field_ = field;
    // This load is the file that save() just wrote under a new name, so the model and its undo
    // history are kept. refresh(false) keeps the zoom.
    if (image && model_ && !adoptPath_.empty() && path == adoptPath_) {
      // The picture shown stays the editor's, at its zoom.
      adoptPath_.clear();
      refresh(false);
      return true;
    }
    // Any other load drops the old model, selection, click position and picture ownership.
    adoptPath_.clear();
    model_.reset();
    // With no image there is no file, so path_ is emptied.
    path_ = image ? path : std::string();
    ownsPicture_ = false;
    selection_ = {};
    cursor_.reset();
    if (image) {
      // When fromStiImage gives nothing, model_ stays empty: the pattern is shown but not edited,
      // and the editing actions stay off.
      auto edited = PatternEditor::fromStiImage(*image);
      if (edited) {
        model_.emplace(std::move(*edited));
        // A prepared pattern keeps the gauge it was prepared for when it is saved again.
        model_->setGauge(readPatternGaugeFile(path));
        // Mirror drawing follows the strip's toggle, which outlives any one pattern.
        model_->setMirrorDrawing(action("mirrorDrawing")->isChecked());
        // Clearing the damage means the refresh(false) below draws nothing. The field keeps
        // showing the loaded file's own picture, and ownsPicture_ stays false.
        model_->takeDamage();
        // The current colour is 1 when there are at least two colours, else 0. With a one-colour
        // pattern both indices are 0.
        current_ = model_->colours().size() > 1 ? 1 : 0;
        second_ = 0;
      }
    }
    // The loaded file's picture cannot show the 3 × 3 tiling, so with repeat on the editor draws
    // its own picture at once.
    if (repeat_) refresh(true);
    refresh(false);
    return false;
  }

  bool holdsPicture() const { return model_ && ownsPicture_; }

  // --- For tests ----------------------------------------------------------------------------------

  EditorView view() const {
    EditorView v;
    // view() is const but EditorView holds a non-const pointer, hence the const_cast.
    v.pattern = model_ ? const_cast<PatternEditor*>(&*model_) : nullptr;
    v.path = path_;
    v.tool = tool_;
    v.current = current_;
    v.second = second_;
    // EditRect's stitch, row (counted from the bottom), stitches and rows go straight into the
    // QRect's x, y, width and height.
    v.selection = QRect(selection_.stitch, selection_.row, selection_.stitches, selection_.rows);
    v.ownsPicture = ownsPicture_;
    v.ruleText = ruleText_;
    return v;
  }
  QAction* action(const std::string& name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
  }
  QPoint stitchPoint(int row, int stitch) const {
    if (!model_) return {};
    const QRect r = pictureFieldCellRect(frame_, stitch + (repeat_ ? model_->stitches() : 0),
                                         model_->rows() - 1 - row + (repeat_ ? model_->rows() : 0));
    return r.center();
  }

  // --- Colours, for the swatches ------------------------------------------------------------------

  const PatternEditor* pattern() const { return model_ ? &*model_ : nullptr; }
  int current() const { return current_; }
  int second() const { return second_; }
  // An index outside the colour table, or no pattern, is ignored.
  void choose(int index, bool asSecond) {
    if (!model_ || index < 0 || index >= static_cast<int>(model_->colours().size())) return;
    (asSecond ? second_ : current_) = index;
    swatches_->update();
  }
  // Cancelling the colour dialog leaves the colour unchanged.
  void changeColour(int index) {
    if (!model_ || index < 0 || index >= static_cast<int>(model_->colours().size())) return;
    const QColor chosen = QColorDialog::getColor(colourOf(model_->colours()[index]), window_,
                                                 QCoreApplication::translate("Editor", "Change colour"));
    if (!chosen.isValid()) return;
    model_->changeColour(static_cast<uint8_t>(index),
                         {uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue())});
    refresh(false);
  }

 protected:
  // Frame resizes re-place the children and still reach the frame. View events are handled only
  // while a pattern is edited. Returning true keeps the event from the view's own dragging and
  // zoom.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == frame_) {
      if (event->type() == QEvent::Resize) place();
      return false;
    }
    if (watched != view_ || !model_) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        return press(static_cast<QMouseEvent*>(event));
      case QEvent::MouseMove:
        return moveTo(static_cast<QMouseEvent*>(event));
      case QEvent::MouseButtonRelease:
        return release(static_cast<QMouseEvent*>(event));
      // With a drawing tool the context menu is swallowed, so a right click paints with the second
      // colour instead of opening a menu.
      case QEvent::ContextMenu:
        return tool_ != EditorTool::pointer;
      default:
        return false;
    }
  }

 private:
  // --- Layout ---------------------------------------------------------------------------------------

  void place() {
    // The top margin is zero, so contentsRect().top() is the frame's border width. With a border
    // of 1, the strip sits at (1, 1) and is 25 wide, and the swatch row starts just below the view
    // and is 21 high.
    const QRect inside = frame_->contentsRect();
    const int fw = inside.top();
    strip_->setGeometry(fw, fw, kStripWidth - fw, inside.height());
    swatches_->setGeometry(fw, inside.bottom() + 1, frame_->width() - 2 * fw, kSwatchHeight - fw);
    view_->setGeometry(inside);
  }

  void buildStrip() {
    // The swatches are built here too, so place() and refresh can rely on both.
    strip_ = new QWidget(frame_);
    auto* layout = new QVBoxLayout(strip_);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    swatches_ = new SwatchBar(frame_, this);
    // A QActionGroup is exclusive by default, so exactly one tool stays checked.
    auto* group = new QActionGroup(this);
    const struct {
      const char* name;
      EditorTool tool;
      const char* text;
      const char* key;
    } tools[] = {
        {"pointer", EditorTool::pointer, QT_TRANSLATE_NOOP("Editor", "Poi&nter"), "P"},
        {"pencil", EditorTool::pencil, QT_TRANSLATE_NOOP("Editor", "P&encil"), "B"},
        {"pick", EditorTool::pick, QT_TRANSLATE_NOOP("Editor", "Pic&k colour"), "I"},
        {"fill", EditorTool::fill, QT_TRANSLATE_NOOP("Editor", "F&ill"), "G"},
        {"line", EditorTool::line, QT_TRANSLATE_NOOP("Editor", "&Line"), "L"},
        {"rectangle", EditorTool::rectangle, QT_TRANSLATE_NOOP("Editor", "Rectan&gle (Shift: filled)"), "U"},
        {"select", EditorTool::select, QT_TRANSLATE_NOOP("Editor", "&Select"), "M"},
    };
    // Each tool becomes a checkable action with a single-letter window shortcut, a drawn icon and
    // a strip button. Triggering it calls setTool.
    for (const auto& t : tools) {
      QAction* a = makeAction(t.name, QCoreApplication::translate("Editor", t.text), QKeySequence(t.key));
      a->setCheckable(true);
      a->setIcon(toolIcon(t.name));
      group->addAction(a);
      connect(a, &QAction::triggered, this, [this, tool = t.tool] { setTool(tool); });
      addButton(layout, a);
    }
    // Matches tool_'s starting value of pointer.
    action("pointer")->setChecked(true);
    QAction* mirror =
        makeAction("mirrorDrawing", QCoreApplication::translate("Editor", "Mirror dra&wing"), QKeySequence());
    mirror->setCheckable(true);
    mirror->setIcon(toolIcon("mirrorDrawing"));
    // Stored on the model when one exists; loaded() and makeNew copy this check state into each
    // new model.
    connect(mirror, &QAction::toggled, this, [this](bool on) {
      if (model_) model_->setMirrorDrawing(on);
      view_->update();
    });
    addButton(layout, mirror);
    QAction* repeat = makeAction("repeat", QCoreApplication::translate("Editor", "Repeat pre&view (3 × 3)"),
                                 QKeySequence());
    repeat->setCheckable(true);
    repeat->setIcon(toolIcon("repeat"));
    // Repeat changes the picture's size, so refresh(true) rebuilds it and resets the view.
    connect(repeat, &QAction::toggled, this, [this](bool on) {
      repeat_ = on;
      refresh(true);
    });
    addButton(layout, repeat);
    layout->addStretch(1);
  }

  void addButton(QVBoxLayout* layout, QAction* a) {
    auto* b = new QToolButton(strip_);
    b->setDefaultAction(a);
    // A screen reader names the tool as the menu does and tells its key as the tip does.
    b->setAccessibleName(a->iconText());
    b->setAccessibleDescription(a->toolTip());
    b->setAutoRaise(true);
    b->setIconSize(QSize(16, 16));
    b->setFixedSize(22, 21);
    // With NoFocus, clicking a tool button does not take keyboard focus away from where it was.
    b->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(b);
  }

  // Every action is recorded in actions_ by name for action(), updateActions and the tests. Only
  // actions with a key get a window-wide shortcut, are added to the window and get a tip such as
  // "Pencil (B)", built from "P&encil" with the ampersand removed.
  QAction* makeAction(const std::string& name, const QString& text, const QKeySequence& key) {
    auto* a = new QAction(text, window_);
    a->setObjectName(QString::fromStdString(name));
    if (!key.isEmpty()) {
      a->setShortcut(key);
      a->setShortcutContext(Qt::WindowShortcut);
      window_->addAction(a);
      QString plain = text;
      plain.remove('&');
      a->setToolTip(QString("%1 (%2)").arg(plain, key.toString(QKeySequence::NativeText)));
    }
    actions_[name] = a;
    return a;
  }

  void buildMenus() {
    // Without a menu bar the actions and the Edit menu are still built, but nothing is inserted
    // anywhere.
    auto* bar = window_->findChild<QMenuBar*>();
    auto add = [this](QMenu* m, const std::string& name, const QString& text, const QKeySequence& key,
                      std::function<void()> act) {
      QAction* a = makeAction(name, text, key);
      connect(a, &QAction::triggered, this, std::move(act));
      if (m) m->addAction(a);
      return a;
    };
    auto* edit = new QMenu(QCoreApplication::translate("Editor", "&Edit"), window_);
    QAction* undo = add(edit, "undo", QCoreApplication::translate("Editor", "&Undo"), QKeySequence::Undo,
                        [this] { undoRedo(true); });
    // makeAction registered the platform's Undo key; this replaces the shortcuts with Ctrl+Z
    // alone. Redo below gets both Ctrl+Shift+Z and Ctrl+Y.
    undo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    QAction* redo = add(edit, "redo", QCoreApplication::translate("Editor", "&Redo"),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { undoRedo(false); });
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    edit->addSeparator();
    add(edit, "cut", QCoreApplication::translate("Editor", "Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X),
        [this] { cut(); });
    add(edit, "copy", QCoreApplication::translate("Editor", "&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C),
        [this] { copy(); });
    add(edit, "paste", QCoreApplication::translate("Editor", "&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V),
        [this] { paste(); });
    add(edit, "delete", QCoreApplication::translate("Editor", "&Delete"), QKeySequence(Qt::Key_Delete),
        [this] { erase(); });
    add(edit, "selectAll", QCoreApplication::translate("Editor", "Select &all"),
        QKeySequence(Qt::CTRL | Qt::Key_A), [this] {
          if (model_) selection_ = {0, 0, model_->stitches(), model_->rows()};
          afterSelection();
        });
    edit->addSeparator();
    // turn codes: 0 mirrors, 1 flips, 2 rotates. These are bare keys with window context.
    add(edit, "mirror", QCoreApplication::translate("Editor", "&Mirror left to right"),
        QKeySequence(Qt::Key_H), [this] { turn(0); });
    add(edit, "flip", QCoreApplication::translate("Editor", "&Flip top to bottom"), QKeySequence(Qt::Key_V),
        [this] { turn(1); });
    add(edit, "rotate", QCoreApplication::translate("Editor", "Rotate a &quarter clockwise"),
        QKeySequence(Qt::Key_R), [this] { turn(2); });
    edit->addSeparator();
    // The same action objects as the strip's buttons, so their check states stay in step in both
    // places. A separator goes before mirrorDrawing.
    for (const char* t :
         {"pointer", "pencil", "pick", "fill", "line", "rectangle", "select", "mirrorDrawing", "repeat"}) {
      if (std::string(t) == "mirrorDrawing") edit->addSeparator();
      edit->addAction(action(t));
    }
    edit->addSeparator();
    QMenu* rows = edit->addMenu(QCoreApplication::translate("Editor", "Rows and stitc&hes"));
    // rowsAndStitches codes: 0 inserts rows, 1 deletes rows, 2 inserts stitches, 3 deletes
    // stitches.
    add(rows, "insertRows", QCoreApplication::translate("Editor", "Insert &rows"), QKeySequence(),
        [this] { rowsAndStitches(0); });
    add(rows, "deleteRows", QCoreApplication::translate("Editor", "&Delete rows"), QKeySequence(),
        [this] { rowsAndStitches(1); });
    add(rows, "insertStitches", QCoreApplication::translate("Editor", "Insert &stitches"), QKeySequence(),
        [this] { rowsAndStitches(2); });
    add(rows, "deleteStitches", QCoreApplication::translate("Editor", "D&elete stitches"), QKeySequence(),
        [this] { rowsAndStitches(3); });
    add(rows, "resize", QCoreApplication::translate("Editor", "Resi&ze..."), QKeySequence(),
        [this] { resize(); });
    QMenu* colours = edit->addMenu(QCoreApplication::translate("Editor", "C&olours"));
    add(colours, "addColour", QCoreApplication::translate("Editor", "&Add colour..."), QKeySequence(),
        [this] { addColour(); });
    add(colours, "changeColour", QCoreApplication::translate("Editor", "&Change colour..."), QKeySequence(),
        [this] { changeColour(current_); });
    mergeMenu_ = colours->addMenu(QCoreApplication::translate("Editor", "&Merge current colour into"));
    // The menu is rebuilt each time it opens because the colours and the current colour change
    // between showings.
    connect(mergeMenu_, &QMenu::aboutToShow, this, [this] { fillMergeMenu(); });

    // New, Save and Save As are made without a menu and inserted into the File menu below.
    QAction* newPattern =
        makeAction("new", QCoreApplication::translate("Editor", "&New pattern..."), QKeySequence::New);
    connect(newPattern, &QAction::triggered, this, [this] { makeNew(); });
    QAction* saveAction =
        makeAction("save", QCoreApplication::translate("Editor", "&Save"), QKeySequence::Save);
    connect(saveAction, &QAction::triggered, this, [this] { save(false); });
    QAction* saveAs = makeAction("saveAs", QCoreApplication::translate("Editor", "Sa&ve As..."),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(saveAs, &QAction::triggered, this, [this] { save(true); });
    if (!bar) return;
    const QList<QAction*> top = bar->actions();
    // The first top-level entry is taken as the File menu if it has a submenu.
    if (!top.isEmpty() && top.front()->menu()) {
      QMenu* file = top.front()->menu();
      QAction* before = nullptr;  // the entry after Open Recent
      const QList<QAction*> entries = file->actions();
      // before ends as the entry following the last submenu that has an entry after it. For [Open,
      // Open Recent ▸, Quit], that is Quit, so Save, Save As and a separator go just above Quit.
      for (int i = 0; i < entries.size(); ++i)
        if (entries[i]->menu() && i + 1 < entries.size()) before = entries[i + 1];
      if (!before && !entries.isEmpty()) before = entries.front();
      // New goes first in the menu; a null position appends it to an empty menu.
      file->insertAction(entries.isEmpty() ? nullptr : entries.front(), newPattern);
      file->insertAction(before, saveAction);
      file->insertAction(before, saveAs);
      // Inserted after Save As, this separator sits between Save As and before.
      file->insertSeparator(before);
    }
    // The Edit menu goes before the second top-level menu, that is, right after File. With fewer
    // menus it is appended.
    bar->insertMenu(top.size() > 1 ? top[1] : nullptr, edit);
  }

  // Lists every colour but the current one, numbered from 1 and each with a 14-pixel swatch.
  void fillMergeMenu() {
    mergeMenu_->clear();
    if (!model_) return;
    const auto& colours = model_->colours();
    for (int i = 0; i < static_cast<int>(colours.size()); ++i) {
      if (i == current_) continue;
      QPixmap swatch(14, 14);
      swatch.fill(colourOf(colours[i]));
      QAction* a =
          mergeMenu_->addAction(QIcon(swatch), QCoreApplication::translate("Editor", "Colour %1").arg(i + 1));
      // i is captured by value, while the current colour is read when the entry fires.
      connect(a, &QAction::triggered, this, [this, i] {
        const int from = current_;
        // If the merge reports failure, the indices stay as they are.
        if (!model_ || !model_->mergeColour(static_cast<uint8_t>(from), static_cast<uint8_t>(i)).ok()) return;
        // The indices here assume the merged colour leaves the table and the ones above it move
        // down by one. Merging 2 into 5 makes the current colour 4; merging 5 into 2 makes it 2.
        // The second colour follows the same shift.
        current_ = i > from ? i - 1 : i;
        if (second_ == from)
          second_ = current_;
        else if (second_ > from)
          --second_;
        refresh(false);
      });
    }
  }

  // --- Tools ----------------------------------------------------------------------------------------

  void setTool(EditorTool tool) {
    // Any tool but select drops the selection. The pointer keeps the arrow cursor; the drawing
    // tools show a cross.
    tool_ = tool;
    if (tool != EditorTool::select) selection_ = {};
    view_->setCursor(tool == EditorTool::pointer ? Qt::ArrowCursor : Qt::CrossCursor);
    view_->update();
    updateActions();
  }

  // The pattern's row and stitch under a point of the view (in the middle copy of the repeat).
  bool cellAt(QPoint p, int& row, int& stitch, bool clamp) const {
    int column = 0, line = 0;
    const bool inside = pictureFieldCellAt(frame_, p, column, line, false);
    if (repeat_) {
      column -= model_->stitches();
      line -= model_->rows();
    }
    if (clamp) {
      column = std::clamp(column, 0, model_->stitches() - 1);
      line = std::clamp(line, 0, model_->rows() - 1);
    }
    row = model_->rows() - 1 - line;
    stitch = column;
    return clamp ||
           (inside && column >= 0 && line >= 0 && column < model_->stitches() && line < model_->rows());
  }

  uint8_t colourFor(Qt::MouseButton button) const {
    return static_cast<uint8_t>(button == Qt::RightButton ? second_ : current_);
  }

  // Only the left and right buttons count. cursor_ is updated under every tool, the pointer
  // included, for paste and the row commands. The pointer returns false so the view keeps its
  // dragging.
  bool press(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return false;
    int row = 0, stitch = 0;
    const bool inside = cellAt(e->position().toPoint(), row, stitch, false);
    if (inside) cursor_ = std::make_pair(row, stitch);
    if (tool_ == EditorTool::pointer) return false;
    button_ = e->button();
    switch (tool_) {
      case EditorTool::pencil:
        // beginStroke, strokeTo and endStroke span press, move and release. refresh(false, true)
        // redraws only the stitches the stroke changed.
        model_->beginStroke();
        model_->strokeTo(row, stitch, colourFor(button_));
        stroking_ = true;
        refresh(false, true);
        break;
      case EditorTool::pick:
        // Picking with the right button sets the second colour instead of the current one.
        if (inside) choose(model_->at(row, stitch), button_ == Qt::RightButton);
        break;
      case EditorTool::fill:
        if (inside && model_->fill(row, stitch, colourFor(button_))) refresh(false);
        break;
      case EditorTool::line:
      case EditorTool::rectangle:
        if (!inside) break;
        dragging_ = true;
        from_ = to_ = {row, stitch};
        view_->update();
        break;
      case EditorTool::select:
        if (!inside) break;
        dragging_ = true;
        from_ = to_ = {row, stitch};
        // A left press inside the existing selection starts moving it. Any other press inside the
        // pattern starts a new 1 × 1 selection.
        moving_ = button_ == Qt::LeftButton && !selection_.empty() && row >= selection_.row &&
                  row < selection_.row + selection_.rows && stitch >= selection_.stitch &&
                  stitch < selection_.stitch + selection_.stitches;
        if (!moving_) selection_ = {stitch, row, 1, 1};
        afterSelection();
        break;
      default:
        break;
    }
    // Every tool but the pointer swallows the press, even outside the pattern.
    return true;
  }

  bool moveTo(QMouseEvent* e) {
    // A move without a button held is left to the view.
    if (tool_ == EditorTool::pointer || !(e->buttons() & (Qt::LeftButton | Qt::RightButton))) return false;
    int row = 0, stitch = 0;
    if (stroking_) {
      // Pencil positions are not clamped; line, rectangle and select positions below are clamped,
      // so dragging past the edge pins them to it.
      cellAt(e->position().toPoint(), row, stitch, false);
      model_->strokeTo(row, stitch, colourFor(button_));
      refresh(false, true);
      return true;
    }
    if (!dragging_) return true;
    cellAt(e->position().toPoint(), row, stitch, true);
    to_ = {row, stitch};
    if (tool_ == EditorTool::select && !moving_) {
      // The selection spans from the press to the current cell. From row 2, stitch 3 to row 5,
      // stitch 1, it becomes stitch 1, row 2, 3 stitches wide and 4 rows high.
      selection_ = {std::min(from_.second, stitch), std::min(from_.first, row),
                    std::abs(stitch - from_.second) + 1, std::abs(row - from_.first) + 1};
      afterSelection();
    }
    view_->update();
    return true;
  }

  bool release(QMouseEvent* e) {
    // Only releasing the button that started the action ends it; the other button's release is
    // left to the view.
    if (tool_ == EditorTool::pointer || e->button() != button_) return false;
    if (stroking_) {
      stroking_ = false;
      model_->endStroke();
      refresh(false);
      return true;
    }
    if (!dragging_) return true;
    dragging_ = false;
    const uint8_t colour = colourFor(button_);
    if (tool_ == EditorTool::line) {
      // Lines and rectangles reach the pattern only on release; while dragging, paintOverlay draws
      // a preview of them.
      model_->line(from_.first, from_.second, to_.first, to_.second, colour);
    } else if (tool_ == EditorTool::rectangle) {
      // Shift held at release makes the rectangle filled.
      model_->rectangle(from_.first, from_.second, to_.first, to_.second, colour,
                        (e->modifiers() & Qt::ShiftModifier) != 0);
    } else if (tool_ == EditorTool::select && moving_) {
      moving_ = false;
      const int dr = to_.first - from_.first, ds = to_.second - from_.second;
      // The second colour is passed along to the move. On success the selection follows the moved
      // stitches and is then cut to the pattern.
      if (model_->move(selection_, dr, ds, static_cast<uint8_t>(second_))) {
        selection_.row += dr;
        selection_.stitch += ds;
        clipSelection();
      }
    }
    refresh(false);
    return true;
  }

  // Intersects the selection with the pattern, or empties it if nothing is left. Stitch -2, 5
  // wide, becomes stitch 0, 3 wide.
  void clipSelection() {
    const int left = std::max(selection_.stitch, 0), bottom = std::max(selection_.row, 0);
    const int right = std::min(selection_.stitch + selection_.stitches, model_->stitches());
    const int top = std::min(selection_.row + selection_.rows, model_->rows());
    selection_ =
        right > left && top > bottom ? EditRect{left, bottom, right - left, top - bottom} : EditRect{};
  }

  void afterSelection() {
    view_->update();
    updateActions();
  }

  // --- Edit menu ------------------------------------------------------------------------------------

  void undoRedo(bool back) {
    if (!model_) return;
    if (back ? model_->undo() : model_->redo()) {
      // Undo or redo may change the pattern's size, so a selection is cut to it.
      if (!selection_.empty()) clipSelection();
      refresh(false);
    }
  }

  void copy() {
    if (!model_ || selection_.empty()) return;
    // clip_ keeps the stitches with their own colour table. The clipboard also gets a picture,
    // with row 0 on its bottom line.
    clip_ = model_->copy(selection_);
    // Other programs get it as a picture.
    QImage image(clip_.stitches, clip_.rows, QImage::Format_RGB32);
    for (int r = 0; r < clip_.rows; ++r)
      for (int s = 0; s < clip_.stitches; ++s)
        image.setPixel(
            s, clip_.rows - 1 - r,
            colourOf(clip_.colours[clip_.values[static_cast<std::size_t>(r) * clip_.stitches + s]]).rgb());
    QApplication::clipboard()->setImage(image);
    // clipFromClipboard compares against this key: an image with the same key is not turned into a
    // new clip, and clip_ is used as it is.
    clipImageKey_ = QApplication::clipboard()->image().cacheKey();
  }

  void cut() {
    copy();
    erase();
  }

  void erase() {
    // The second colour is passed to erase along with the selection.
    if (model_ && !selection_.empty() && model_->erase(selection_, static_cast<uint8_t>(second_)))
      refresh(false);
  }

  // A picture another program copied, as a clip of at most 256 colours.
  bool clipFromClipboard() {
    // Returns false when the clipboard holds no image or holds this editor's own copy. It returns
    // true when a clip was built, and also when the picture had too many colours; in that case
    // clip_ is unchanged and the status says why.
    const QImage image = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    if (image.isNull() || image.cacheKey() == clipImageKey_) return false;
    EditClip clip;
    clip.stitches = image.width();
    clip.rows = image.height();
    std::map<QRgb, uint8_t> numbers;
    for (int r = 0; r < clip.rows; ++r)
      for (int s = 0; s < clip.stitches; ++s) {
        // Alpha is masked off. Colours are numbered in the order they are first met, from the
        // bottom line up and left to right, so the first one is 0.
        const QRgb c = image.pixel(s, clip.rows - 1 - r) & 0xFFFFFF;
        auto it = numbers.find(c);
        if (it == numbers.end()) {
          // The limit is reached only when a new colour appears after the table is already full.
          if (numbers.size() == kEditMaxColours) {
            status(QCoreApplication::translate(
                "Editor", "The copied picture has more than 256 colours: prepare it for knitting instead"));
            return true;
          }
          it = numbers.emplace(c, static_cast<uint8_t>(numbers.size())).first;
          clip.colours.push_back({uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c))});
        }
        clip.values.push_back(it->second);
      }
    clip_ = std::move(clip);
    clipImageKey_ = image.cacheKey();
    return true;
  }

  // The clip comes either from this editor's last copy or from another program's picture.
  void paste() {
    if (!model_) return;
    clipFromClipboard();
    if (clip_.empty()) return;
    // The clip's top left goes to the selection's top left, else to the stitch last clicked, else to the
    // pattern's top left.
    int top = model_->rows() - 1, left = 0;
    if (!selection_.empty()) {
      top = selection_.row + selection_.rows - 1;
      left = selection_.stitch;
    } else if (cursor_) {
      top = cursor_->first;
      left = cursor_->second;
    }
    bool clipped = false;
    // The clip hangs down from the top row. With top 39 and a 5-row clip, bottom is 35. Parts
    // outside the pattern are reported through clipped.
    const int bottom = top - clip_.rows + 1;
    if (model_->paste(clip_, bottom, left, &clipped)) {
      selection_ = {left, bottom, clip_.stitches, clip_.rows};
      clipSelection();
      // Switching to select makes the pasted area the selection, ready to drag. setTool keeps
      // selection_ because the new tool is select.
      if (tool_ != EditorTool::select) action("select")->trigger();
      refresh(false);
    }
    if (clipped)
      status(QCoreApplication::translate("Editor", "The pasted stitches were cut to the pattern's size"));
  }

  void turn(int how) {
    if (!model_) return;
    // With no selection the whole pattern turns. Rotating it can fail, since its width becomes the
    // old row count.
    if (selection_.empty()) {
      if (how == 2) {
        const Status turned = model_->rotatePattern();
        if (!turned)
          status(QCoreApplication::translate(
              "Editor", "Turned, the pattern would be wider than the 383 stitches the console knits"));
      } else {
        const EditRect all{0, 0, model_->stitches(), model_->rows()};
        how == 0 ? model_->mirror(all) : model_->flip(all);
      }
    } else if (how == 2) {
      // rotate returns the turned area, which becomes the new selection; the second colour is
      // passed along.
      selection_ = model_->rotate(selection_, static_cast<uint8_t>(second_));
    } else {
      how == 0 ? model_->mirror(selection_) : model_->flip(selection_);
    }
    refresh(false);
  }

  void rowsAndStitches(int what) {
    if (!model_) return;
    const bool sel = !selection_.empty();
    // A selection gives its rows or stitches. Otherwise the last clicked cell gives one, else row
    // 0 and stitch 0. With rows 4 to 6 selected, insertRows gets (4, 3).
    const int row = sel ? selection_.row : cursor_ ? cursor_->first : 0;
    const int stitch = sel ? selection_.stitch : cursor_ ? cursor_->second : 0;
    const int rows = sel ? selection_.rows : 1, stitches = sel ? selection_.stitches : 1;
    Status done = success();
    switch (what) {
      case 0:
        done = model_->insertRows(row, rows, static_cast<uint8_t>(second_));
        break;
      case 1:
        done = model_->deleteRows(row, rows);
        break;
      case 2:
        done = model_->insertStitches(stitch, stitches, static_cast<uint8_t>(second_));
        break;
      default:
        done = model_->deleteStitches(stitch, stitches);
        break;
    }
    if (!done) {
      // The message is chosen only by which command failed: inserting stitches gets the width
      // limit, and the rest get the minimum-size message.
      status(what == 2
                 ? QCoreApplication::translate("Editor", "The console knits at most 383 stitches")
                 : QCoreApplication::translate("Editor", "A pattern keeps at least one row and one stitch"));
      return;
    }
    // Row and stitch numbers shift, so the selection is dropped.
    selection_ = {};
    refresh(false);
  }

  void resize() {
    if (!model_) return;
    // The dialog starts at the current size with the top-left anchor.
    ResizeAnswer a{model_->stitches(), model_->rows(), Anchor::topLeft};
    if (!askResize(window_, a)) return;
    const Status done = model_->resize(a.stitches, a.rows, a.anchor, static_cast<uint8_t>(second_));
    // Whether or not the resize worked, the selection is dropped and the pattern is redrawn.
    if (!done) status(QCoreApplication::translate("Editor", "The console knits at most 383 stitches"));
    selection_ = {};
    refresh(false);
  }

  void addColour() {
    if (!model_) return;
    const QColor chosen =
        QColorDialog::getColor(Qt::black, window_, QCoreApplication::translate("Editor", "Add colour"));
    if (!chosen.isValid()) return;
    // An empty optional means the colour table is full. Otherwise the new colour becomes the
    // current one.
    auto index = model_->addColour({uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue())});
    if (!index) {
      status(QCoreApplication::translate("Editor", "A pattern has at most 256 colours"));
      return;
    }
    current_ = *index;
    refresh(false);
  }

  // --- Files ----------------------------------------------------------------------------------------

  QString name() const {
    // Used in the title and the questions: the file name, or a fixed phrase for a pattern without
    // a file.
    return path_.empty() ? QCoreApplication::translate("Editor", "the new pattern")
                         : QString::fromStdString(fileNameOf(path_));
  }

  // A new pattern proposes a translated "pattern.png" in the documents folder. A writable file
  // proposes itself. Any other file proposes the same stem with .png, so "/x/design.jpg" becomes
  // "/x/design.png".
  std::string proposedName() const {
    if (path_.empty())
      return (QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/" +
              QCoreApplication::translate("Editor", "pattern") + ".png")
          .toStdString();
    if (writableExtension(path_)) return path_;
    // A format we do not write: a PNG beside it.
    const std::size_t slash = path_.rfind('/'), dot = path_.rfind('.');
    // A dot counts as the extension only after the last slash, so "/x.d/design" becomes
    // "/x.d/design.png".
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? path_.substr(0, dot)
                                 : path_;
    return stem + ".png";
  }

  std::string chooseFile() {
    const std::string proposed = proposedName();
    std::string chosen;
    if (saveAsChooser) {
      chosen = saveAsChooser(proposed);
    } else {
      chosen = QFileDialog::getSaveFileName(
                   window_, QCoreApplication::translate("Editor", "Save pattern as"),
                   QString::fromStdString(proposed),
                   QCoreApplication::translate("Editor", "PNG pictures (*.png);;BMP pictures (*.bmp)"))
                   .toStdString();
    }
    if (chosen.empty()) return chosen;
    const std::string file = fileNameOf(chosen);
    // Only the file name is searched for a dot, so a dot in a folder name does not count; "scarf"
    // becomes "scarf.png".
    if (file.find('.') == std::string::npos) chosen += ".png";
    // An extension that cannot be written gets a message and an empty result, which callers treat
    // as a cancel.
    if (!writableExtension(chosen)) {
      dlgDoMessage(window_, kMbOk | kMbIconExclamation,
                   QCoreApplication::translate("Editor", "Save pattern").toUtf8().constData(),
                   QCoreApplication::translate("Editor", "Patterns are saved as PNG or BMP files")
                       .toUtf8()
                       .constData());
      return {};
    }
    return chosen;
  }

 public:
  // Ends any open stroke first. The pattern's own path is the target unless this is Save As, the
  // pattern has no file, or its format cannot be written; in those cases a file is chosen. On
  // failure the model stays modified.
  bool save(bool as) {
    if (!model_) return false;
    model_->endStroke();
    std::string target = path_;
    if (as || target.empty() || !writableExtension(target)) target = chooseFile();
    if (target.empty()) return false;
    const Status saved = savePattern(*model_, target);
    if (!saved) {
      dlgDoMessage(window_, kMbOk | kMbIconExclamation,
                   QCoreApplication::translate("Editor", "Save pattern").toUtf8().constData(),
                   QCoreApplication::translate("Editor", "Cannot save %1: %2. The file on disk is as it was.")
                       .arg(QString::fromStdString(fileNameOf(target)),
                            QString::fromStdString(localMessage(errorText(saved.error()))))
                       .toUtf8()
                       .constData());
      return false;
    }
    model_->markSaved();
    if (target != path_) {
      path_ = target;
      // adoptPath_ lets allowsLoad pass and loaded() keep the model when the field loads the new
      // file.
      adoptPath_ = target;
      // The pattern field shows the new file; its load keeps this pattern and its history.
      const int index = field_ ? dlgGetIndexFromHandle(field_) : -1;
      if (index >= 0)
        dlgSetItem(field_, index, target.c_str(), 0);
      else if (app_)
        bagSetString(app_, items::kCurrentPattern, target.c_str());
    }
    status(QCoreApplication::translate("Editor", "Saved %1").arg(name()));
    updateTitle();
    updateActions();
    return true;
  }

  // Asked before the window closes or the pattern goes to the console: false to stop.
  bool mayGoOn(const QString& question) {
    if (!model_ || !model_->modified()) return true;
    const Answer a = askAboutChanges(window_, question.arg(name()));
    return a == Answer::discard || (a == Answer::save && save(false));
  }

 private:
  // Cancelling the question, the dialog or a failed newPattern leaves the current pattern as it
  // was.
  void makeNew() {
    if (!mayGoOn(
            QCoreApplication::translate("Editor", "Save the changes to %1 before a new pattern is made?")))
      return;
    NewPatternAnswer a;
    if (!askNewPattern(window_, a)) return;
    auto made = PatternEditor::newPattern(
        a.stitches, a.rows,
        {uint8_t(a.background.red()), uint8_t(a.background.green()), uint8_t(a.background.blue())});
    if (!made) return;
    model_.emplace(std::move(*made));
    model_->setMirrorDrawing(action("mirrorDrawing")->isChecked());
    path_.clear();
    adoptPath_.clear();
    selection_ = {};
    cursor_.reset();
    // Current is set to 1 even when the new pattern has fewer colours; refresh pulls it back to
    // the last colour.
    current_ = 1;
    second_ = 0;
    // No file: the pattern field is emptied without a load, and the picture stays the editor's.
    ownsPicture_ = true;
    if (field_) {
      // The empty path is refused once by allowsLoad, so emptying the field does not drop the new
      // pattern.
      skipLoad_ = std::string();
      dlgSetItem(field_, dlgGetIndexFromHandle(field_), "", 0);
    }
    // The bag's current pattern picture is cleared, since a new pattern has no picture file.
    if (app_) bagSetItem(app_, items::kCurrentPatternBmp, nullptr, 0);
    // refresh(true) draws the editor's picture and resets the view.
    refresh(true);
  }

  // --- Showing the pattern --------------------------------------------------------------------------

  bool cells() const { return model_->rows() < kCellsBelow && model_->stitches() < kCellsBelow; }

  // Small patterns (see cells) are drawn through a stitch image and drawPatternPicture. Any
  // failure along the way, or a larger pattern, gives one pixel a stitch with row 0 on the bottom
  // line. Repeat tiles the result 3 × 3.
  QImage makePicture() const {
    QImage tile;
    if (cells()) {
      auto sti = model_->toStiImage();
      if (sti) {
        auto bmp = drawPatternPicture({sti->data(), sti->size()});
        if (bmp)
          tile = QImage::fromData(bmp->bytes.get(), static_cast<int>(bmp->size))
                     .convertToFormat(QImage::Format_RGB32);
      }
    }
    if (tile.isNull()) {
      const int w = model_->stitches(), h = model_->rows();
      tile = QImage(w, h, QImage::Format_RGB32);
      std::vector<QRgb> colours;
      for (const EditColour& c : model_->colours()) colours.push_back(colourOf(c).rgb());
      for (int r = 0; r < h; ++r) {
        auto* line = reinterpret_cast<QRgb*>(tile.scanLine(h - 1 - r));
        for (int s = 0; s < w; ++s) line[s] = colours[model_->at(r, s)];
      }
    }
    if (!repeat_) return tile;
    QImage tiled(tile.width() * 3, tile.height() * 3, QImage::Format_RGB32);
    QPainter p(&tiled);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) p.drawImage(x * tile.width(), y * tile.height(), tile);
    return tiled;
  }

  // After every change: the picture (all of it, or the stitches that changed), the numbers, the rules.
  void refresh(bool fresh, bool stroke = false) {
    if (model_) {
      const PatternEditor::Damage damage = model_->takeDamage();
      const int w = model_->stitches(), h = model_->rows(), copies = repeat_ ? 3 : 1;
      // Cell pictures are not one pixel a stitch, so any change to them rebuilds the whole
      // picture.
      if (fresh || !ownsPicture_ || damage.all || cells()) {
        if (fresh || ownsPicture_ || damage.all || !damage.area.empty() || repeat_) {
          // keepView is !fresh, so only a fresh redraw resets the zoom.
          setPictureFieldPattern(frame_, makePicture(), w * copies, h * copies, !fresh);
          ownsPicture_ = true;
        }
      } else if (!damage.area.empty()) {
        const EditRect a = damage.area;
        std::vector<QRgb> colours;
        for (const EditColour& c : model_->colours()) colours.push_back(colourOf(c).rgb());
        for (int ty = 0; ty < copies; ++ty)
          for (int tx = 0; tx < copies; ++tx) {
            // Rows count from the bottom. For h = 40 and a damaged area at row 5 that is 2 rows
            // high, the pixels start at y 33 and cover rows 6 and 5.
            const QRect pixels(tx * w + a.stitch, ty * h + (h - a.row - a.rows), a.stitches, a.rows);
            changePictureFieldStitches(frame_, pixels, [&](QImage& picture) {
              for (int r = a.row; r < a.row + a.rows; ++r) {
                auto* line = reinterpret_cast<QRgb*>(picture.scanLine(ty * h + h - 1 - r));
                for (int s = a.stitch; s < a.stitch + a.stitches; ++s)
                  line[tx * w + s] = colours[model_->at(r, s)];
              }
            });
          }
        // During a stroke the outline waits for the stroke's final refresh.
        if (!stroke) refreshPictureFieldOutline(frame_);
      }
      if (app_) {
        // Set only when they change: each setting has the dialog show its fields again.
        const auto set = [this](const char* item, int value) {
          // Type 0 is taken as a missing item, which is always set.
          if (bagGetType(app_, item) == 0 || bagGetNumeric(app_, item) != value)
            bagSetNumeric(app_, item, value);
        };
        set(items::kNStitches, w);
        set(items::kNRows, h);
        set(items::kMethod, model_->method());
      }
      const std::string rules = colourRuleText(model_->rowsOverLimit());
      if (rules != ruleText_) {
        // When the rule text changes, the status shows the new text. A cleared rule text empties
        // the status only if the status still shows the old rule text, so other messages stay.
        stroke = false;  // the marks beside the ruler change
        if (!rules.empty())
          status(QString::fromStdString(rules));
        else if (app_ && bagGetString(app_, items::kStatus) == ruleText_)
          bagSetItem(app_, items::kStatus, nullptr, 0);
        ruleText_ = rules;
      }
      // After colours are removed, for example by undo, the indices are pulled back inside the
      // table.
      if (current_ >= static_cast<int>(model_->colours().size()))
        current_ = static_cast<int>(model_->colours().size()) - 1;
      if (second_ >= static_cast<int>(model_->colours().size())) second_ = 0;
    } else {
      ruleText_.clear();
    }
    // A stroke redraws only the stitches it changed.
    if (!stroke) view_->update();
    swatches_->update();
    updateTitle();
    updateActions();
  }

  void status(const QString& text) {
    if (app_) bagSetString(app_, items::kStatus, text.toUtf8().constData());
  }

  // A modified pattern adds its name and an asterisk to the window's original title.
  void updateTitle() {
    if (model_ && model_->modified())
      window_->setWindowTitle(QString("%1 — %2*").arg(baseTitle_, name()));
    else
      window_->setWindowTitle(baseTitle_);
  }

  // Without a pattern, every action except new, repeat and mirrorDrawing is off. With one, undo
  // and redo follow the history, and cut, copy and delete need a selection.
  void updateActions() {
    const bool on = model_.has_value();
    const bool sel = on && !selection_.empty();
    for (auto& [name, a] : actions_) {
      if (name == "new" || name == "repeat" || name == "mirrorDrawing") continue;
      a->setEnabled(on);
    }
    if (!on) return;
    action("undo")->setEnabled(model_->canUndo());
    action("redo")->setEnabled(model_->canRedo());
    for (const char* n : {"cut", "copy", "delete"}) action(n)->setEnabled(sel);
  }

  // Selection, the line or rectangle being drawn, the selection being moved, and the rows with too many
  // colours marked beside the row ruler.
  void paintOverlay(QPainter& p) {
    if (!model_) return;
    const int w = model_->stitches(), h = model_->rows();
    const int dx = repeat_ ? w : 0, dy = repeat_ ? h : 0;
    // cell turns a row from the bottom into a field line in the shown copy. area unites the
    // top-left and bottom-right cells of a rectangle.
    const auto cell = [&](int row, int stitch) {
      return pictureFieldCellRect(frame_, stitch + dx, h - 1 - row + dy);
    };
    const auto area = [&](const EditRect& a) {
      return cell(a.row + a.rows - 1, a.stitch).united(cell(a.row, a.stitch + a.stitches - 1));
    };
    // In repeat preview a blue frame marks the middle copy, the one that is edited.
    if (repeat_) {
      p.setPen(QPen(QColor(0, 90, 200), 2));
      p.drawRect(area({0, 0, w, h}));
    }
    for (const RowRuleGroup& g : model_->rowsOverLimit())
      for (uint32_t r : g.rows) {
        // Group rows count from 1, hence the minus one. A 4-pixel red bar left of stitch 0 marks
        // each such row, at least 2 pixels high.
        const QRect c = cell(static_cast<int>(r) - 1, 0);
        p.fillRect(QRect(c.left() - 5, c.top(), 4, std::max(2, c.height())), QColor(220, 0, 0));
      }
    if (dragging_ && (tool_ == EditorTool::line || tool_ == EditorTool::rectangle)) {
      const QColor ink = colourOf(model_->colours()[colourFor(button_)]);
      // The dashed preview is black over light colours and white over dark ones.
      p.setPen(QPen(ink.lightness() > 128 ? Qt::black : Qt::white, 1, Qt::DashLine));
      if (tool_ == EditorTool::line) {
        p.drawLine(cell(from_.first, from_.second).center(), cell(to_.first, to_.second).center());
      } else {
        // The pen's right and bottom lines fall one pixel inside the united cells.
        p.drawRect(area({std::min(from_.second, to_.second), std::min(from_.first, to_.first),
                         std::abs(to_.second - from_.second) + 1, std::abs(to_.first - from_.first) + 1})
                       .adjusted(0, 0, -1, -1));
      }
    }
    if (!selection_.empty()) {
      EditRect shown = selection_;
      // While a move is dragged the outline follows the mouse; the stitches move only at release.
      if (dragging_ && moving_) {
        shown.row += to_.first - from_.first;
        shown.stitch += to_.second - from_.second;
      }
      const QRect r = area(shown).adjusted(0, 0, -1, -1);
      // A white line under a black dashed one stays visible on any colour.
      p.setPen(QPen(Qt::white, 1));
      p.drawRect(r);
      p.setPen(QPen(Qt::black, 1, Qt::DashLine));
      p.drawRect(r);
    }
  }

  DlgCtl* picture_;
  // Set by loaded(); save and makeNew write the pattern field through it.
  DlgCtl* field_ = nullptr;
  QWidget* frame_;
  QWidget* window_ = nullptr;
  QWidget* view_ = nullptr;
  QWidget* strip_ = nullptr;
  QWidget* swatches_ = nullptr;
  QMenu* mergeMenu_ = nullptr;
  // The application's bag; every use checks it for null.
  Bag* app_ = nullptr;
  QString baseTitle_;
  std::map<std::string, QAction*> actions_;

  // Empty when the shown pattern is not edited.
  std::optional<PatternEditor> model_;
  // path_ is the edited pattern's file, empty for a new pattern. adoptPath_ is the file just saved
  // under a new name, whose next load keeps the model.
  std::string path_, adoptPath_;
  // A path whose next load is refused once.
  std::optional<std::string> skipLoad_;
  // ownsPicture_ is true when the field shows the editor's picture rather than the loaded file's.
  // repeat_ follows the repeat preview toggle.
  bool ownsPicture_ = false, repeat_ = false;
  // The rule text last shown, compared in refresh to tell when it changes.
  std::string ruleText_;
  EditorTool tool_ = EditorTool::pointer;
  // Indices into the pattern's colour table; refresh keeps them inside it.
  int current_ = 1, second_ = 0;
  // Counted in stitches from the left and rows from the bottom; empty for no selection.
  EditRect selection_;
  std::optional<std::pair<int, int>> cursor_;  // row, stitch last clicked
  // stroking_ marks a pencil stroke, dragging_ a line, rectangle or selection drag, and moving_ a
  // drag that moves the selection.
  bool stroking_ = false, dragging_ = false, moving_ = false;
  // The button that started the current action; release only answers to it.
  Qt::MouseButton button_ = Qt::LeftButton;
  // Row and stitch where the drag started and where it is now.
  std::pair<int, int> from_, to_;
  EditClip clip_;
  // Cache key of the last clipboard image made or read here.
  qint64 clipImageKey_ = 0;
};

// --- Swatches ----------------------------------------------------------------------------------------

constexpr int kSwatch = 14, kSwatchGap = 2, kPairWidth = 26;

// The second colour is drawn offset down and to the right, behind the current one. Swatches start
// at x 26 and step 16 pixels; drawing stops once one would start past the bar's width. The current
// swatch has a highlight frame.
void SwatchBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const PatternEditor* pattern = editor_->pattern();
  if (!pattern) return;
  const auto& colours = pattern->colours();
  const int y = (height() - kSwatch) / 2;
  // The second colour behind, the current one in front.
  p.setPen(Qt::black);
  p.fillRect(QRect(10, y + 4, 12, 12), colourOf(colours[editor_->second()]));
  p.drawRect(QRect(10, y + 4, 12, 12));
  p.fillRect(QRect(2, y - 2, 12, 12), colourOf(colours[editor_->current()]));
  p.drawRect(QRect(2, y - 2, 12, 12));
  for (int i = 0; i < static_cast<int>(colours.size()); ++i) {
    const QRect r(kPairWidth + i * (kSwatch + kSwatchGap), y, kSwatch, kSwatch);
    if (r.left() > width()) break;
    p.fillRect(r, colourOf(colours[i]));
    p.setPen(i == editor_->current() ? QPen(palette().color(QPalette::Highlight), 2) : QPen(Qt::gray, 1));
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }
}

// With a 16-pixel step, x = 60 gives (60 − 26) / 16 = 2. The 2-pixel gap counts as the swatch to
// its left.
int SwatchBar::swatchAt(QPoint point) const {
  const PatternEditor* pattern = editor_->pattern();
  if (!pattern || point.x() < kPairWidth) return -1;
  const int i = (point.x() - kPairWidth) / (kSwatch + kSwatchGap);
  return i < static_cast<int>(pattern->colours().size()) ? i : -1;
}

void SwatchBar::mousePressEvent(QMouseEvent* e) {
  const int i = swatchAt(e->position().toPoint());
  // Any button but the right one chooses the current colour.
  if (i >= 0) editor_->choose(i, e->button() == Qt::RightButton);
}

void SwatchBar::mouseDoubleClickEvent(QMouseEvent* e) {
  const int i = swatchAt(e->position().toPoint());
  if (i >= 0 && e->button() == Qt::LeftButton) editor_->changeColour(i);
}

// The Editor's QObject parent is the window, so it is searched only among the window's direct
// children.
Editor* editorOf(QWidget* window) {
  return window ? window->findChild<Editor*>("purlgateEditor", Qt::FindDirectChildrenOnly) : nullptr;
}

// Goes from a control to its widget's top-level window.
Editor* editorOfControl(DlgCtl* handle) {
  QWidget* w = dlgCtlWindow(handle);
  return w ? editorOf(w->window()) : nullptr;
}

}  // namespace

// Does nothing without a frame or view, or when the window already has an editor, so each window
// gets at most one. The window owns the new Editor as its QObject parent.
void attachPatternEditor(DlgCtl* picture, QWidget* frame) {
  if (!frame || !pictureFieldView(frame) || editorOf(frame->window())) return;
  new Editor(picture, frame);
}

bool editorAllowsLoad(DlgCtl* field, const std::string& path) {
  Editor* e = editorOfControl(field);
  // Without an editor every load is allowed.
  return !e || e->allowsLoad(field, path);
}

bool editorPatternLoaded(DlgCtl* field, const std::string& path, const uint8_t* image, std::size_t size) {
  Editor* e = editorOfControl(field);
  if (!e) return false;
  if (!image) return e->loaded(field, path, nullptr);
  // The editor keeps a copy; the field goes on with its own.
  StiPtr copy(static_cast<uint8_t*>(std::malloc(size)));
  if (!copy) return e->loaded(field, path, nullptr);
  std::memcpy(copy.get(), image, size);
  const StiImage own(std::move(copy), size);
  return e->loaded(field, path, &own);
}

bool editorHoldsPicture(QWidget* frame) {
  Editor* e = frame ? editorOf(frame->window()) : nullptr;
  return e && e->holdsPicture();
}

int CB_Close(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  // Only the before-act message can ask. kDlgHoldBack stops the close; everything else goes to the
  // default handler.
  if (message == kDlgBeforeAct)
    if (Editor* e = editorOfControl(handle))
      if (!e->mayGoOn(
              QCoreApplication::translate("Editor", "Save the changes to %1 before Purlgate closes?")))
        return kDlgHoldBack;
  return dlgCtlDefProc(handle, message, p1, p2);
}

int CB_Download(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  // The console gets the pattern file: changes not saved would not reach it.
  if (message == kDlgBeforeAct)
    if (Editor* e = editorOfControl(handle))
      if (!e->mayGoOn(
              QCoreApplication::translate("Editor", "Save the changes to %1 before it goes to the console?")))
        return kDlgHoldBack;
  return dlgCtlDefProc(handle, message, p1, p2);
}

// Without an editor the test helpers return empty values: an empty view, a null action, a null
// point.
EditorView editorView(QWidget* window) {
  Editor* e = editorOf(window);
  return e ? e->view() : EditorView{};
}

QAction* editorAction(QWidget* window, const std::string& name) {
  Editor* e = editorOf(window);
  return e ? e->action(name) : nullptr;
}

QPoint editorStitchPoint(QWidget* window, int row, int stitch) {
  Editor* e = editorOf(window);
  return e ? e->stitchPoint(row, stitch) : QPoint();
}

void setSaveAsChooser(std::function<std::string(const std::string& proposed)> chooser) {
  saveAsChooser = std::move(chooser);
}

// Each group lists at most six row numbers, then "and N more". For rows 3 to 10 with 5 colours
// this gives "Rows 3, 4, 5, 6, 7, 8 and 2 more: 5 colours". Groups are joined with "; " and
// followed by the console's per-row limit. No groups give "".
std::string colourRuleText(const std::vector<RowRuleGroup>& groups) {
  QStringList parts;
  constexpr std::size_t kShown = 6;
  for (const RowRuleGroup& g : groups) {
    QStringList rows;
    for (std::size_t i = 0; i < g.rows.size() && i < kShown; ++i) rows << QString::number(g.rows[i]);
    QString list = rows.join(", ");
    if (g.rows.size() > kShown)
      list += QCoreApplication::translate("Editor", " and %1 more").arg(g.rows.size() - kShown);
    parts << (g.rows.size() == 1 ? QCoreApplication::translate("Editor", "Row %1: %2 colours")
                                 : QCoreApplication::translate("Editor", "Rows %1: %2 colours"))
                 .arg(list)
                 .arg(g.colours);
  }
  if (parts.isEmpty()) return {};
  return QCoreApplication::translate("Editor", "%1 — the console knits at most %2")
      .arg(parts.join("; "))
      .arg(kConsoleColoursPerRow)
      .toStdString();
}

}  // namespace purlgate
