// SPDX-License-Identifier: GPL-3.0-or-later
#include "formdeck/engine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "formdeck/definition_texts.h"
#include "formdeck/dialog_run.h"
#include "formdeck/translation.h"
#include "itembag/dialog_places.h"
#include "itembag/item_names.h"
#include "itembag/itembag.h"
#include "platform/ascii_case.h"
#include "platform/messages.h"

// The engine's notes on definitions it cannot follow; the console link's log is for the link alone.
// Debug notes (callbacks not offered by the program) show with QT_LOGGING_RULES="purlgate.formdeck=true".
Q_LOGGING_CATEGORY(lcFormdeck, "purlgate.formdeck", QtWarningMsg)

namespace purlgate {

using formdeck::ConditionTerm;
using formdeck::ControlDef;
using formdeck::ControlKind;
using formdeck::DialogDef;
using formdeck::DialogRun;

namespace {

// Process-wide table of what the program registers: named control callbacks, procedures and script
// procedures, the hooks that answer message boxes and file dialogs in place of showing them and
// that hear of each shown dialog, and the window icon. Every read and write takes the mutex, since
// registrations and lookups may come from different threads.
struct Registry {
  std::mutex mutex;
  std::map<std::string, ControlCallback> callbacks;
  std::map<std::string, Procedure> procedures;
  std::map<std::string, ScriptProc> scripts;
  formdeck::MessageResponder responder;
  formdeck::DialogShownHook shownHook;
  formdeck::FileDialogResponder fileResponder;
  QIcon icon;
};

// A function-local static, made on first use and shared by every caller.
Registry& registry() {
  static Registry r;
  return r;
}

// Skips leading spaces and '=' and stops at the next space: " =OnSave extra" -> "OnSave".
// Registration and lookup both go through it, so "=OnSave" and "OnSave" name the same entry.
std::string bareName(const std::string& callbackText) {
  std::size_t start = 0;
  while (start < callbackText.size() && (callbackText[start] == ' ' || callbackText[start] == '=')) ++start;
  std::size_t end = callbackText.find(' ', start);
  return callbackText.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string lowerCase(const std::string& s) {
  return asciiLower(s);
}

// The text after a leading keyword ("Stack Help" -> "Help"), or nothing when the keyword is not there.
bool afterKeyword(const std::string& text, const std::string& keyword, std::string& rest) {
  // The prefix is compared by ASCII case, so "stack help" matches "Stack ". A keyword followed
  // only by blanks still matches, with an empty rest.
  if (lowerCase(text.substr(0, keyword.size())) != lowerCase(keyword)) return false;
  rest = text.substr(keyword.size());
  const std::size_t first = rest.find_first_not_of(" \t=");
  rest = first == std::string::npos ? std::string() : rest.substr(first);
  while (!rest.empty() && rest.back() == ' ') rest.pop_back();
  return true;
}

// False while there is no application object, so messages sent before one exists take the worker
// path and show nothing.
bool onUiThread() {
  return qApp && QThread::currentThread() == qApp->thread();
}

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

// A dialog of choices: one button per row of its table, whose columns are control properties.
std::shared_ptr<DialogDef> choicesDialog(const DialogDef& source) {
  // Built in dialog units: 96 wide, buttons 80 by 14 at x 8, one every 18 units from y 6, the
  // height 8 + 18 per row. Three rows give height 62; the third button spans y 42 to 56.
  // Identifiers run 1001, 1002, ... in row order. The source must have a choices table, which is
  // dereferenced unchecked.
  auto d = std::make_shared<DialogDef>();
  d->name = source.name;
  d->title = source.title.empty() ? formdeck::choicesTitle(source.name) : source.title;
  const formdeck::TableDef& t = *source.choices;
  d->w = 96;
  d->h = 8 + static_cast<int>(t.rows.size()) * 18;
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    ControlDef c;
    c.id = 1001 + static_cast<int>(r);
    c.kind = ControlKind::button;
    c.x = 8;
    c.y = 6 + static_cast<int>(r) * 18;
    c.w = 80;
    c.h = 14;
    for (std::size_t f = 0; f < t.columns.size() && f < t.rows[r].size(); ++f) {
      // An empty cell sets no property, so the control reads it as absent rather than as an empty
      // value.
      if (t.rows[r][f].empty()) continue;
      c.properties[t.columns[f]] = t.rows[r][f];
    }
    // The first of Short, Medium and Long that is not empty becomes the button's text; the text is
    // never overwritten once set.
    for (const char* length : {"Short", "Medium", "Long"})
      if (c.text.empty()) c.text = c.property(length);
    d->controls.push_back(c);
  }
  return d;
}

}  // namespace

// The name is bared first; registering the same bare name again replaces the earlier callback.
void dlgRegisterCallback(const char* name, ControlCallback callback) {
  std::lock_guard<std::mutex> lock(registry().mutex);
  registry().callbacks[bareName(name)] = callback;
}

void dlgRegisterProcedure(const char* name, Procedure procedure) {
  std::lock_guard<std::mutex> lock(registry().mutex);
  registry().procedures[bareName(name)] = procedure;
}

// Null when nothing is registered under the bare name; build then only notes it at debug level.
static ControlCallback findCallback(const std::string& callbackText) {
  std::lock_guard<std::mutex> lock(registry().mutex);
  auto it = registry().callbacks.find(bareName(callbackText));
  return it == registry().callbacks.end() ? nullptr : it->second;
}

namespace formdeck {

// True when more than half the place's area lies on the union of the screens; the region merges
// overlapping screens so shared pixels count once. An 800 by 600 place with 300 pixels past the
// right edge of a single screen shows 500 by 600 = 300000, and 2 * 300000 > 480000, so it counts.
// Areas are 64-bit so large rectangles cannot overflow.
bool mostlyOnScreens(const QRect& place, const std::vector<QRect>& screens) {
  if (place.isEmpty()) return false;
  QRegion visible;
  for (const QRect& screen : screens) visible += screen.intersected(place);
  qint64 area = 0;
  for (const QRect& part : visible) area += static_cast<qint64>(part.width()) * part.height();
  return 2 * area > static_cast<qint64>(place.width()) * place.height();
}

// Installs the new responder and answers the one it replaced, so a caller can put the previous one
// back afterwards.
MessageResponder setMessageResponder(MessageResponder responder) {
  std::lock_guard<std::mutex> lock(registry().mutex);
  std::swap(registry().responder, responder);
  return responder;
}

DialogShownHook setDialogShownHook(DialogShownHook hook) {
  std::lock_guard<std::mutex> lock(registry().mutex);
  std::swap(registry().shownHook, hook);
  return hook;
}

FileDialogResponder setFileDialogResponder(FileDialogResponder responder) {
  std::lock_guard<std::mutex> lock(registry().mutex);
  std::swap(registry().fileResponder, responder);
  return responder;
}

// A yes/no or OK/cancel question from the core gets those buttons with the question icon; any
// other message is shown with only the exclamation icon and the buttons the style's low bits give.
void routeCoreMessages() {
  setMessageHook([](const std::string& caption, const std::string& text, MessageButtons buttons) {
    unsigned style = kMbIconExclamation;
    if (buttons == MessageButtons::yesNo) style = kMbYesNo | kMbIconQuestion;
    if (buttons == MessageButtons::okCancel) style = kMbOkCancel | kMbIconQuestion;
    return dlgDoMessage(nullptr, style, caption.c_str(), text.c_str());
  });
}

// ---------------------------------------------------------------------------------------------------
// DialogRun

DialogRun::DialogRun(std::shared_ptr<const DialogDef> def, QWidget* parent, Bag* stage, Bag* app)
    : QDialog(parent), def_(std::move(def)), stage_(stage), app_(app) {
  // The title is translated in the dialog's own context, under its name.
  setWindowTitle(formdeck::definitionText(def_->name, def_->title));
  setObjectName(qs(def_->name));
  {
    std::lock_guard<std::mutex> lock(registry().mutex);
    if (!registry().icon.isNull()) setWindowIcon(registry().icon);
  }
  // Dialog units: a quarter of the average character width across, an eighth of the line height down.
  const QFontMetrics fm(font());
  // Worked example: the 52 letters measuring 364 pixels give 364 / 26 = 14, then (14 + 1) / 2 = 7
  // pixels of average width, so 96 dialog units become 96 * 7 / 4 = 168 pixels; a line height of
  // 16 makes 14 units down 28 pixels.
  const QString alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  baseX_ = std::max(1, (fm.horizontalAdvance(alphabet) / 26 + 1) / 2);
  baseY_ = std::max(1, fm.height());
  // The control list and widgets must exist before run or any engine call reads them.
  build();
}

DialogRun::~DialogRun() {
  // The watch goes first so no follow is queued for a dialog being destroyed; each control then
  // hears kDlgDestroyed while its widget is still alive, since the QDialog base deletes its
  // children only after this body.
  stopWatching();
  for (auto& c : ctls_) send(*c, kDlgDestroyed);
}

// Linear search in definition order; the first control with the identifier wins.
DlgCtl* DialogRun::controlById(int id) {
  for (auto& c : ctls_)
    if (c->def->id == id) return c.get();
  return nullptr;
}

// Compared by ASCII case; a control without a tag never matches, whatever tag is asked for. -1
// when none does.
int DialogRun::indexOfTag(const std::string& tag) const {
  for (const auto& c : ctls_)
    if (!c->tag.empty() && lowerCase(c->tag) == lowerCase(tag)) return c->index;
  return -1;
}

void DialogRun::build() {
  // Integer arithmetic truncates, so a unit that is less than a whole pixel rounds down.
  auto px = [this](int du) { return du * baseX_ / 4; };
  auto py = [this](int du) { return du * baseY_ / 8; };
  int top = 0;
  if (!def_->menu.empty()) {
    // A menu name that cannot be found leaves the dialog without a menu bar and with the body at
    // the top.
    if (auto menu = findMenu(def_->menu)) {
      menuBar_ = new QMenuBar(this);
      for (const MenuPopup& popup : menu->popups) {
        QMenu* m = menuBar_->addMenu(formdeck::definitionText(menu->name, popup.title));
        for (const MenuEntry& e : popup.entries) {
          if (e.separator) {
            m->addSeparator();
            continue;
          }
          // A list entry's submenu is refilled each time it is about to show, and once now so it
          // starts enabled or disabled by whether the list item has lines. The entry is captured
          // by value, as fillListMenu keeps only a reference.
          if (!e.listItem.empty()) {
            QMenu* sub = m->addMenu(formdeck::definitionText(menu->name, e.text));
            connect(sub, &QMenu::aboutToShow, this, [this, sub, e] { fillListMenu(sub, e); });
            fillListMenu(sub, e);
            continue;
          }
          QAction* a = m->addAction(formdeck::definitionText(menu->name, e.text));
          a->setData(e.id);
          // A key written as "Ctrl+O" after the tab is the entry's shortcut too.
          const std::size_t tab = e.text.find('\t');
          // Only a text after the tab that contains '+' is read as keys, so "Open\tF3" gets no
          // shortcut. The action is also added to the dialog itself, with window context, so the
          // key works within this dialog.
          if (tab != std::string::npos && e.text.find('+', tab) != std::string::npos) {
            const QKeySequence keys(qs(e.text.substr(tab + 1)));
            if (!keys.isEmpty()) {
              a->setShortcut(keys);
              a->setShortcutContext(Qt::WindowShortcut);
              addAction(a);
            }
          }
          connect(a, &QAction::triggered, this, [this, id = e.id] { activateId(id); });
        }
      }
      // The menu bar's own height pushes the body down; layoutControls keeps it through
      // menuHeight_.
      top = menuBar_->sizeHint().height();
      menuBar_->setGeometry(0, 0, px(def_->w), top);
    }
  }
  menuHeight_ = top;
  body_ = new QWidget(this);
  body_->setGeometry(0, top, px(def_->w), py(def_->h));
  designedSize_ = QSize(px(def_->w), top + py(def_->h));
  // A resizable dialog starts at the designed size and cannot shrink below it; any other is fixed
  // at that size.
  if (def_->resizable) {
    setMinimumSize(designedSize_);
    resize(designedSize_);
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  } else {
    setFixedSize(designedSize_);
  }

  // Every DlgCtl is made before any widget. Each def points into the shared definition's control
  // vector, which stays unchanged for the dialog's life because the definition is const.
  for (std::size_t i = 0; i < def_->controls.size(); ++i) {
    auto c = std::make_unique<DlgCtl>();
    c->dialog = this;
    c->index = static_cast<int>(i);
    c->def = &def_->controls[i];
    c->tag = c->def->property("Tag");
    c->condition = parseCondition(c->def->property("Condition"));
    const std::string callbackText = c->def->property("Callback");
    if (!callbackText.empty()) {
      c->callback = findCallback(callbackText);
      if (!c->callback)
        qCDebug(lcFormdeck, "dialog %s: no callback %s", def_->name.c_str(), bareName(callbackText).c_str());
    }
    ctls_.push_back(std::move(c));
  }
  QWidget* previous = nullptr;
  for (auto& c : ctls_) {
    const ControlDef& d = *c->def;
    c->widget = makeWidget(*c);
    if (d.large) {
      QFont f = c->widget->font();
      f.setPointSizeF(f.pointSizeF() * 1.3);
      f.setBold(true);
      c->widget->setFont(f);
    }
    // Sides of at least 2 pixels keep a control of zero size in the definition present on screen.
    c->designed = QRect(px(d.x), py(d.y), std::max(px(d.w), 2), std::max(py(d.h), 2));
    c->widget->setGeometry(c->designed);
    const std::string tip = d.property("HelpString");
    if (!tip.empty()) c->widget->setToolTip(formdeck::definitionText(def_->name, tip));
    if (d.id != -1) c->widget->setObjectName(QString::number(d.id));
    if (d.hidden || d.property("Accessibility") == "_a_invisible") c->widget->hide();
    // A group box is lowered so the controls placed on it draw above it.
    if (d.kind == ControlKind::groupBox) c->widget->lower();
    // Tab order follows the definition's order among widgets that take focus; read-only fields,
    // which only take click focus, stay in it.
    if (c->widget->focusPolicy() != Qt::NoFocus) {
      if (previous) setTabOrder(previous, c->widget);
      previous = c->widget;
    }
    // The menu action carrying this control's positive identifier becomes its menuAction, so
    // updateEnabled enables and disables both together; with several, the last found wins.
    if (menuBar_)
      for (QAction* a : menuBar_->findChildren<QAction*>())
        if (a->data().isValid() && a->data().toInt() == d.id && d.id > 0) c->menuAction = a;
  }
  // Labels name the fields they stand before.
  for (auto& c : ctls_) {
    const std::string label = c->def->property("Label");
    // Lists are skipped because their Label names the heading that fillList fills; "0" means no
    // label.
    if (label.empty() || label == "0" || c->def->kind == ControlKind::list) continue;
    DlgCtl* l = controlById(std::atoi(label.c_str()));
    if (l)
      if (auto* ql = qobject_cast<QLabel*>(l->widget)) {
        ql->setBuddy(c->widget);
        // The accessible name is the label's text as built; later changes to the label do not
        // follow.
        c->widget->setAccessibleName(ql->text());
      }
  }
  // What a screen reader says of a control: its help text describes it, and names it when the control
  // shows no words of its own (a list, a status line, a picture).
  for (auto& c : ctls_) {
    const std::string tip = c->def->property("HelpString");
    if (tip.empty()) continue;
    const QString help = formdeck::definitionText(def_->name, tip);
    c->widget->setAccessibleDescription(help);
    // A button of an icon or of "..." says what it does.
    QString words;
    if (auto* b = qobject_cast<QAbstractButton*>(c->widget)) words = b->text();
    if (auto* l = qobject_cast<QLabel*>(c->widget)) words = l->text();
    const bool hasWords =
        std::any_of(words.begin(), words.end(), [](QChar ch) { return ch.isLetterOrNumber(); });
    // A name from the help text is given only when no label named the control and its own text has
    // no letter or digit, as with a "..." button or an icon.
    if (c->widget->accessibleName().isEmpty() && !hasWords) c->widget->setAccessibleName(help);
  }
  // Sent only when every widget exists, so a callback may reach any control of the dialog.
  for (auto& c : ctls_) send(*c, kDlgCreated);
}

QWidget* DialogRun::makeWidget(DlgCtl& c) {
  const ControlDef& d = *c.def;
  // Read-only by the definition's flag or by a ReadOnly property of exactly "1".
  const bool readOnly = d.readOnly || d.property("ReadOnly") == "1";
  switch (d.kind) {
    case ControlKind::button:
    case ControlKind::defaultButton: {
      auto* b = new QPushButton(formdeck::definitionText(def_->name, d.text), body_);
      // With auto-default off, Enter presses only the dialog's default button: the one whose
      // identifier equals a non-zero defaultId; the defaultButton kind alone does not make it
      // default.
      b->setAutoDefault(false);
      b->setDefault(d.id == def_->defaultId && def_->defaultId != 0);
      // The control is captured by reference; it lives behind a unique_ptr, so its address does
      // not move as ctls_ grows.
      connect(b, &QPushButton::clicked, this, [this, &c] { activate(c); });
      return b;
    }
    case ControlKind::field: {
      auto* e = new QLineEdit(body_);
      e->setReadOnly(readOnly);
      // A field that only shows is skipped by Tab; a click still selects its text for copying.
      if (readOnly) e->setFocusPolicy(Qt::ClickFocus);
      if (d.rightAligned) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // textEdited comes only from the user's typing, not from setText, so showValue writing the
      // field does not lead back into typed.
      connect(e, &QLineEdit::textEdited, this, [this, &c] { typed(c); });
      return e;
    }
    case ControlKind::multiLineField: {
      auto* e = new QPlainTextEdit(body_);
      e->setReadOnly(readOnly);
      e->setVerticalScrollBarPolicy(d.verticalScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
      // textChanged also fires on setPlainText, which is why showValue blocks this widget's
      // signals while it writes.
      if (!readOnly) connect(e, &QPlainTextEdit::textChanged, this, [this, &c] { typed(c); });
      return e;
    }
    case ControlKind::list: {
      auto* l = new QListWidget(body_);
      // A fixed-pitch font lines up the columns that RowFormat and the joined fields lay out with
      // spaces.
      l->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
      // A read-only list selects nothing; picked also ignores its clicks.
      if (d.property("Accessibility") == "_a_readonly") l->setSelectionMode(QAbstractItemView::NoSelection);
      connect(l, &QListWidget::itemClicked, this,
              [this, &c, l](QListWidgetItem* item) { picked(c, l->row(item)); });
      return l;
    }
    case ControlKind::heading: {
      auto* h = new QLabel(body_);
      h->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
      return h;
    }
    case ControlKind::sunkenFrame: {
      auto* f = new QLabel(body_);
      f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      f->setAlignment(Qt::AlignCenter);
      return f;
    }
    case ControlKind::sunkenLine: {
      auto* f = new QFrame(body_);
      f->setFrameStyle(QFrame::HLine | QFrame::Sunken);
      return f;
    }
    case ControlKind::groupBox:
      return new QGroupBox(formdeck::definitionText(def_->name, d.text), body_);
    case ControlKind::checkBox: {
      auto* b = new QCheckBox(formdeck::definitionText(def_->name, d.text), body_);
      // clicked comes only from the user, not from setChecked in showValue.
      connect(b, &QCheckBox::clicked, this, [this, &c] { typed(c); });
      return b;
    }
    case ControlKind::icon: {
      auto* l = new QLabel(body_);
      // The control's text names a PNG in the resources; a name that is not there gives an empty
      // picture.
      QIcon icon(":/formdeck/icons/" + qs(d.text) + ".png");
      l->setPixmap(icon.pixmap(32, 32));
      return l;
    }
    case ControlKind::fixedText:
    default: {
      // A Text property wins over the control's text, as definitionTexts also collects it.
      const std::string text = d.property("Text").empty() ? d.text : d.property("Text");
      auto* l = new QLabel(formdeck::definitionText(def_->name, text), body_);
      l->setWordWrap(true);
      l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return l;
    }
  }
}

// Change detection: a table item becomes a marker followed by every field, each after a unit
// separator, so any cell change, added row or removed row changes the string; other items give
// their string value. No item name or no bag gives empty. The table handed out by the bag is
// destroyed here after reading.
std::string DialogRun::fingerprint(const std::string& item) const {
  if (item.empty() || !app_) return std::string();
  if (bagGetType(app_, item.c_str()) == kBagTable) {
    std::string joined = "\x01table";
    if (Table* t = bagGetTable(app_, item.c_str())) {
      for (int r = 0; r < tableRowCount(t); ++r)
        for (int f = 0; f < tableFieldCount(t); ++f) {
          joined += '\x1f';
          joined += tableGetField(t, r, f);
        }
      tableDestroy(t);
    }
    return joined;
  }
  return bagGetString(app_, item.c_str());
}

// Whether a condition's item counts as set: a non-empty text, a non-zero number, non-empty bytes,
// or a table with at least one row. An item that is absent, or of any other type, does not.
bool DialogRun::itemHoldsValue(const std::string& item) const {
  if (!app_) return false;
  switch (bagGetType(app_, item.c_str())) {
    case kBagText:
      return !bagGetString(app_, item.c_str()).empty();
    case kBagNumber:
      return bagGetNumeric(app_, item.c_str()) != 0;
    case kBagBytes:
      return !bagGetItem(app_, item.c_str()).empty();
    case 4: {
      Table* t = bagGetTable(app_, item.c_str());
      const bool rows = t && tableRowCount(t) > 0;
      if (t) tableDestroy(t);
      return rows;
    }
    default:
      return false;
  }
}

// The list's table comes from the item under its tag when that is a table; otherwise from its Text
// property: "resource NAME" copies a definition table, and "Simple Head a b c" makes one column
// "Head" with the rows "a", "b", "c", runs of spaces giving no empty words.
void DialogRun::fillList(DlgCtl& c) {
  const ControlDef& d = *c.def;
  c.columns.clear();
  c.rows.clear();
  Table* t = (!c.tag.empty() && app_ && bagGetType(app_, c.tag.c_str()) == kBagTable)
                 ? bagGetTable(app_, c.tag.c_str())
                 : nullptr;
  if (t) {
    for (int f = 0; f < tableFieldCount(t); ++f) c.columns.push_back(tableFieldName(t, f));
    for (int r = 0; r < tableRowCount(t); ++r) {
      std::vector<std::string> row;
      for (int f = 0; f < tableFieldCount(t); ++f) row.push_back(tableGetField(t, r, f));
      c.rows.push_back(row);
    }
    tableDestroy(t);
  } else {
    const std::string source = d.property("Text");
    std::string rest;
    if (afterKeyword(source, "resource ", rest)) {
      if (auto table = findTable(rest)) {
        c.columns = table->columns;
        c.rows = table->rows;
      } else {
        qCWarning(lcFormdeck, "dialog %s: no table %s", def_->name.c_str(), rest.c_str());
      }
    } else if (afterKeyword(source, "Simple ", rest)) {
      std::vector<std::string> words;
      std::size_t i = 0;
      while (i < rest.size()) {
        std::size_t j = rest.find(' ', i);
        if (j == std::string::npos) j = rest.size();
        if (j > i) words.push_back(rest.substr(i, j - i));
        i = j + 1;
      }
      if (!words.empty()) {
        c.columns = {words[0]};
        for (std::size_t w = 1; w < words.size(); ++w) c.rows.push_back({words[w]});
      }
    }
    // The dialog's own tables become items under their tags, so that conditions and callbacks see them.
    if (!c.tag.empty() && app_ && !c.columns.empty() && bagGetType(app_, c.tag.c_str()) == 0) {
      // Each row goes in as its fields, each ended by a NUL byte: ("a", "b") becomes "a\0b\0",
      // four bytes. The header row is written through kTableFieldRow.
      Table* nt = tableCreate(static_cast<int>(c.columns.size()), 0);
      for (std::size_t f = 0; f < c.columns.size(); ++f)
        tableSetField(nt, kTableFieldRow, static_cast<int>(f), c.columns[f].c_str());
      for (const auto& row : c.rows) {
        std::string record;
        for (const auto& field : row) record += field + '\0';
        tableSetRow(nt, kTableAppend, record.data(), static_cast<int>(record.size()));
      }
      bagSetTable(app_, c.tag.c_str(), nt);
      tableDestroy(nt);
    }
  }
  // A list of a table of the definitions (also once that table is an item under the list's tag) shows its
  // headings, and the fields of the columns the table names, in the user's language.
  std::vector<std::vector<std::string>> shownRows = c.rows;
  std::vector<std::string> shownColumns = c.columns;
  std::string resource;
  if (afterKeyword(d.property("Text"), "resource ", resource))
    if (auto table = findTable(resource)) {
      for (std::string& column : shownColumns)
        column = formdeck::definitionText(table->name, column).toStdString();
      for (auto& row : shownRows)
        for (std::size_t f = 0; f < row.size() && f < c.columns.size(); ++f)
          if (std::count(table->translated.begin(), table->translated.end(), c.columns[f]))
            row[f] = formdeck::definitionText(table->name, row[f]).toStdString();
    }
  const std::string rowFormat = d.property("RowFormat");
  std::vector<std::pair<std::string, int>> lines;
  for (std::size_t r = 0; r < shownRows.size(); ++r) {
    std::string line;
    if (!rowFormat.empty()) {
      line = formatRow(rowFormat, shownRows[r]);
    } else {
      // Fields are joined with one space each; a line of only blanks becomes empty, since npos + 1
      // wraps to 0 and the whole line is erased.
      for (std::size_t f = 0; f < shownRows[r].size(); ++f) line += (f ? " " : "") + shownRows[r][f];
      // Empty fields at the end (a note most rows lack) leave no blanks behind.
      line.erase(line.find_last_not_of(' ') + 1);
    }
    lines.push_back({line, static_cast<int>(r)});
  }
  // Sorting pairs orders by text and then by row, so equal lines keep table order and each line
  // still knows its row: with rows "b", "a", rowOfLine becomes 1, 0.
  if (d.sorted) std::stable_sort(lines.begin(), lines.end());
  auto* l = static_cast<QListWidget*>(c.widget);
  // Signals are blocked while the list is cleared and refilled, so nothing reacts to the rebuild.
  const QSignalBlocker block(l);
  l->clear();
  c.rowOfLine.clear();
  for (const auto& [line, row] : lines) {
    l->addItem(qs(line));
    c.rowOfLine.push_back(row);
  }
  // The heading line above the list.
  const std::string label = d.property("Label");
  // The list's Label names the label that shows its heading; the heading uses HeaderFormat, or
  // else RowFormat so it lines up with the rows, and also becomes the list's accessible name.
  if (DlgCtl* h = label.empty() ? nullptr : controlById(std::atoi(label.c_str()))) {
    std::string format = d.property("HeaderFormat");
    if (format.empty()) format = rowFormat;
    std::string heading;
    if (!format.empty()) {
      heading = formatRow(format, shownColumns);
    } else {
      for (std::size_t f = 0; f < shownColumns.size(); ++f) heading += (f ? " " : "") + shownColumns[f];
    }
    if (auto* ql = qobject_cast<QLabel*>(h->widget)) ql->setText(qs(heading));
    l->setAccessibleName(qs(heading));
  }
}

// Selects the first display line whose row holds the LinkItem's value in the named Column; a
// column not among the list's columns means the first one. An empty value or no match leaves
// nothing selected. Signals stay blocked so the selection is not taken for a change.
void DialogRun::selectLinked(DlgCtl& c) {
  const std::string link = c.def->property("LinkItem");
  if (link.empty() || !app_) return;
  std::string column = c.def->property("Column");
  const std::string value = bagGetString(app_, link.c_str());
  auto col = std::find(c.columns.begin(), c.columns.end(), column);
  const std::size_t f = col == c.columns.end() ? 0 : static_cast<std::size_t>(col - c.columns.begin());
  auto* l = static_cast<QListWidget*>(c.widget);
  const QSignalBlocker block(l);
  for (std::size_t line = 0; line < c.rowOfLine.size(); ++line) {
    const auto& row = c.rows[c.rowOfLine[line]];
    if (f < row.size() && row[f] == value && !value.empty()) {
      l->setCurrentRow(static_cast<int>(line));
      return;
    }
  }
  l->setCurrentRow(-1);
  l->clearSelection();
}

void DialogRun::showValue(DlgCtl& c) {
  const ControlDef& d = *c.def;
  // Every control reads its item as a string; no tag or no bag shows an empty value.
  const std::string value = (c.tag.empty() || !app_) ? std::string() : bagGetString(app_, c.tag.c_str());
  if (auto* e = qobject_cast<QLineEdit*>(c.widget)) {
    // The status line shows the program's messages in the user's language.
    e->setText(qs(lowerCase(c.tag) == "_status" ? formdeck::localText(value) : value));
    // A right-aligned field shows the end of a long text (the file name of a path).
    e->setCursorPosition(d.rightAligned ? e->text().size() : 0);
    // Showing a value clears the red mark that a refused entry left.
    c.typedValid = true;
    e->setStyleSheet(QString());
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(c.widget)) {
    const QSignalBlocker block(p);
    p->setPlainText(qs(value));
  } else if (auto* b = qobject_cast<QCheckBox*>(c.widget)) {
    // Checked only when the item equals the On property and is not empty, so an empty On never
    // checks the box.
    b->setChecked(value == d.property("On") && !value.empty());
  } else if (qobject_cast<QListWidget*>(c.widget)) {
    fillList(c);
    selectLinked(c);
  } else if (d.kind == ControlKind::fixedText) {
    // Only fixed texts follow their item; the value is shown as it is, untranslated. Headings,
    // frames and icons keep what they have.
    static_cast<QLabel*>(c.widget)->setText(qs(value));
  }
}

// Each tagged control whose fingerprint changed hears kDlgChanged before its new value is shown,
// then kDlgChangedShown with the value's text as the last argument; the pointer is valid only
// during that call. Linked lists are reselected even when their own item did not change, since
// LinkItem names another item, and conditions are checked last.
void DialogRun::follow() {
  bool changed = false;
  for (auto& c : ctls_) {
    // A plain frame shows nothing; one with a procedure (a picture) follows its item like a field.
    if (c->tag.empty() || (c->def->kind == ControlKind::sunkenFrame && !c->callback)) continue;
    const std::string now = fingerprint(c->tag);
    if (now == c->shown) continue;
    changed = true;
    send(*c, kDlgChanged);
    c->shown = now;
    showValue(*c);
    const std::string value = app_ ? bagGetString(app_, c->tag.c_str()) : std::string();
    send(*c, kDlgChangedShown, 0, reinterpret_cast<intptr_t>(value.c_str()));
  }
  for (auto& c : ctls_)
    if (qobject_cast<QListWidget*>(c->widget) && !c->def->property("LinkItem").empty()) selectLinked(*c);
  (void)changed;
  updateEnabled();
}

// Each control's condition is checked against the items as they are now; a widget or menu action
// is touched only when its state differs.
void DialogRun::updateEnabled() {
  for (auto& c : ctls_) {
    const bool on =
        conditionHolds(c->condition, [this](const std::string& item) { return itemHoldsValue(item); });
    if (c->widget->isEnabled() != on) c->widget->setEnabled(on);
    if (c->menuAction && c->menuAction->isEnabled() != on) c->menuAction->setEnabled(on);
  }
}

// A control with a callback hears every message through it; one without gets the engine's default
// answers.
int DialogRun::send(DlgCtl& c, int message, intptr_t p1, intptr_t p2) {
  if (c.callback) return c.callback(&c, message, p1, p2);
  return dlgCtlDefProc(&c, message, p1, p2);
}

// With a tag, the item is written and its fingerprint recorded before showing, so the next follow
// sees no change and sends no kDlgChanged for it. Without a tag, only the widget's text changes
// and no item is written; a check box without a tag gets a new caption.
void DialogRun::setItemText(DlgCtl& c, const std::string& text) {
  if (!c.tag.empty() && app_) {
    bagSetString(app_, c.tag.c_str(), text.c_str());
    c.shown = fingerprint(c.tag);
    showValue(c);
    // Shown again even when unchanged: the control's procedure hears of it as of every value shown.
    if (c.callback) send(c, kDlgChangedShown, 0, reinterpret_cast<intptr_t>(text.c_str()));
  } else if (auto* e = qobject_cast<QLineEdit*>(c.widget)) {
    e->setText(qs(text));
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(c.widget)) {
    p->setPlainText(qs(text));
  } else if (auto* l = qobject_cast<QLabel*>(c.widget)) {
    l->setText(qs(text));
  } else if (auto* b = qobject_cast<QAbstractButton*>(c.widget)) {
    b->setText(qs(text));
  }
  updateEnabled();
}

// A list gives its current line as displayed, formatted and translated, not the fields of its row.
std::string DialogRun::controlText(const DlgCtl& c) const {
  if (auto* e = qobject_cast<QLineEdit*>(c.widget)) return e->text().toStdString();
  if (auto* p = qobject_cast<QPlainTextEdit*>(c.widget)) return p->toPlainText().toStdString();
  if (auto* l = qobject_cast<QLabel*>(c.widget)) return l->text().toStdString();
  if (auto* b = qobject_cast<QAbstractButton*>(c.widget)) return b->text().toStdString();
  if (auto* l = qobject_cast<QListWidget*>(c.widget))
    return l->currentItem() ? l->currentItem()->text().toStdString() : std::string();
  return std::string();
}

// A check box stores its On or Off property, unvalidated. Other controls are validated through
// send, only the low byte compared with kDlgRefused; an accepted text is stored, a refused one
// removes the item. The fingerprint is recorded first so follow does not report this control
// again; it hears kDlgChanged and kDlgChangedShown here without the value.
void DialogRun::typed(DlgCtl& c) {
  if (auto* b = qobject_cast<QCheckBox*>(c.widget)) {
    if (!c.tag.empty() && app_) {
      const std::string value = c.def->property(b->isChecked() ? "On" : "Off");
      bagSetString(app_, c.tag.c_str(), value.c_str());
    }
  } else {
    const int verdict = send(c, kDlgValidate);
    c.typedValid = (verdict & 0xFF) != kDlgRefused;
    if (auto* e = qobject_cast<QLineEdit*>(c.widget))
      e->setStyleSheet(c.typedValid ? QString() : QString("QLineEdit { color: #b00000; }"));
    if (!c.tag.empty() && app_) {
      // A refused value takes the item away, so that conditions that need it hold the buttons back.
      if (c.typedValid)
        bagSetString(app_, c.tag.c_str(), controlText(c).c_str());
      else
        bagSetItem(app_, c.tag.c_str(), nullptr, 0);
    }
  }
  if (!c.tag.empty()) c.shown = fingerprint(c.tag);
  send(c, kDlgChanged);
  send(c, kDlgChangedShown);
  follow();  // lists tied to the item, and conditions
}

void DialogRun::picked(DlgCtl& c, int line) {
  // A line out of range, or no bag, is ignored.
  if (line < 0 || line >= static_cast<int>(c.rowOfLine.size()) || !app_) return;
  if (c.def->property("Accessibility") == "_a_readonly") return;
  const int row = c.rowOfLine[line];
  // Each field of the chosen row becomes a text item named after its column.
  for (std::size_t f = 0; f < c.columns.size() && f < c.rows[row].size(); ++f)
    bagSetString(app_, c.columns[f].c_str(), c.rows[row][f].c_str());
  const std::string index = c.def->property("IndexItem");
  // The index item gets the table row, not the display line: in a sorted list showing row 2 first,
  // clicking the top line stores 2. "none", in any case, stores nothing.
  if (!index.empty() && lowerCase(index) != "none") bagSetNumeric(app_, index.c_str(), row);
  follow();
}

// An identifier with no control, other than the cancel one, does nothing.
void DialogRun::activateId(int id) {
  if (DlgCtl* c = controlById(id)) {
    activate(*c);
  } else if (id == kIdCancel) {
    finish(kIdCancel);
  }
}

void DialogRun::reject() {
  // Escape and the window's close box act as the cancel identifier.
  if (finished_) return;
  activateId(kIdCancel);
}

void DialogRun::activate(DlgCtl& c) {
  if (finished_ || !c.widget->isEnabled()) return;
  // A callback may close or destroy the dialog, so after each one the guarded pointer and
  // finished_ are checked before going on.
  QPointer<DialogRun> self(this);
  // Only the low byte of the kDlgBeforeAct answer is compared with kDlgHoldBack; a held-back press
  // does nothing further.
  if ((send(c, kDlgBeforeAct) & 0xFF) == kDlgHoldBack) return;
  if (!self || finished_) return;
  const bool handled = send(c, kDlgActivated) == kDlgHandled;
  if (!self || finished_) return;
  const std::string action = c.def->property("Action");
  std::string rest;
  // Read before the action runs and whether or not the callback handled the press, so a Stack
  // action always leaves this dialog open.
  const bool stacks = afterKeyword(action, "Stack ", rest);
  if (!handled && !action.empty()) runAction(c, action);
  if (!self || finished_) return;
  const std::string progress = c.def->property("Progress");
  // A dialog stacked over this one leaves this one open, whatever the control's Progress says.
  if (stacks) return;
  // "Move NAME" closes with the control's identifier and leaves NAME in moveTo, which dlgDoDialog
  // opens next. "return", in any case, closes; an empty Progress closes only for the OK and cancel
  // identifiers.
  if (afterKeyword(progress, "Move ", rest) && !rest.empty()) {
    moveTo_ = rest;
    finish(c.def->id);
  } else if (lowerCase(progress) == "return" ||
             (progress.empty() && (c.def->id == kIdOk || c.def->id == kIdCancel))) {
    finish(c.def->id);
  }
}

void DialogRun::runAction(DlgCtl& c, const std::string& action) {
  (void)c;
  std::string rest;
  // A Stack action runs the named dialog modally over this one with the same bags; Call runs a
  // registered procedure by name. The keywords match in any case.
  if (afterKeyword(action, "Stack ", rest)) {
    dlgDoDialog(this, rest.c_str(), stage_, app_);
  } else if (afterKeyword(action, "Call ", rest)) {
    dlgDoProcedure(this, rest.c_str(), stage_, app_);
  } else if (afterKeyword(action, "Message?", rest)) {
    // The message is titled with the dialog's title, both translated in the dialog's context
    // before dlgDoMessage localises them again.
    dlgDoMessage(this, kMbOk | kMbIconInformation,
                 formdeck::definitionText(def_->name, def_->title).toStdString().c_str(),
                 formdeck::definitionText(def_->name, rest).toStdString().c_str());
  } else {
    qCWarning(lcFormdeck, "dialog %s: unknown action %s", def_->name.c_str(), action.c_str());
  }
}

void DialogRun::finish(int code) {
  // Runs once: watching stops before the dialog closes so no follow arrives afterwards, and the
  // place is saved while the window is still visible, which savePosition needs.
  if (finished_) return;
  finished_ = true;
  stopWatching();
  savePosition();
  done(code);
}

void DialogRun::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  layoutControls();
}

void DialogRun::layoutControls() {
  // Only resizable dialogs move their controls; growth is measured against the designed size,
  // never below it.
  if (!body_ || !def_->resizable) return;
  if (menuBar_) menuBar_->setGeometry(0, 0, width(), menuHeight_);
  body_->setGeometry(0, menuHeight_, width(), height() - menuHeight_);
  const int dw = std::max(0, width() - designedSize_.width());
  const int dh = std::max(0, height() - designedSize_.height());
  // Each axis: kept from the near edge, kept from the far edge, or stretched between both.
  const auto axis = [](bool nearEdge, bool farEdge, int at, int length, int grow) {
    // With 100 pixels of growth, a control at 200 anchored to both edges widens by 100, one
    // anchored only to the far edge moves to 300, one anchored to neither moves to 250, and one
    // anchored to the near edge stays.
    if (nearEdge && farEdge) return std::make_pair(at, length + grow);
    if (farEdge) return std::make_pair(at + grow, length);
    if (!nearEdge) return std::make_pair(at + grow / 2, length);
    return std::make_pair(at, length);
  };
  for (auto& c : ctls_) {
    const unsigned a = c->def->anchor;
    const auto [x, w] = axis(a & anchorLeft, a & anchorRight, c->designed.x(), c->designed.width(), dw);
    const auto [y, h] = axis(a & anchorTop, a & anchorBottom, c->designed.y(), c->designed.height(), dh);
    c->widget->setGeometry(x, y, w, h);
  }
}

void DialogRun::fillListMenu(QMenu* menu, const MenuEntry& entry) {
  // One menu entry per non-empty line of the list item; the first nine get mnemonics "&1" to "&9",
  // and '&' in a line is doubled so it shows as written. Choosing an entry writes its line through
  // setItemText to the control tagged as the entry's sets; with no such control nothing happens.
  // The menu is disabled when there are no lines.
  menu->clear();
  const std::string all = app_ ? bagGetString(app_, entry.listItem.c_str()) : std::string();
  std::size_t at = 0;
  int number = 0;
  while (at < all.size()) {
    std::size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;
    ++number;
    QString shown = qs(line);
    shown.replace('&', "&&");
    QAction* a = menu->addAction(number < 10 ? QString("&%1 %2").arg(number).arg(shown) : shown);
    connect(a, &QAction::triggered, this, [this, line, target = entry.sets] {
      const int index = indexOfTag(target);
      if (DlgCtl* c = control(index)) setItemText(*c, line);
    });
  }
  menu->setEnabled(number > 0);
}

void DialogRun::restorePosition() {
  if (!stage_) return;
  // Only the first saved place with this dialog's name is used. A resizable dialog gets its saved
  // size back, at least the designed size and at most the largest width and height among the
  // screens. The saved position is used only when the dialog at its present size would be mostly
  // on the screens; otherwise the window system places it.
  for (const DialogPlace& place : parseDialogXY(bagGetString(stage_, items::kDialogXY))) {
    if (place.name != def_->name) continue;
    std::vector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->availableGeometry());
    // A growing dialog also keeps its size, within the screens' largest.
    if (def_->resizable && place.width > 0) {
      QSize largest = designedSize_;
      for (const QRect& s : screens) largest = largest.expandedTo(s.size());
      resize(QSize(place.width, place.height).expandedTo(designedSize_).boundedTo(largest));
    }
    if (mostlyOnScreens(QRect(QPoint(place.x, place.y), size()), screens)) move(place.x, place.y);
    if (def_->resizable && place.maximised) setWindowState(windowState() | Qt::WindowMaximized);
    return;
  }
}

void DialogRun::savePosition() {
  // Nothing is saved unless there is a stage bag and the window is visible. The whole list is
  // rewritten: other dialogs' lines keep their order, and this dialog's line goes to the end. A
  // dialog that is not resizable saves only its position.
  if (!stage_ || !isVisible()) return;
  std::string kept;
  for (const DialogPlace& other : parseDialogXY(bagGetString(stage_, items::kDialogXY)))
    if (other.name != def_->name) kept += dialogXYLine(other);
  DialogPlace place;
  place.name = def_->name;
  if (def_->resizable) {
    // The place and size it has when not maximised, and whether it is.
    place.maximised = isMaximized();
    const QRect normal = place.maximised ? normalGeometry() : QRect(pos(), size());
    place.x = normal.x();
    place.y = normal.y();
    place.width = normal.width();
    place.height = normal.height();
  } else {
    place.x = pos().x();
    place.y = pos().y();
  }
  kept += dialogXYLine(place);
  bagSetString(stage_, items::kDialogXY, kept.c_str());
}

int DialogRun::run() {
  for (auto& c : ctls_) {
    // Values are shown before the callbacks hear kDlgInitialised, and each fingerprint is recorded
    // so the first follow sees no change. A list without a tag is still filled, from its Text
    // property.
    if (!c->tag.empty() || qobject_cast<QListWidget*>(c->widget)) {
      c->shown = fingerprint(c->tag);
      showValue(*c);
    }
  }
  for (auto& c : ctls_) send(*c, kDlgInitialised);
  // The values shown at the start reach the procedures as every later one does.
  for (auto& c : ctls_) {
    if (!c->callback || c->tag.empty() || !app_) continue;
    const std::string value = bagGetString(app_, c->tag.c_str());
    send(*c, kDlgChangedShown, 0, reinterpret_cast<intptr_t>(value.c_str()));
  }
  follow();  // what the callbacks put into items while they were initialised
  restorePosition();
  if (DlgCtl* d = controlById(def_->defaultId)) d->widget->setFocus();
  // Watching starts only now, once the starting values and callbacks have settled.
  startWatching();
  DialogShownHook hook;
  {
    std::lock_guard<std::mutex> lock(registry().mutex);
    hook = registry().shownHook;
  }
  if (hook) {
    QPointer<DialogRun> self(this);
    // Posted with a zero delay, the hook runs from the event loop exec starts, once the dialog is
    // shown, and not at all if the dialog finished first.
    QTimer::singleShot(0, this, [this, hook, self] {
      if (self && !finished_) hook(*this);
    });
  }
  const int code = exec();
  // exec may end without finish, so the flag and the watch are settled here as well.
  finished_ = true;
  stopWatching();
  return code;
}

void DialogRun::startWatching() {
  if (!app_ || watchId_ != 0) return;
  // The change may come from any thread; the follow runs on this dialog's, once for all the changes
  // that came before it ran. After stopWatching nothing more is queued, and what was queued is dropped
  // with the dialog.
  std::shared_ptr<std::atomic<bool>> queued = followQueued_;
  watchId_ = bagWatch(app_, [this, queued](const std::string&) {
    // exchange answers the earlier value, so only the first change since the last follow queues
    // one; the flag is cleared before follow runs, so a change made during it queues another. The
    // lambdas hold the flag by shared pointer, which keeps it alive for them.
    if (queued->exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this, queued] {
          *queued = false;
          if (!finished_) follow();
        },
        Qt::QueuedConnection);
  });
}

