// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog engine, on small definitions of its own, driven offscreen by the test driver.
#include "formdeck/engine.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <atomic>
#include <thread>
#include <vector>

#include "formdeck/definition.h"
#include "formdeck/test_driver.h"
#include "itembag/itembag.h"
#include "platform/messages.h"

namespace purlgate::formdeck {
namespace {

// Dialog names are looked up without regard to case: the tests open "first", "First" and "PICK",
// and the driver reports them in upper case.
constexpr const char* kDefinitions = R"json({
 "dialogs": {
  "FIRST": {"title": "First", "size": [200, 120], "menu": "FIRSTMENU", "default": 1, "controls": [
   {"id": 1, "kind": "defaultButton", "rect": [10, 90, 40, 14], "text": "OK",
    "def": {"Progress": "Move Second", "Condition": "Ready -(_Status)"}},
   {"id": 2, "kind": "button", "rect": [60, 90, 40, 14], "text": "Close",
    "def": {"Progress": "Return", "Action": "Message? Goodbye."}},
   {"id": 1003, "kind": "field", "rect": [10, 10, 60, 14], "readOnly": true,
    "def": {"Tag": "Counter", "Callback": "=CountingField", "ReadOnly": "1", "HelpString": "How far"}},
   {"id": 1004, "kind": "field", "rect": [10, 30, 60, 14],
    "def": {"Tag": "Number", "Validation": "isnumber(_tag) && _tag < 100"}},
   {"id": 1009, "kind": "button", "rect": [100, 10, 40, 14], "text": "Over", "hidden": true,
    "def": {"Progress": "Return", "Condition": "(*)", "Action": "Stack Second"}},
   {"id": 1010, "kind": "button", "rect": [100, 30, 40, 14], "text": "Proc",
    "def": {"Progress": "Stay", "Action": "call =CountingProcedure"}},
   {"id": 1011, "kind": "button", "rect": [100, 50, 40, 14], "text": "Handled",
    "def": {"Callback": "HandlingButton", "Progress": "Stay", "Action": "Call =CountingProcedure"}},
   {"id": 1012, "kind": "button", "rect": [100, 70, 40, 14], "text": "Held",
    "def": {"Callback": "HoldingButton", "Progress": "Return"}},
   {"id": 1028, "kind": "checkBox", "rect": [10, 50, 60, 10], "text": "Tick",
    "def": {"Tag": "Ticked", "On": "yes", "Off": "no"}}
  ]},
  "SECOND": {"title": "Second", "size": [160, 100], "default": 2, "controls": [
   {"id": 2, "kind": "defaultButton", "rect": [10, 80, 40, 14], "text": "OK", "def": {"Progress": "Return"}},
   {"id": 5, "kind": "button", "rect": [60, 80, 40, 14], "text": "Skip", "def": {"Progress": "Return"}},
   {"id": 5000, "kind": "heading", "rect": [10, 4, 140, 10]},
   {"id": 1005, "kind": "list", "rect": [10, 14, 80, 50], "sorted": true,
    "def": {"Tag": "Ports", "Text": "Simple Port1 Com3 Com1 Com2", "Label": "5000", "LinkItem": "Port1",
            "Column": "Port1", "IndexItem": "none"}},
   {"id": 1006, "kind": "field", "rect": [100, 14, 50, 14], "def": {"Tag": "Port1"}},
   {"id": 1007, "kind": "list", "rect": [100, 34, 50, 40],
    "def": {"Text": "resource PAIRS", "RowFormat": "%-4s|%s", "HeaderFormat": "%4s|%s", "IndexItem": "Index",
            "Label": "5001"}},
   {"id": 5001, "kind": "heading", "rect": [100, 24, 50, 10]}
  ]},
  "PICK": {"choices": {"columns": ["Short", "Progress", "Callback"],
            "rows": [["One", "Return", ""], ["Two", "Return", "HandlingButton"]]}}
 },
 "menus": {"FIRSTMENU": [{"title": "&File", "entries": [{"text": "E&xit\tAlt F4", "id": 2}]},
                         {"title": "&Help", "entries": [{"text": "&Over", "id": 1009}]}]},
 "tables": {"PAIRS": {"columns": ["Key", "Value"], "rows": [["a", "1"], ["b", "2"]]}}
})json";

