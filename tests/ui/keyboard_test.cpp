// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard alone and a screen reader, in every language: each Alt+letter of a window is one control
// or menu, each letter of a menu one entry, Alt and a menu's letter open that menu, and every control
// that takes the focus or is read out has an accessible name. The walk takes what the windows hold, so
// menus and controls added later are covered as they come.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <map>

#include "formdeck/dialog_run.h"
#include "formdeck/test_driver.h"
#include "formdeck/translation.h"
#include "itembag/itembag.h"
#include "test_support.h"
#include "ui/prepare_dialog.h"
#include "ui/program.h"

namespace purlgate {
namespace {

using formdeck::DialogProbe;
using formdeck::TestDriver;

const char* const kDialogs[] = {"Configuration",  "Purlgate",     "CableNotFound", "About",
                                "Help",           "KslSelect",    "ProgramMsg",    "ProgramMsgBack",
                                "ProgramBinMsg",  "LoadSoftware", "XfrProgress",   "Techniques",
                                "TechniqueChoice"};
const char* const kLanguages[] = {"en", "nl", "de", "fr", "it"};

// The key of a text's mnemonic ("Save Pa&lette": L), 0 when it has none.
int mnemonicKey(const QString& text) {
  const QKeySequence key = QKeySequence::mnemonic(text);
  return key.isEmpty() ? 0 : key[0].key();
}

QString shown(const QString& text) {
  return QString(text).replace("&&", "\x01").remove('&').replace('\x01', '&').section('\t', 0, 0);
}

// Who takes each Alt+letter in a window: its buttons and check boxes, labels that lead to a control,
// group titles and the menu bar's menus. A letter taken twice is a clash.
std::vector<std::string> windowClashes(QWidget* window) {
  std::map<int, QStringList> owners;
  const auto take = [&](const QString& text) {
    if (const int key = mnemonicKey(text)) owners[key] << shown(text);
  };
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) take(b->text());
  for (QLabel* l : window->findChildren<QLabel*>())
    if (l->buddy()) take(l->text());
  for (QGroupBox* g : window->findChildren<QGroupBox*>()) take(g->title());
  for (QMenuBar* bar : window->findChildren<QMenuBar*>())
    for (QAction* a : bar->actions()) take(a->text());
  std::vector<std::string> clashes;
  for (const auto& [key, texts] : owners)
    if (texts.size() > 1)
      clashes.push_back(QKeySequence(key).toString().toStdString() + ": " + texts.join(", ").toStdString());
  return clashes;
}

// The same within each menu of the menu bar, and within their submenus.
void menuClashes(QMenu* menu, std::vector<std::string>& clashes) {
  std::map<int, QStringList> owners;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    if (const int key = mnemonicKey(a->text())) owners[key] << shown(a->text());
    if (a->menu()) menuClashes(a->menu(), clashes);
  }
  for (const auto& [key, texts] : owners)
    if (texts.size() > 1)
      clashes.push_back(shown(menu->title()).toStdString() + " " +
                        QKeySequence(key).toString().toStdString() + ": " + texts.join(", ").toStdString());
}

// The controls that take the focus or that a screen reader reads out, without an accessible name.
std::vector<std::string> unnamed(QWidget* window) {
  std::vector<std::string> out;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                         qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                         qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                         w->focusPolicy() != Qt::NoFocus;
    if (!control || w->isHidden() || qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w)) continue;
    // Inner parts of a combined control (the spin box's line, the list's viewport) speak for the whole.
    if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget()) ||
        qobject_cast<QAbstractItemView*>(w->parentWidget()))
      continue;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
      out.push_back(std::string(w->metaObject()->className()) + " '" + w->objectName().toStdString() + "'");
  }
  return out;
}

class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override { app = bagOpen("keyboard:test"); }
  void TearDown() override {
    formdeck::removeTranslations();
    bagClose(app);
  }
  bool speak(const std::string& language) {
    formdeck::removeTranslations();
    return language == "en" || formdeck::installTranslations(language, {PURLGATE_QM_DIR});
  }
  Bag* app = nullptr;
};

