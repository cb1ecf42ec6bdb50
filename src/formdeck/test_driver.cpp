// SPDX-License-Identifier: GPL-3.0-or-later
#include "formdeck/test_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPixmap>
#include <QThread>

#include "formdeck/dialog_run.h"
#include "platform/ascii_case.h"

namespace purlgate::formdeck {

namespace {
// Only the script's name is upper-cased; the definition's name is compared as it stands.
std::string upper(const std::string& s) {
  return asciiUpper(s);
}
}  // namespace

std::string DialogProbe::name() const {
  return run_.definition().name;
}
std::string DialogProbe::title() const {
  return run_.windowTitle().toStdString();
}
bool DialogProbe::isOpen() const {
  return !run_.finished();
}

// Returns false only for an unknown id; activation is left to the run.
bool DialogProbe::press(int id) {
  DlgCtl* c = run_.controlById(id);
  if (!c) return false;
  run_.activate(*c);
  return true;
}

// Uses the first action whose data holds the id. Actions without data are skipped, and a greyed
// entry is not triggered.
bool DialogProbe::menu(int id) {
  for (QAction* a : run_.findChildren<QAction*>()) {
    if (!a->data().isValid() || a->data().toInt() != id) continue;
    if (!a->isEnabled()) return false;
    a->trigger();
    return true;
  }
  return false;
}

// Only an enabled, editable line edit qualifies. After setting the text, typed() passes the change
// to the run.
bool DialogProbe::type(int id, const std::string& text) {
  DlgCtl* c = run_.controlById(id);
  auto* e = c ? qobject_cast<QLineEdit*>(c->widget) : nullptr;
  if (!e || e->isReadOnly() || !e->isEnabled()) return false;
  e->setText(QString::fromStdString(text));
  run_.typed(*c);
  return true;
}

bool DialogProbe::pick(int id, int line) {
  DlgCtl* c = run_.controlById(id);
  auto* l = c ? qobject_cast<QListWidget*>(c->widget) : nullptr;
  if (!l || line < 0 || line >= l->count() || !l->isEnabled()) return false;
  // In a list without selection the row is not selected, but the pick is still reported to the
  // run.
  if (l->selectionMode() != QAbstractItemView::NoSelection) l->setCurrentRow(line);
  run_.picked(*c, line);
  return true;
}

// Uses the first line whose text is exactly equal. A control that is not a list has no lines, so
// the result is false.
bool DialogProbe::pick(int id, const std::string& line) {
  const std::vector<std::string> all = lines(id);
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i] == line) return pick(id, static_cast<int>(i));
  return false;
}

bool DialogProbe::check(int id, bool on) {
  DlgCtl* c = run_.controlById(id);
  auto* b = c ? qobject_cast<QCheckBox*>(c->widget) : nullptr;
  if (!b || !b->isEnabled()) return false;
  // Clicks only when the state differs, so a box already in the wanted state returns true
  // untouched.
  if (b->isChecked() != on) b->click();
  return true;
}

void DialogProbe::close() {
  run_.reject();
}

std::string DialogProbe::text(int id) const {
  DlgCtl* c = run_.controlById(id);
  if (!c) return std::string();
  std::string shown = run_.controlText(*c);
  // A button shows its text without the ampersand that marks its mnemonic ("&&" shows one).
  if (qobject_cast<QAbstractButton*>(c->widget)) {
    std::string plain;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      // An "&" followed by a character is dropped and that character is kept: "&&Save" gives
      // "&Save", and a trailing lone "&" stays.
      if (shown[i] == '&' && i + 1 < shown.size()) ++i;
      plain += shown[i];
    }
    shown = plain;
  }
  return shown;
}

std::vector<std::string> DialogProbe::lines(int id) const {
  std::vector<std::string> out;
  DlgCtl* c = run_.controlById(id);
  auto* l = c ? qobject_cast<QListWidget*>(c->widget) : nullptr;
  if (l)
    for (int i = 0; i < l->count(); ++i) out.push_back(l->item(i)->text().toStdString());
  return out;
}

bool DialogProbe::exists(int id) const {
  return run_.controlById(id) != nullptr;
}