void DialogRun::stopWatching() {
  // Safe to call more than once; finish, run and the destructor all call it.
  if (watchId_ != 0) bagUnwatch(app_, watchId_);
  watchId_ = 0;
}

}  // namespace formdeck

// ---------------------------------------------------------------------------------------------------
// Engine operations

int dlgCtlDefProc(DlgCtl* handle, int message, intptr_t, intptr_t) {
  // Null handle answers 0. Validation accepts with 1 when there is no Validation property, and
  // otherwise evaluates the expression on the control's text. kDlgActivated answers 1; every other
  // message 0.
  if (!handle) return 0;
  switch (message) {
    case kDlgValidate: {
      const std::string expression = handle->def->property("Validation");
      if (expression.empty()) return 1;
      const std::string typed = handle->dialog->controlText(*handle);
      return formdeck::evaluateValidation(expression, typed) ? 1 : kDlgRefused;
    }
    case kDlgActivated:
      return 1;
    default:
      return 0;
  }
}

// Follows a chain of moves: when a closed dialog names another in moveTo, that one opens next, for
// at most 64 dialogs, and the last one's code is answered. A dialog that cannot be found ends the
// chain with the previous code, or -1 when it was the first. Each run is destroyed before the next
// one is made.
int dlgDoDialog(DlgWindow window, const char* name, Bag* stage, Bag* app) {
  if (!name) return -1;
  std::string current = name;
  int code = -1;
  for (int moves = 0; moves < 64; ++moves) {
    auto def = formdeck::findDialog(current);
    if (!def) {
      qCWarning(lcFormdeck, "no dialog %s", current.c_str());
      return code;
    }
    if (def->choices) def = choicesDialog(*def);
    // The owner is the given window when it is visible, else the active modal widget, which may be
    // none.
    QWidget* parent = window && window->isVisible() ? window : QApplication::activeModalWidget();
    DialogRun run(def, parent, stage, app);
    code = run.run();
    if (run.moveTo().empty()) return code;
    current = run.moveTo();
  }
  return code;
}