// The callbacks are plain functions, so what they record lives in globals that SetUp clears.
std::vector<int> fieldMessages;
int procedureCalls = 0;

// Each message is recorded, then passed to the default procedure so the field still behaves as a
// field.
int CountingField(DlgCtl* h, int message, intptr_t p1, intptr_t p2) {
  fieldMessages.push_back(message);
  return dlgCtlDefProc(h, message, p1, p2);
}
// argv[0] is the name as written in the Action, with its "=", though the procedure is registered
// without one.
int CountingProcedure(DlgWindow, int argc, const char* const* argv, Bag*, Bag*) {
  EXPECT_EQ(1, argc);
  EXPECT_STREQ("=CountingProcedure", argv[0]);
  ++procedureCalls;
  return 1;
}
int HandlingButton(DlgCtl* h, int message, intptr_t p1, intptr_t p2) {
  // Answering kDlgHandled to the activation keeps the button's Action from running.
  return message == kDlgActivated ? kDlgHandled : dlgCtlDefProc(h, message, p1, p2);
}
int HoldingButton(DlgCtl* h, int message, intptr_t p1, intptr_t p2) {
  // Answering kDlgHoldBack before the act keeps the dialog open although Progress says Return.
  return message == kDlgBeforeAct ? kDlgHoldBack : dlgCtlDefProc(h, message, p1, p2);
}

class Engine : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(addDefinitions(kDefinitions, &error)) << error;
    dlgRegisterCallback("CountingField", CountingField);
    // The definitions write "=CountingField" and "HandlingButton" while registration uses the
    // other form, so the tests rely on a leading "=" not mattering on either side.
    dlgRegisterCallback("=HandlingButton", HandlingButton);
    dlgRegisterCallback("HoldingButton", HoldingButton);
    dlgRegisterProcedure("CountingProcedure", CountingProcedure);
    // A fresh bag name per test keeps items set by an earlier test out of this one.
    static int n = 0;
    const std::string name = "engine-test-" + std::to_string(++n);
    app = bagOpen(name.c_str());
    stage = bagOpen((name + ":stage").c_str());
    fieldMessages.clear();
    procedureCalls = 0;
  }
  void TearDown() override {
    // The streamed message is built only when the expectation fails, so front() is read only when
    // the list holds a problem.
    EXPECT_TRUE(driver.problems().empty()) << driver.problems().front();
    bagClose(app);
    bagClose(stage);
  }
  Bag* app = nullptr;
  Bag* stage = nullptr;
  TestDriver driver;
};

TEST_F(Engine, AFieldFollowsAnItemThatAnotherThreadChanges) {
  driver.onDialog("First", [&](DialogProbe& d) {
    EXPECT_FALSE(d.enabled(1));  // Ready is not set yet
    EXPECT_EQ("How far", d.toolTip(1003));
    fieldMessages.clear();
    // The items are changed from another thread, and the join ensures both are set before the
    // dialog is polled.
    std::thread worker([this] {
      bagSetNumeric(app, "Counter", 5);
      bagSetNumeric(app, "Ready", 1);
    });
    worker.join();
    // waitUntil keeps checking until the field shows the new value and OK is enabled, since the
    // dialog picks up the change on its own thread.
    EXPECT_TRUE(d.waitUntil([&] { return d.text(1003) == "5" && d.enabled(1); }));
    // After the clear the field gets exactly these two messages for the one change of its item.
    EXPECT_EQ((std::vector<int>{kDlgChanged, kDlgChangedShown}), fieldMessages);
    // Close returns its own id, 2, which dlgDoDialog passes back.
    d.press(2);
  });
  EXPECT_EQ(2, dlgDoDialog(nullptr, "first", stage, app));
}

