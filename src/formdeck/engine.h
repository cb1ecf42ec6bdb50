// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog engine: runs the dialogs of the definitions, keeps each control's value in the application
// bag under its tag, and calls the program's callbacks and procedures by the names the definitions give.
// Every function here is for the user-interface thread, except dlgDoMessage, which may be called from any
// thread (a worker's message is handed to the user-interface thread and answered OK at once).
#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QRect;
class QWidget;

namespace purlgate {

struct Bag;
struct DlgCtl;  // one control of an open dialog; the handle that callbacks receive
using DlgWindow = QWidget*;

// Messages sent to control callbacks.
constexpr int kDlgCreated = 1;
constexpr int kDlgDestroyed = 2;
constexpr int kDlgInitialised = 3;
constexpr int kDlgValidate = 20;      // low byte 11 of the result refuses the typed value
constexpr int kDlgChanged = 21;       // the item's value changed (before the control shows it)
constexpr int kDlgChangedShown = 22;  // the control now shows the changed value
constexpr int kDlgBeforeAct = 30;     // result 21 holds the control's action back
constexpr int kDlgActivated = 31;     // result -2: handled, the control's Action is skipped
constexpr int kDlgRefused = 11;
constexpr int kDlgHoldBack = 21;
constexpr int kDlgHandled = -2;

// Message box styles and answers, as the platform's message box numbers them.
constexpr unsigned kMbOk = 0x0, kMbOkCancel = 0x1, kMbAbortRetryIgnore = 0x2, kMbYesNoCancel = 0x3,
                   kMbYesNo = 0x4, kMbRetryCancel = 0x5;
constexpr unsigned kMbIconStop = 0x10, kMbIconQuestion = 0x20, kMbIconExclamation = 0x30,
                   kMbIconInformation = 0x40;
constexpr unsigned kMbDefButton2 = 0x100, kMbDefButton3 = 0x200;
constexpr int kIdOk = 1, kIdCancel = 2, kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5, kIdYes = 6, kIdNo = 7;

using ControlCallback = int (*)(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
using Procedure = int (*)(DlgWindow window, int argc, const char* const* argv, Bag* stage, Bag* app);

// The program's exported functions, found by name (a leading "=" is ignored, letter case counts).
void dlgRegisterCallback(const char* name, ControlCallback callback);
void dlgRegisterProcedure(const char* name, Procedure procedure);

// The default handling of every message: 20 checks the control's Validation expression on the typed
// text (11 refuses, 1 accepts); 30 lets the action go ahead (0); 31 lets it go ahead (1); others 0.
int dlgCtlDefProc(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);

// Runs the dialog of that name (or a dialog of choices) modally over window; answers the identifier of
// the control that closed it, or -1 when there is no such dialog. "Move" replaces a dialog by another
// within one call: the code is then that of the last dialog.
int dlgDoDialog(DlgWindow window, const char* name, Bag* stage, Bag* app);
// Calls the procedure of that name with the argument list {name}; -1 when there is none.
int dlgDoProcedure(DlgWindow window, const char* name, Bag* stage, Bag* app);

int dlgDoMessage(DlgWindow window, unsigned style, const char* title, const char* text);
int dlgDoMessageFmt(DlgWindow window, unsigned style, const char* title, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int dlgDoMessageVFmt(DlgWindow window, unsigned style, const char* title, const char* format, va_list args)
    __attribute__((format(printf, 4, 0)));

// What dlgGetInfo hands out.
enum DlgInfo { kDlgInfoAppBag = 1, kDlgInfoStageBag = 2, kDlgInfoWindow = 3 };
// 1: the dialog's application bag; 2: its stage bag; 3: the dialog's window. Null for others.
void* dlgGetInfo(DlgCtl* handle, int what);
// The application bag of the control's dialog.
inline Bag* dlgAppBag(DlgCtl* handle) {
  return static_cast<Bag*>(dlgGetInfo(handle, kDlgInfoAppBag));
}
// The control's dialog window.
inline DlgWindow dlgWindowOf(DlgCtl* handle) {
  return static_cast<DlgWindow>(dlgGetInfo(handle, kDlgInfoWindow));
}
int dlgGetIndexFromTag(DlgCtl* handle, const char* tag);
int dlgGetIndexFromId(DlgCtl* handle, int id);
int dlgGetIndexFromHandle(DlgCtl* handle);
// what 2: the control's identifier; 1: its kind (1 button, 2 field, 3 list, 4 check box, 0 other).
int dlgGetItemInfo(DlgCtl* handle, int index, int what);
// what 1: the Tag; 2: the Callback text (name, blank, parameters). Copies at most size bytes with the
// zero byte and answers the length, or -1 for no such control.
int dlgGetProperty(DlgCtl* handle, int index, int what, char* buffer, int size);
// Shows text in the control (and keeps it in the control's item); size counts the zero byte. A control
// with a procedure gets the value-changed message (22) with the text, also when the value is the same.
int dlgSetItem(DlgCtl* handle, int index, const char* text, int size);
// The text the control shows (at most size bytes with the zero byte); answers its length.
int dlgCtlGetText(DlgCtl* handle, char* buffer, int size);
// Memory kept for the control until it is destroyed; zero-filled. Retrieve answers null before Alloc.
void* dlgCtlMemAlloc(DlgCtl* handle, int size);
void* dlgCtlMemRetrieve(DlgCtl* handle);
// Tables of list controls: the row whose first field equals the length bytes of value, the selected row
// (in table order) and a field of a row. Negative when none.
int dlgTableFindField(DlgCtl* handle, int index, const void* value, int length, int field, int reserved);
int dlgTableGetSelection(DlgCtl* handle, int index);
int dlgTableGetField(DlgCtl* handle, int index, int row, int field, char* buffer, int size);
// Gives the window (and every dialog after it) the named icon of the resources.
int dlgSetIcon(DlgWindow window, int reserved, const char* name);
using ScriptProc = int (*)(DlgWindow window, const char* arguments);
// Registers a script procedure by name for the window's dialog scripts.
int dlgSetScriptProc(DlgWindow window, int reserved, const char* name, ScriptProc proc);
ScriptProc dlgFindScriptProc(const char* name);

// The control's own window (what the platform calls its child window); null for none.
QWidget* dlgCtlWindow(DlgCtl* handle);
// The window of the control of that identifier in a dialog's window; null when there is none.
QWidget* dlgGetDlgItem(DlgWindow window, int id);

// One entry of a file dialog's filter list: its text and its patterns ("*.PAT;*.BPT").
struct DlgFileFilter {
  std::string text;
  std::string patterns;
};
// The open-file dialog: title, filter list and the 1-based filter entry to open on (updated to the one
// used). A path given opens the dialog in its folder (up to its last "/") with the rest as the proposed
// file name. Fills path with the chosen existing file and answers true; false when cancelled.
bool dlgChooseOpenFile(DlgWindow owner, const std::string& title, const std::vector<DlgFileFilter>& filters,
                       int& filterIndex, std::string& path);

DlgWindow dlgCreateBaseWnd(int reserved1, int reserved2, Bag* stage);
void dlgDestroyBaseWnd(DlgWindow window);

namespace formdeck {

// Whether a dialog at that place would be mostly visible: more than half of its area lies on the screens
// (their available areas). A remembered place is used only then; otherwise the dialog is centred as a new
// one is, so that a monitor taken away does not leave a dialog out of reach.
bool mostlyOnScreens(const QRect& place, const std::vector<QRect>& screens);

// What a message box showed, for whoever answers them instead of a person (tests, scripts).
struct MessageSeen {
  unsigned style = 0;
  std::string title;
  std::string text;
  bool onUiThread = true;  // the box was asked for on the user-interface thread
  bool hasOwner = false;
};
using MessageResponder = std::function<int(const MessageSeen&)>;
// Installs a responder (empty: real message boxes again); answers the previous one.
MessageResponder setMessageResponder(MessageResponder responder);

class DialogRun;
// Called once each dialog shows, after its first values are in place (the test driver uses it).
using DialogShownHook = std::function<void(DialogRun&)>;
DialogShownHook setDialogShownHook(DialogShownHook hook);

// What an open-file dialog asked, and the answer given instead of a person.
struct FileDialogSeen {
  std::string title;
  std::vector<DlgFileFilter> filters;
  int filterIndex = 1;
  std::string path;  // the folder and file name it was opened on ("" for none)
};
struct FileDialogAnswer {
  bool chosen = false;
  std::string path;
  int filterIndex = 1;
};
using FileDialogResponder = std::function<FileDialogAnswer(const FileDialogSeen&)>;
FileDialogResponder setFileDialogResponder(FileDialogResponder responder);

// Installs showMessage's hook: messages of the core go through dlgDoMessage (from a worker thread they
// are shown by the user-interface thread).
void routeCoreMessages();

}  // namespace formdeck
}  // namespace purlgate