int dlgDoProcedure(DlgWindow window, const char* name, Bag* stage, Bag* app) {
  if (!name) return -1;
  // -1 when no procedure has that bare name; otherwise it gets the window, a count of 1, an
  // argument list of "=name" and a null, and both bags, and its answer is returned.
  const std::string bare = bareName(name);
  Procedure p = nullptr;
  {
    std::lock_guard<std::mutex> lock(registry().mutex);
    auto it = registry().procedures.find(bare);
    if (it != registry().procedures.end()) p = it->second;
  }
  if (!p) {
    qCWarning(lcFormdeck, "no procedure %s", bare.c_str());
    return -1;
  }
  const std::string withEquals = "=" + bare;
  const char* argv[] = {withEquals.c_str(), nullptr};
  return p(window, 1, argv, stage, app);
}

int dlgDoMessage(DlgWindow window, unsigned style, const char* title, const char* text) {
  // Messages are written in English; they are shown (and answered) in the user's language.
  const std::string t = formdeck::localText(title ? title : "");
  const std::string x = formdeck::localText(text ? text : "");
  // The low four bits choose the buttons, the next four the icon and the next four the default
  // button.
  const unsigned buttons = style & 0xF;
  if (!onUiThread()) {
    // A worker never shows a box: the user-interface thread shows it, and the worker carries on with
    // the answer of the default button.
    if (qApp)
      QMetaObject::invokeMethod(
          qApp, [style, t, x] { dlgDoMessage(nullptr, style, t.c_str(), x.c_str()); }, Qt::QueuedConnection);
    // The worker's answer comes at once: yes for the yes/no kinds, retry for retry/cancel, abort
    // for abort/retry/ignore, and OK for all others. With no application object nothing is queued
    // and the box is never shown.
    return buttons == kMbYesNo || buttons == kMbYesNoCancel ? kIdYes
           : buttons == kMbRetryCancel                      ? kIdRetry
           : buttons == kMbAbortRetryIgnore                 ? kIdAbort
                                                            : kIdOk;
  }
  formdeck::MessageResponder responder;
  {
    std::lock_guard<std::mutex> lock(registry().mutex);
    responder = registry().responder;
  }
  QWidget* owner = window && window->isVisible() ? window : QApplication::activeModalWidget();
  // A responder answers in place of a box; it is told the style, the localised texts, whether this
  // is the user-interface thread and whether there is an owner window.
  if (responder) {
    formdeck::MessageSeen seen{style, t, x, onUiThread(), owner != nullptr};
    return responder(seen);
  }
  QMessageBox box(owner);
  box.setWindowTitle(qs(t));
  box.setText(qs(x));
  switch (style & 0xF0) {
    case kMbIconStop:
      box.setIcon(QMessageBox::Critical);
      break;
    case kMbIconQuestion:
      box.setIcon(QMessageBox::Question);
      break;
    case kMbIconExclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case kMbIconInformation:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  std::vector<std::pair<QMessageBox::StandardButton, int>> map;
  switch (buttons) {
    case kMbOkCancel:
      map = {{QMessageBox::Ok, kIdOk}, {QMessageBox::Cancel, kIdCancel}};
      break;
    case kMbAbortRetryIgnore:
      map = {
          {QMessageBox::Abort, kIdAbort}, {QMessageBox::Retry, kIdRetry}, {QMessageBox::Ignore, kIdIgnore}};
      break;
    case kMbYesNoCancel:
      map = {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}, {QMessageBox::Cancel, kIdCancel}};
      break;
    case kMbYesNo:
      map = {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}};
      break;
    case kMbRetryCancel:
      map = {{QMessageBox::Retry, kIdRetry}, {QMessageBox::Cancel, kIdCancel}};
      break;
    default:
      map = {{QMessageBox::Ok, kIdOk}};
      break;
  }
  QMessageBox::StandardButtons set;
  for (const auto& [b, id] : map) set |= b;
  box.setStandardButtons(set);
  // The default-button bits pick the second or third button of the map; a choice past the map's
  // end is ignored.
  const std::size_t def = (style & 0xF00) == kMbDefButton3 ? 2 : (style & 0xF00) == kMbDefButton2 ? 1 : 0;
  if (def < map.size()) box.setDefaultButton(map[def].first);
  const int pressed = box.exec();
  for (const auto& [b, id] : map)
    if (pressed == b) return id;
  // Closed without a button: the cancel answer when there is one, else the only button.
  for (const auto& [b, id] : map)
    if (id == kIdCancel || id == kIdNo) return id;
  return map.front().second;
}

