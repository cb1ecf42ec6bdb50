// SPDX-License-Identifier: GPL-3.0-or-later
// Drives dialogs without a person: scripts that act on a dialog when it opens (press a control by its
// identifier, type into a field, pick a list row, read what a control shows) and scripted answers to
// message boxes. Used by the tests and by the screenshot tool.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "formdeck/engine.h"

namespace purlgate {
struct Bag;
}

namespace purlgate::formdeck {

class DialogRun;

// A handle on an open dialog for a script.
class DialogProbe {
 public:
  explicit DialogProbe(DialogRun& run) : run_(run) {}

  std::string name() const;   // the dialog's name, in capitals
  std::string title() const;  // its window title
  // Presses the control (as a click, or the confirm key on the default control). False when the
  // dialog has no such control.
  bool press(int id);
  // Chooses the menu entry of that identifier. False when the menu has none or it is greyed.
  bool menu(int id);
  // Types text into a field, replacing what it holds, as a person would.
  bool type(int id, const std::string& text);
  // Picks the line of a list (display order), or the line showing text.
  bool pick(int id, int line);
  bool pick(int id, const std::string& line);
  // Ticks or clears a check box.
  bool check(int id, bool on);
  // The window's close box (or Escape).
  void close();

  std::string text(int id) const;                // what the control shows
  std::vector<std::string> lines(int id) const;  // a list's lines, in display order
  bool exists(int id) const;
  bool enabled(int id) const;
  bool visible(int id) const;  // created and shown (hidden buttons are not)
  bool menuHas(int id) const;  // the dialog's menu has an entry of that identifier
  std::string toolTip(int id) const;
  bool isOpen() const;

  // Lets the event loop run until pred holds or timeoutMs has passed; answers pred's last value.
  bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 5000);
  // The dialog window's place on the screen, and moving it as a person would.
  std::pair<int, int> position() const;
  void moveTo(int x, int y);
  // Saves a picture of the dialog's window.
  bool grab(const std::string& pngPath) const;

  Bag* appBag() const;  // the dialog's application bag
  DialogRun& run() { return run_; }

 private:
  DialogRun& run_;
};

// While it lives, dialogs that open run the scripts given to it and message boxes are answered by it.
class TestDriver {
 public:
  using Script = std::function<void(DialogProbe&)>;
  TestDriver();
  ~TestDriver();
  TestDriver(const TestDriver&) = delete;
  TestDriver& operator=(const TestDriver&) = delete;

  // The next dialog of that name (any letter case) runs script when it shows. A script that leaves its
  // dialog open has it closed with Cancel (2), and that counts as a problem.
  void onDialog(const std::string& name, Script script);
  // Answers the next message boxes in order; after the queue is empty every box gets its first button.
  void answerMessages(std::vector<int> answers);

  // Answers the next open-file dialogs in order; with the queue empty a dialog is cancelled.
  void answerFileDialogs(std::vector<FileDialogAnswer> answers);
  const std::vector<FileDialogSeen>& fileDialogs() const { return fileDialogs_; }

  const std::vector<MessageSeen>& messages() const { return messages_; }
  // Names of the dialogs opened, in order.
  const std::vector<std::string>& opened() const { return opened_; }
  // What went wrong: dialogs without a script, scripts that left their dialog open.
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  std::deque<std::pair<std::string, Script>> scripts_;
  std::deque<int> answers_;
  std::vector<MessageSeen> messages_;
  std::deque<FileDialogAnswer> fileAnswers_;
  std::vector<FileDialogSeen> fileDialogs_;
  FileDialogResponder previousFileResponder_;
  std::vector<std::string> opened_;
  std::vector<std::string> problems_;
  MessageResponder previousResponder_;
  DialogShownHook previousHook_;
};

}  // namespace purlgate::formdeck