TEST_F(Engine, AWorkersMessageIsShownByTheUserInterfaceThreadWithoutHoldingTheWorker) {
  driver.onDialog("First", [&](DialogProbe& d) {
    std::atomic<int> answer{0};
    std::thread worker([&] { answer = showMessage("Reader", "Something in the file", MessageButtons::ok); });
    // The message is answered while the worker waits, without the dialog's handler taking any
    // step.
    worker.join();  // the worker got its answer without the dialog's thread doing anything
    EXPECT_EQ(kAnswerOk, answer.load());
    EXPECT_TRUE(d.waitUntil([&] { return !driver.messages().empty(); }));
    d.press(2);
  });
  dlgDoDialog(nullptr, "First", stage, app);
  ASSERT_GE(driver.messages().size(), 1u);
  EXPECT_EQ("Reader", driver.messages()[0].title);
  EXPECT_EQ("Something in the file", driver.messages()[0].text);
  EXPECT_TRUE(driver.messages()[0].onUiThread);
}

TEST_F(Engine, ProgressActionsAndCallbacks) {
  // Ready makes OK's Condition hold; _Status is set as well, and OK is still usable.
  bagSetNumeric(app, "Ready", 1);
  bagSetString(app, "_Status", "a message does not hold OK back");
  driver.onDialog("First", [&](DialogProbe& d) {
    d.press(1010);  // "call =Name": the procedure found by name
    EXPECT_EQ(1, procedureCalls);
    d.press(1011);  // the callback handled it: no Action
    EXPECT_EQ(1, procedureCalls);
    d.press(1012);  // held back: the dialog stays
    EXPECT_TRUE(d.isOpen());
    EXPECT_FALSE(d.visible(1009));
    // menu(1009) triggers the menu entry with that id, which runs the hidden button's Action.
    EXPECT_TRUE(d.menu(1009));  // the hidden button's menu entry stacks Second over this dialog...
    EXPECT_TRUE(d.isOpen());    // ...which stays open, although the button says "Return"
    // "Move Second" replaces First, so Second's answer, 5, becomes dlgDoDialog's result.
    d.press(1);                 // "Move Second"
  });
  // Handlers for one title are used in the order given: the first for the stacked Second, the
  // second for the one moved to.
  driver.onDialog("Second", [](DialogProbe& d) { d.press(5); });  // stacked
  driver.onDialog("Second", [](DialogProbe& d) { d.press(5); });  // moved to
  EXPECT_EQ(5, dlgDoDialog(nullptr, "First", stage, app));
  EXPECT_EQ((std::vector<std::string>{"FIRST", "SECOND", "SECOND"}), driver.opened());
  // None of the controls used here shows a message.
  EXPECT_TRUE(driver.messages().empty());
}

TEST_F(Engine, ExitInTheMenuAndTheCloseBoxActAsTheCancelControl) {
  // Way 0 picks Exit, whose entry has id 2; way 1 uses the close box; both return 2 and run
  // Close's Action.
  for (int way = 0; way < 2; ++way) {
    driver.onDialog("First", [way](DialogProbe& d) {
      if (way == 0)
        d.menu(2);
      else
        d.close();
    });
    EXPECT_EQ(2, dlgDoDialog(nullptr, "First", stage, app));
  }
  ASSERT_EQ(2u, driver.messages().size());
  for (const MessageSeen& m : driver.messages()) EXPECT_EQ("Goodbye.", m.text);
}

TEST_F(Engine, TypedValuesAreValidatedAndCheckBoxesStoreTheirValues) {
  driver.onDialog("First", [&](DialogProbe& d) {
    // A value that passes Validation is stored as the item's string.
    d.type(1004, "42");
    EXPECT_EQ("42", bagGetString(app, "Number"));
    d.type(1004, "420");
    // 420 fails "_tag < 100"; type 0 shows the item no longer exists.
    EXPECT_EQ(0, bagGetType(app, "Number"));  // refused: the item goes
    EXPECT_EQ("420", d.text(1004));           // while the field keeps what was typed
    // The box stores its On or Off text, not a number.
    d.check(1028, true);
    EXPECT_EQ("yes", bagGetString(app, "Ticked"));
    d.check(1028, false);
    EXPECT_EQ("no", bagGetString(app, "Ticked"));
    d.press(2);
  });
  dlgDoDialog(nullptr, "First", stage, app);
}