int dlgDoMessageVFmt(DlgWindow window, unsigned style, const char* title, const char* format, va_list args) {
  // Sized to the text, so a long file name in a message is never cut.
  va_list counting;
  va_copy(counting, args);
  // Measured on a copy of the arguments, since the second vsnprintf consumes them again. A null
  // format or an encoding error gives an empty text.
  const int length = std::vsnprintf(nullptr, 0, format ? format : "", counting);
  va_end(counting);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  // Given size + 1, the terminating NUL lands on the string's own terminator, so every character
  // of the measured text is kept.
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  return dlgDoMessage(window, style, title, text.c_str());
}

int dlgDoMessageFmt(DlgWindow window, unsigned style, const char* title, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int r = dlgDoMessageVFmt(window, style, title, format, args);
  va_end(args);
  return r;
}

// Null for a null handle or an unknown kind of information.
void* dlgGetInfo(DlgCtl* handle, int what) {
  if (!handle) return nullptr;
  switch (what) {
    case kDlgInfoAppBag:
      return handle->dialog->appBag();
    case kDlgInfoStageBag:
      return handle->dialog->stageBag();
    case kDlgInfoWindow:
      return static_cast<QWidget*>(handle->dialog);
    default:
      return nullptr;
  }
}

int dlgGetIndexFromTag(DlgCtl* handle, const char* tag) {
  return handle && tag ? handle->dialog->indexOfTag(tag) : -1;
}