TEST_F(Keyboard, EveryAltLetterIsOneControlOrMenuInEveryLanguage) {
  test::ScratchDir dir;
  const std::string picture = dir.file("photo.png");
  QImage image(40, 30, QImage::Format_RGB32);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) image.setPixel(x, y, qRgb(x * 6, y * 8, (x + y) * 3));
  ASSERT_TRUE(image.save(QString::fromStdString(picture), "PNG"));
  for (const std::string language : kLanguages) {
    ASSERT_TRUE(speak(language)) << language;
    for (const char* name : kDialogs) {
      TestDriver driver;
      std::vector<std::string> clashes;
      driver.onDialog(name, [&](DialogProbe& d) {
        clashes = windowClashes(&d.run());
        for (QMenuBar* bar : d.run().findChildren<QMenuBar*>())
          for (QAction* a : bar->actions())
            if (a->menu()) menuClashes(a->menu(), clashes);
        d.run().done(2);
      });
      dlgDoDialog(nullptr, name, nullptr, app);
      EXPECT_TRUE(clashes.empty()) << language << " " << name << ": " << testing::PrintToString(clashes);
    }
    PrepareDialog prepare(picture);
    EXPECT_TRUE(windowClashes(&prepare).empty())
        << language << " prepare: " << testing::PrintToString(windowClashes(&prepare));
  }
}

// Alt and the letter of each menu of the main dialog opens that menu (File, Edit and Help in English).
TEST_F(Keyboard, AltAndAMenusLetterOpensIt) {
  for (const std::string language : kLanguages) {
    ASSERT_TRUE(speak(language)) << language;
    TestDriver driver;
    std::vector<std::string> opened, menus;
    driver.onDialog("Purlgate", [&](DialogProbe& d) {
      d.run().activateWindow();
      QApplication::setActiveWindow(&d.run());
      d.waitUntil([&] { return QApplication::activeWindow() == &d.run(); }, 2000);
      QMenuBar* bar = d.run().findChild<QMenuBar*>();
      ASSERT_NE(nullptr, bar);
      for (QAction* a : bar->actions()) {
        if (!a->menu()) continue;
        menus.push_back(shown(a->text()).toStdString());
        const int key = mnemonicKey(a->text());
        ASSERT_NE(0, key) << shown(a->text()).toStdString();
        QTest::keyClick(&d.run(), static_cast<Qt::Key>(key), Qt::AltModifier);
        d.waitUntil([&] { return a->menu()->isVisible(); }, 1000);
        if (a->menu()->isVisible()) opened.push_back(shown(a->text()).toStdString());
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      }
      d.run().done(2);
    });
    driver.answerMessages({kIdOk});
    dlgDoDialog(nullptr, "Purlgate", nullptr, app);
    EXPECT_EQ(menus, opened) << language;
    EXPECT_GE(menus.size(), 2u) << language;
    if (language == "en") {
      QStringList letters;
      for (const std::string& m : menus) letters << QString::fromStdString(m).left(1);
      for (const char* conventional : {"F", "H"}) EXPECT_TRUE(letters.contains(conventional));
    }
  }
}

TEST_F(Keyboard, EveryControlHasAnAccessibleName) {
  test::ScratchDir dir;
  const std::string picture = dir.file("photo.png");
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(qRgb(200, 30, 40));
  for (int x = 0; x < 40; x += 2) image.setPixel(x, 3, qRgb(20, 30, 200));
  ASSERT_TRUE(image.save(QString::fromStdString(picture), "PNG"));
  for (const char* name : kDialogs) {
    TestDriver driver;
    std::vector<std::string> missing;
    driver.onDialog(name, [&](DialogProbe& d) {
      missing = unnamed(&d.run());
      d.run().done(2);
    });
    dlgDoDialog(nullptr, name, nullptr, app);
    EXPECT_TRUE(missing.empty()) << name << ": " << testing::PrintToString(missing);
  }
  PrepareDialog prepare(picture);
  prepare.show();
  QTest::qWait(300);
  EXPECT_TRUE(unnamed(&prepare).empty()) << "prepare: " << testing::PrintToString(unnamed(&prepare));
}

}  // namespace
}  // namespace purlgate