TEST_F(Engine, ListsShowTablesAndTheirChoiceBecomesItems) {
  driver.onDialog("Second", [&](DialogProbe& d) {
    // Without a Ports item the definition's own rows show, sorted, and become the item.
    EXPECT_EQ((std::vector<std::string>{"Com1", "Com2", "Com3"}), d.lines(1005));
    EXPECT_EQ("Port1", d.text(5000));
    // The list made the Ports item, of type 4, from its own rows.
    EXPECT_EQ(4, bagGetType(app, "Ports"));
    // "%-4s" pads "a" to "a   ", and the header's "%4s" puts "Key" right aligned as " Key".
    EXPECT_EQ((std::vector<std::string>{"a   |1", "b   |2"}), d.lines(1007));
    EXPECT_EQ(" Key|Value", d.text(5001));
    // The pick goes into Port1, and field 1006, tied to Port1, shows it.
    d.pick(1005, "Com2");
    EXPECT_EQ("Com2", bagGetString(app, "Port1"));
    EXPECT_EQ("Com2", d.text(1006));
    d.type(1006, "Com3");  // the list follows the item it is tied to
    EXPECT_EQ("Com3", d.text(1005));
    // Row 1 is counted from 0: Key gets "b", and Index, the IndexItem, gets 1.
    d.pick(1007, 1);
    EXPECT_EQ("b", bagGetString(app, "Key"));
    EXPECT_EQ(1, bagGetNumeric(app, "Index"));
    d.press(2);
  });
  dlgDoDialog(nullptr, "Second", stage, app);

  // A Ports table in the bag wins over the definition's rows; an empty last field leaves no blank.
  Table* t = tableCreate(2, 0);
  tableSetField(t, kTableFieldRow, 0, "Port1");
  tableSetField(t, kTableFieldRow, 1, "PortNote");
  // Each row is its fields separated by NUL with an explicit length: 7 + 1 + 15 makes 23, and
  // "SIM\0" has an empty second field.
  for (const std::string& p : {std::string("ttyUSB1\0(no permission)", 23), std::string("SIM\0", 4)})
    tableSetRow(t, kTableAppend, p.data(), static_cast<int>(p.size()));
  bagSetTable(app, "Ports", t);
  tableDestroy(t);
  driver.onDialog("Second", [&](DialogProbe& d) {
    // The lines join fields with a space, sorted, and SIM has no trailing blank.
    EXPECT_EQ((std::vector<std::string>{"SIM", "ttyUSB1 (no permission)"}), d.lines(1005));
    EXPECT_TRUE(d.pick(1005, "ttyUSB1 (no permission)"));
    // Only the Port1 column of the picked row goes into the item.
    EXPECT_EQ("ttyUSB1", bagGetString(app, "Port1"));
    d.press(2);
  });
  dlgDoDialog(nullptr, "Second", stage, app);
}

TEST_F(Engine, ADialogOfChoicesHasAButtonPerRow) {
  driver.onDialog("Pick", [](DialogProbe& d) {
    // Each row of choices becomes a button numbered from 1001, labelled with its Short column.
    EXPECT_EQ("One", d.text(1001));
    EXPECT_EQ("Two", d.text(1002));
    d.press(1002);  // its callback handles it; "Return" still closes
  });
  // The second row's button returns its id, 1002.
  EXPECT_EQ(1002, dlgDoDialog(nullptr, "PICK", stage, app));
}