int dlgGetIndexFromId(DlgCtl* handle, int id) {
  DlgCtl* c = handle ? handle->dialog->controlById(id) : nullptr;
  return c ? c->index : -1;
}

int dlgGetIndexFromHandle(DlgCtl* handle) {
  return handle ? handle->index : -1;
}

// what 2 answers the control's identifier; what 1 a kind code: 1 for buttons, 2 for fields, fixed
// texts and sunken frames, 3 for lists, 4 for check boxes and 0 for the rest. Any other what, or a
// bad index, answers -1.
int dlgGetItemInfo(DlgCtl* handle, int index, int what) {
  DlgCtl* c = handle ? handle->dialog->control(index) : nullptr;
  if (!c) return -1;
  if (what == 2) return c->def->id;
  if (what == 1) {
    switch (c->def->kind) {
      case ControlKind::button:
      case ControlKind::defaultButton:
        return 1;
      case ControlKind::field:
      case ControlKind::multiLineField:
      case ControlKind::fixedText:
      case ControlKind::sunkenFrame:
        return 2;
      case ControlKind::list:
        return 3;
      case ControlKind::checkBox:
        return 4;
      default:
        return 0;
    }
  }
  return -1;
}

static int copyOut(const std::string& text, char* buffer, int size) {
  // A null buffer or a size of zero or less only answers the full length, for sizing. Otherwise at
  // most size - 1 bytes are copied and a NUL added: "Hello" into 4 bytes gives "Hel" and answers
  // 3.
  if (!buffer || size <= 0) return static_cast<int>(text.size());
  const int n = std::min(static_cast<int>(text.size()), size - 1);
  std::memcpy(buffer, text.data(), static_cast<std::size_t>(n));
  buffer[n] = 0;
  return n;
}