bool DialogProbe::enabled(int id) const {
  DlgCtl* c = run_.controlById(id);
  return c && c->widget->isEnabled();
}

bool DialogProbe::visible(int id) const {
  DlgCtl* c = run_.controlById(id);
  // isHidden reflects the control's own hidden state rather than whether the window is shown.
  return c && !c->widget->isHidden();
}

bool DialogProbe::menuHas(int id) const {
  for (QAction* a : run_.findChildren<QAction*>())
    if (a->data().isValid() && a->data().toInt() == id) return true;
  return false;
}

std::string DialogProbe::toolTip(int id) const {
  DlgCtl* c = run_.controlById(id);
  return c ? c->widget->toolTip().toStdString() : std::string();
}

// pred is tested before the clock, so a condition that already holds returns at once. Otherwise
// events run for up to 20 ms, with a 5 ms sleep between checks; past the timeout the result is
// false without a fresh test.
bool DialogProbe::waitUntil(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!pred()) {
    if (clock.elapsed() > timeoutMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

Bag* DialogProbe::appBag() const {
  return run_.appBag();
}

std::pair<int, int> DialogProbe::position() const {
  return {run_.pos().x(), run_.pos().y()};
}

void DialogProbe::moveTo(int x, int y) {
  run_.move(x, y);
}

bool DialogProbe::grab(const std::string& pngPath) const {
  return run_.grab().save(QString::fromStdString(pngPath), "PNG");
}

TestDriver::TestDriver() {
  // Each hook replaces the current one, and the previous one is kept for the destructor. Every box
  // is recorded. With the queue empty, the low 4 style bits choose Yes, Retry, Abort or OK.
  previousResponder_ = setMessageResponder([this](const MessageSeen& seen) {
    messages_.push_back(seen);
    if (answers_.empty()) {
      const unsigned buttons = seen.style & 0xF;
      return buttons == kMbYesNo || buttons == kMbYesNoCancel ? kIdYes
             : buttons == kMbRetryCancel                      ? kIdRetry
             : buttons == kMbAbortRetryIgnore                 ? kIdAbort
                                                              : kIdOk;
    }
    const int a = answers_.front();
    answers_.pop_front();
    return a;
  });
  previousFileResponder_ = setFileDialogResponder([this](const FileDialogSeen& seen) {
    fileDialogs_.push_back(seen);
    // With the queue empty, a default-constructed answer is returned.
    if (fileAnswers_.empty()) return FileDialogAnswer{};
    FileDialogAnswer a = fileAnswers_.front();
    fileAnswers_.pop_front();
    return a;
  });
  // Takes and removes the first queued script for this dialog, so each script runs once. A dialog
  // without a script, or one its script leaves visible and unfinished, is closed with Cancel and
  // recorded as a problem.
  previousHook_ = setDialogShownHook([this](DialogRun& run) {
    const std::string name = run.definition().name;
    opened_.push_back(name);
    Script script;
    for (auto it = scripts_.begin(); it != scripts_.end(); ++it) {
      if (upper(it->first) == name) {
        script = std::move(it->second);
        scripts_.erase(it);
        break;
      }
    }
    if (!script) {
      problems_.push_back("no script for dialog " + name);
      run.done(kIdCancel);
      return;
    }
    DialogProbe probe(run);
    script(probe);
    if (!run.finished() && run.isVisible()) {
      problems_.push_back("script left dialog " + name + " open");
      run.done(kIdCancel);
    }
  });
}

// Putting back the previous hooks lets drivers nest when they are destroyed in reverse order.
TestDriver::~TestDriver() {
  setMessageResponder(previousResponder_);
  setDialogShownHook(previousHook_);
  setFileDialogResponder(previousFileResponder_);
}

void TestDriver::answerFileDialogs(std::vector<FileDialogAnswer> answers) {
  // Replaces the queue rather than adding to it; answerMessages does the same, while onDialog
  // appends.
  fileAnswers_.assign(answers.begin(), answers.end());
}

void TestDriver::onDialog(const std::string& name, Script script) {
  scripts_.emplace_back(name, std::move(script));
}

void TestDriver::answerMessages(std::vector<int> answers) {
  answers_.assign(answers.begin(), answers.end());
}

}  // namespace purlgate::formdeck