TEST_F(Engine, DialogsComeBackWhereTheyWere) {
  driver.onDialog("Second", [](DialogProbe& d) {
    d.moveTo(123, 87);
    d.press(2);
  });
  dlgDoDialog(nullptr, "Second", stage, app);
  // The place is kept in the stage bag's DialogXY as the upper case name and its x and y.
  EXPECT_NE(std::string::npos, bagGetString(stage, "DialogXY").find("SECOND 123 87"));
  driver.onDialog("Second", [](DialogProbe& d) {
    EXPECT_EQ(std::make_pair(123, 87), d.position());
    d.press(2);
  });
  dlgDoDialog(nullptr, "Second", stage, app);

  // A place the screens have lost (a monitor taken away): the dialog comes up where a new one would.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QPoint fresh;
  // With no remembered place, the position shown is the one a new dialog gets.
  bagSetString(stage, "DialogXY", "");
  driver.onDialog("Second", [&](DialogProbe& d) {
    fresh = QPoint(d.position().first, d.position().second);
    d.press(2);
  });
  dlgDoDialog(nullptr, "Second", stage, app);
  // Only a small corner of the dialog would lie on the screen from there, so the place is dropped.
  const QPoint lost(screen.right() - 40, screen.bottom() - 12);
  bagSetString(stage, "DialogXY",
               ("SECOND " + std::to_string(lost.x()) + " " + std::to_string(lost.y())).c_str());
  driver.onDialog("Second", [&](DialogProbe& d) {
    EXPECT_EQ(std::make_pair(fresh.x(), fresh.y()), d.position());
    d.press(2);
  });
  dlgDoDialog(nullptr, "Second", stage, app);
}

TEST(DialogPlace, ARememberedPlaceCountsWhenMostOfTheDialogIsOnAScreen) {
  // Two screens side by side, the second shorter.
  const std::vector<QRect> two = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  struct Case {
    QRect place;
    bool kept;
  } cases[] = {
      {QRect(100, 100, 400, 300), true},
      {QRect(1800, 100, 400, 300), true},    // across both screens, all of it visible
      {QRect(1700, 800, 400, 300), true},    // in the corner of both: 85% on the screens
      {QRect(1840, -260, 400, 300), false},  // 40 rows visible
      {QRect(3120, 1000, 400, 300), false},  // only its 80 x 24 corner on the second screen
      {QRect(-390, 100, 400, 300), false},
      {QRect(-200, 100, 400, 300), false},   // exactly half: not most of it
      {QRect(1920, 1000, 400, 300), false},  // below the smaller screen
      {QRect(100, 100, 0, 0), false},
  };
  // Kept means more than half the rect lies on screens: at 1700, 800, 220 by 280 is on the first
  // and 180 by 224 on the second, 101,920 of 120,000 (85%); at -200, 200 of 400 columns is exactly
  // half and refused.
  for (const Case& c : cases) {
    EXPECT_EQ(c.kept, mostlyOnScreens(c.place, two))
        << c.place.x() << "," << c.place.y() << " " << c.place.width() << "x" << c.place.height();
  }
  // With no screens, nothing counts as visible.
  EXPECT_FALSE(mostlyOnScreens(QRect(0, 0, 10, 10), {}));
  // Screens that overlap (a mirrored monitor) count once.
  EXPECT_FALSE(mostlyOnScreens(QRect(-120, 0, 200, 100), {QRect(0, 0, 800, 600), QRect(0, 0, 800, 600)}));
}

TEST_F(Engine, UnknownDialogsAndProceduresFail) {
  // Unknown names give -1.
  EXPECT_EQ(-1, dlgDoDialog(nullptr, "NoSuchDialog", stage, app));
  EXPECT_EQ(-1, dlgDoProcedure(nullptr, "=NoSuchProcedure", stage, app));
  // dlgDoProcedure passes back the procedure's own result, 1.
  EXPECT_EQ(1, dlgDoProcedure(nullptr, "=CountingProcedure", stage, app));
  std::string error;
  // An unknown control kind makes the whole definition fail and fills the error text.
  EXPECT_FALSE(
      addDefinitions("{\"dialogs\": {\"BAD\": {\"controls\": [{\"kind\": \"nonsense\"}]}}}", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace purlgate::formdeck