int dlgGetProperty(DlgCtl* handle, int index, int what, char* buffer, int size) {
  DlgCtl* c = handle ? handle->dialog->control(index) : nullptr;
  if (!c) return -1;
  std::string value;
  // what 1 gives the tag, what 2 the Callback text without its leading '=' and spaces but with
  // anything after the name; any other what gives an empty text and answers 0.
  if (what == 1) value = c->tag;
  if (what == 2) {
    value = c->def->property("Callback");
    while (!value.empty() && (value[0] == '=' || value[0] == ' ')) value.erase(0, 1);
  }
  return copyOut(value, buffer, size);
}

int dlgSetItem(DlgCtl* handle, int index, const char* text, int size) {
  DlgCtl* c = handle ? handle->dialog->control(index) : nullptr;
  if (!c || !text) return -1;
  // A positive size caps the text at size - 1 bytes, stopping earlier at a NUL; otherwise the text
  // runs to its NUL. The number of bytes used is answered.
  const std::size_t n = size > 0 ? strnlen(text, static_cast<std::size_t>(size - 1)) : std::strlen(text);
  c->dialog->setItemText(*c, std::string(text, n));
  return static_cast<int>(n);
}

int dlgCtlGetText(DlgCtl* handle, char* buffer, int size) {
  if (!handle) return -1;
  return copyOut(handle->dialog->controlText(*handle), buffer, size);
}

