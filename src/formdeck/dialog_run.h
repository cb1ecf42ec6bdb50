// SPDX-License-Identifier: GPL-3.0-or-later
// One open dialog: the widgets made from its definition, the binding of each control to its item, the
// conditions, and what pressing a control does. Internal to the engine and its test driver.
#pragma once

#include <QDialog>
#include <QRect>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "formdeck/definition.h"
#include "formdeck/engine.h"
#include "formdeck/expression.h"

class QMenuBar;
class QAction;
class QMenu;
class QResizeEvent;

namespace purlgate {

struct DlgCtl {
  formdeck::DialogRun* dialog = nullptr;
  int index = 0;
  const formdeck::ControlDef* def = nullptr;
  QWidget* widget = nullptr;
  QAction* menuAction = nullptr;  // the menu entry of the same identifier, if any
  QRect designed;                 // its place in pixels at the dialog's designed size
  ControlCallback callback = nullptr;
  std::string tag;
  std::vector<formdeck::ConditionTerm> condition;
  std::string shown;  // the item's value as last shown (a table's rows joined), to notice changes
  bool typedValid = true;
  std::vector<unsigned char> memory;
  bool hasMemory = false;
  // Lists: the table shown and, for each line, its row in the table.
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
  std::vector<int> rowOfLine;
};

namespace formdeck {

class DialogRun : public QDialog {
 public:
  DialogRun(std::shared_ptr<const DialogDef> def, QWidget* parent, Bag* stage, Bag* app);
  ~DialogRun() override;

  // Shows the dialog and runs it until a control closes it; answers that control's identifier.
  int run();

  const DialogDef& definition() const { return *def_; }
  const std::string& moveTo() const { return moveTo_; }
  Bag* stageBag() const { return stage_; }
  Bag* appBag() const { return app_; }
  bool finished() const { return finished_; }

  int controlCount() const { return static_cast<int>(ctls_.size()); }
  DlgCtl* control(int index) { return index >= 0 && index < controlCount() ? ctls_[index].get() : nullptr; }
  DlgCtl* controlById(int id);
  int indexOfTag(const std::string& tag) const;

  // What a control does when pressed, chosen from its menu entry, or confirmed with the keyboard.
  void activate(DlgCtl& c);
  // A menu entry's identifier: acts as the control of that identifier (2 without one closes).
  void activateId(int id);
  // The user typed into a field.
  void typed(DlgCtl& c);
  // The user picked a line of a list (in display order).
  void picked(DlgCtl& c, int line);

  // Shows text in the control and keeps it in the control's item.
  void setItemText(DlgCtl& c, const std::string& text);
  std::string controlText(const DlgCtl& c) const;
  // Looks at the items now (the bag's watcher has it done whenever an item changes, from any thread).
  void follow();

  void reject() override;

  // The dialog's designed size in pixels (a resizable one never gets smaller).
  QSize designedSize() const { return designedSize_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  QWidget* makeWidget(DlgCtl& c);
  void fillList(DlgCtl& c);
  void selectLinked(DlgCtl& c);
  void showValue(DlgCtl& c);
  std::string fingerprint(const std::string& item) const;
  bool itemHoldsValue(const std::string& item) const;
  void updateEnabled();
  int send(DlgCtl& c, int message, intptr_t p1 = 0, intptr_t p2 = 0);
  void runAction(DlgCtl& c, const std::string& action);
  void finish(int code);
  void restorePosition();
  void savePosition();
  void layoutControls();
  void fillListMenu(QMenu* menu, const formdeck::MenuEntry& entry);
  void startWatching();
  void stopWatching();

  std::shared_ptr<const DialogDef> def_;
  Bag* stage_;
  Bag* app_;
  std::vector<std::unique_ptr<DlgCtl>> ctls_;
  QMenuBar* menuBar_ = nullptr;
  QWidget* body_ = nullptr;
  int watchId_ = 0;  // the bag watcher while the dialog runs
  // A follow is queued to this thread and has not run yet: changes meanwhile need no other.
  std::shared_ptr<std::atomic<bool>> followQueued_ = std::make_shared<std::atomic<bool>>(false);
  std::string moveTo_;
  bool finished_ = false;
  int baseX_ = 6, baseY_ = 13;
  QSize designedSize_;
  int menuHeight_ = 0;
};

}  // namespace formdeck
}  // namespace purlgate