void* dlgCtlMemAlloc(DlgCtl* handle, int size) {
  // Sizes from 0 to 1 << 24 (16777216 bytes) are accepted; zero gets one byte so the pointer is
  // not null. A new allocation replaces the old one, zeroed, so an earlier pointer must not be
  // used after it.
  if (!handle || size < 0 || size > (1 << 24)) return nullptr;
  handle->memory.assign(static_cast<std::size_t>(std::max(size, 1)), 0);
  handle->hasMemory = true;
  return handle->memory.data();
}

void* dlgCtlMemRetrieve(DlgCtl* handle) {
  return handle && handle->hasMemory ? handle->memory.data() : nullptr;
}

int dlgTableFindField(DlgCtl* handle, int index, const void* value, int length, int field, int reserved) {
  DlgCtl* c = handle ? handle->dialog->control(index) : nullptr;
  Bag* app = handle ? handle->dialog->appBag() : nullptr;
  // Searches the bag item under the control's tag; -1 without a tag, a bag or a value.
  if (!c || !app || c->tag.empty() || !value || length < 0) return -1;
  return bagTableFindField(app, c->tag.c_str(), value, length, field, reserved);
}

int dlgTableGetSelection(DlgCtl* handle, int index) {
  DlgCtl* c = handle ? handle->dialog->control(index) : nullptr;
  auto* l = c ? qobject_cast<QListWidget*>(c->widget) : nullptr;
  // The table row of the selected current line, not its display line; -1 when no line is both
  // current and selected.
  if (!l || l->currentRow() < 0 || !l->currentItem() || !l->currentItem()->isSelected()) return -1;
  return c->rowOfLine[static_cast<std::size_t>(l->currentRow())];
}

int dlgTableGetField(DlgCtl* handle, int index, int row, int field, char* buffer, int size) {
  DlgCtl* c = handle ? handle->dialog->control(index) : nullptr;
  // Reads the rows as last filled, untranslated and in table order, not display order.
  if (!c || row < 0 || row >= static_cast<int>(c->rows.size()) || field < 0 ||
      field >= static_cast<int>(c->rows[row].size()))
    return -1;
  return copyOut(c->rows[row][field], buffer, size);
}

int dlgSetIcon(DlgWindow window, int, const char* name) {
  // The icon is kept so that every later dialog gets it in its constructor; 0 when the resource
  // does not exist.
  if (!name) return 0;
  QIcon icon(":/formdeck/icons/" + QString::fromUtf8(name) + ".png");
  if (icon.isNull()) return 0;
  {
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().icon = icon;
  }
  QApplication::setWindowIcon(icon);
  if (window) window->setWindowIcon(icon);
  return 1;
}

int dlgSetScriptProc(DlgWindow, int, const char* name, ScriptProc proc) {
  if (!name) return 0;
  std::lock_guard<std::mutex> lock(registry().mutex);
  // Script names are kept as given, not bared as callbacks are; the same name again replaces the
  // earlier procedure.
  registry().scripts[name] = proc;
  return 1;
}

ScriptProc dlgFindScriptProc(const char* name) {
  std::lock_guard<std::mutex> lock(registry().mutex);
  auto it = registry().scripts.find(name ? name : "");
  return it == registry().scripts.end() ? nullptr : it->second;
}

QWidget* dlgCtlWindow(DlgCtl* handle) {
  return handle ? handle->widget : nullptr;
}

QWidget* dlgGetDlgItem(DlgWindow window, int id) {
  // Null for a window that is not an engine dialog or an identifier it lacks.
  auto* run = dynamic_cast<formdeck::DialogRun*>(window);
  DlgCtl* c = run ? run->controlById(id) : nullptr;
  return c ? c->widget : nullptr;
}

bool dlgChooseOpenFile(DlgWindow owner, const std::string& title, const std::vector<DlgFileFilter>& filters,
                       int& filterIndex, std::string& path) {
  const int count = static_cast<int>(filters.size());
  // filterIndex counts from 1; a value outside 1..count starts on the first filter.
  const int start = filterIndex >= 1 && filterIndex <= count ? filterIndex : 1;
  formdeck::FileDialogResponder responder;
  {
    std::lock_guard<std::mutex> lock(registry().mutex);
    responder = registry().fileResponder;
  }
  if (responder) {
    // A responder's answer is taken as given, its filter index unchecked.
    const formdeck::FileDialogAnswer a = responder({title, filters, start, path});
    if (!a.chosen) return false;
    path = a.path;
    filterIndex = a.filterIndex;
    return true;
  }
  // Qt takes the patterns from an entry's parentheses: an entry whose text has none gets them added.
  QStringList names;
  for (const DlgFileFilter& f : filters) {
    QString patterns = qs(f.patterns);
    // "*.TXT;*.DOC" under "Text" becomes "Text (*.TXT *.DOC)".
    patterns.replace(';', ' ');
    const QString text = qs(f.text);
    names << (text.endsWith(')') ? text : text + " (" + patterns + ")");
  }
  QFileDialog dialog(owner, qs(title));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // The patterns are written in capitals; files on Linux are mostly named in small letters.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  dialog.setNameFilters(names);
  // Whenever there are filters, start lies in 1..count, so start - 1 indexes one of them.
  if (!names.isEmpty()) dialog.selectNameFilter(names[start - 1]);
  if (!path.empty()) {
    // The directory part of the given path is used only when it exists; its file-name part is
    // preselected either way.
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && QDir(qs(path.substr(0, slash + 1))).exists())
      dialog.setDirectory(qs(path.substr(0, slash + 1)));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!name.empty()) dialog.selectFile(qs(name));
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = dialog.selectedFiles().front().toStdString();
  const int used = static_cast<int>(names.indexOf(dialog.selectedNameFilter()));
  // The chosen filter is answered counting from 1, or the starting one when it cannot be found
  // among the names.
  filterIndex = used >= 0 ? used + 1 : start;
  return true;
}

DlgWindow dlgCreateBaseWnd(int, int, Bag*) {
  // The owner of every dialog; it is never shown, so each dialog stands as a window of its own.
  auto* base = new QWidget;
  base->setObjectName("BaseWindow");
  // The caller owns the widget until dlgDestroyBaseWnd deletes it, with every child Qt still holds
  // under it.
  return base;
}

void dlgDestroyBaseWnd(DlgWindow window) {
  delete window;
}

}  // namespace purlgate
