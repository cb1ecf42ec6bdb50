// SPDX-License-Identifier: GPL-3.0-or-later
// Downloading from the main dialog: the checks, the dialogs that get the console ready, and the progress
// dialog that follows the transfer of the download session without holding up the user interface.
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "console/download_session.h"
#include "console/transfer.h"
#include "formdeck/expression.h"
#include "itembag/item_names.h"
#include "itembag/itembag.h"
#include "ui/prepare_dialog.h"
#include "ui/program.h"

namespace purlgate {

namespace {

// One download runs at a time; the progress dialog's callbacks follow it here.
DownloadSession* activeSession = nullptr;

// How the last transfer ended, for the progress dialog and then the main window's status line.
struct Ending {
  bool seen = false;  // a transfer ran to its end under the progress dialog
  DownloadEnd end;
  int bed = 0, rows = 0;
  bool software = false;
};
Ending lastEnding;
bool backBedFollows = false;  // the front bed now sent is followed by the back bed

std::string endingMessage(const Ending& e, bool backBedNext) {
  return downloadEndMessage(e.end, e.bed, e.software, e.rows, backBedNext);
}

constexpr int kInProgressLabel = 5003;
// Service codes typed as the technique with debug on: load console software, split a ROM image.
constexpr long long kServiceLoadSoftware = 5757;
constexpr long long kServiceSplitRom = 7070;

void setItemById(DlgCtl* handle, const char* tag, const std::string& text) {
  const int index = dlgGetIndexFromTag(handle, tag);
  if (index >= 0)
    dlgSetItem(handle, index, text.c_str(), 0);
  else if (Bag* app = dlgAppBag(handle))
    bagSetString(app, tag, text.c_str());
}

// The status line while the transfer runs: the session's waiting hint, or the time left.
std::string runningStatus(const DownloadProgress& p) {
  if (p.state == DownloadState::waiting) return p.advice.empty() ? p.status : p.status + ". " + p.advice;
  if (p.state == DownloadState::sending && p.secondsLeft >= 0) {
    char text[64];
    std::snprintf(text, sizeof text, "Sending: about %d s left",
                  static_cast<int>(std::lround(p.secondsLeft)));
    return text;
  }
  return std::string();
}

// The progress dialog's items, filled from the transfer's state on the UI thread: what changed since
// the last look, in the order the transfer made it (the range before the row, the exit code before
// InProgress drops).
class ProgressItems {
 public:
  ProgressItems(Bag* app, const DownloadSession& session) : app_(app), session_(session) {}

  void publish() {
    const TransferState& st = session_.transfer->state;
    if (const std::string item = st.item(); item != item_) {
      item_ = item;
      bagSetString(app_, items::kPattern2Load, item.c_str());
    }
    if (const int range = st.rangeCount; range != rangeCount_) {
      rangeCount_ = range;
      row_ = 0;
      bagSetNumeric(app_, items::kPnRows, st.rows);
      bagSetNumeric(app_, items::kPnStitches, st.stitches);
      bagSetNumeric(app_, items::kProgressRange, st.rows);
      bagSetItem(app_, items::kPiRow, nullptr, 0);
      bagSetItem(app_, items::kProgress, nullptr, 0);
    }
    if (const int row = st.row; row != row_) {
      row_ = row;
      bagSetNumeric(app_, items::kPiRow, row);
      bagSetNumeric(app_, items::kProgress, row);
    }
    if (const int count = st.statusCount(); count != statusCount_) {
      statusCount_ = count;
      const std::string status = st.status();
      if (status.empty())
        bagSetItem(app_, items::kStatus, nullptr, 0);
      else
        bagSetString(app_, items::kStatus, status.c_str());
    }
    if (const uint32_t id = st.threadId; id != threadId_) {
      threadId_ = id;
      bagSetNumeric(app_, items::kHXfrThread, static_cast<int32_t>(id));
    }
    if (const TransferState::Outcome end = st.outcome(); inProgress_ && !end.inProgress) {
      inProgress_ = false;
      bagSetNumeric(app_, items::kXfrExitCode, exitNumber(end.exit));
      bagSetNumeric(app_, items::kInProgress, 0);
    }
  }

 private:
  Bag* app_;
  const DownloadSession& session_;
  std::string item_;
  int rangeCount_ = 0, row_ = 0, statusCount_ = -1;
  uint32_t threadId_ = 0;
  bool inProgress_ = true;
};

}  // namespace

bool followTransfer(DlgWindow window, DownloadSession& session, const DownloadStart& start,
                    const char* caption, Bag* stage, Bag* app) {
  if (!start.started) {
    // The reason is shown: a download that silently does nothing leaves the knitter guessing.
    dlgDoMessage(window, kMbIconExclamation, caption, start.message.c_str());
    return false;
  }
  bagSetString(app, items::kStatus, "Press the large ENT key on the console");
  bagSetNumeric(app, items::kInProgress, 1);
  bagSetNumeric(app, items::kXfrComplete, 0);
  bagSetNumeric(app, items::kBed, session.bed);
  ProgressItems progress(app, session);
  {
    // The threads tell of every change; the items follow on this thread, once for any number of changes
    // that came meanwhile. Declared last, the receiver goes first: nothing queued to it runs after.
    std::atomic<bool> queued{false};
    QObject receiver;
    TransferState& state = session.transfer->state;
    state.setObserver([&queued, &receiver, &progress] {
      if (queued.exchange(true)) return;
      QMetaObject::invokeMethod(
          &receiver,
          [&queued, &progress] {
            queued = false;
            progress.publish();
          },
          Qt::QueuedConnection);
    });
    progress.publish();  // what happened before the observer was there
    activeSession = &session;
    dlgDoDialog(window, "XfrProgress", stage, app);
    // The dialog closes only after the end; a dialog closed otherwise still stops the transfer.
    if (!waitDownloadEnd(session, 0)) {
      cancelDownload(session);
      waitDownloadEnd(session, -1);
    }
    state.setObserver(nullptr);
  }
  progress.publish();
  activeSession = nullptr;
  return true;
}

namespace {

// Sends one bed through the progress dialog. False when the transfer could not start.
bool sendBed(DlgWindow window, DownloadSession& session, int bed, Bag* stage, Bag* app) {
  return followTransfer(window, session, startPatternBed(session, bed), "Pattern Download", stage, app);
}

// The technique as the technique field takes it: a number, so that "05757" is the service code 5757.
// -1 when it is not a number.
long long techniqueNumber(const std::string& technique) {
  return formdeck::isNumberText(technique) ? std::strtoll(technique.c_str(), nullptr, 10) : -1;
}

// Started without the machine: says that no cable is connected and offers to look again. True when a cable
// was found; the port for this download is then the first one found, unless a found one is already set.
bool cableForDownload(DlgWindow window, Bag* app) {
  StartupContext& ctx = startupContext();
  while (ctx.withoutCable) {
    const int answer =
        dlgDoMessage(window, kMbRetryCancel | kMbIconExclamation, "Pattern Download",
                     "No cable is connected. Plug in the Knotwire cable and press Retry. To try "
                     "the download without a machine, start purlgate --simulate.");
    if (answer != kIdRetry) return false;
    if (findCables(app) != 1) continue;
    ctx.withoutCable = false;
    const std::string port = bagGetString(app, items::kPort1);
    if (port.empty() ||
        bagTableFindField(app, items::kPorts, port.data(), static_cast<int>(port.size()), 0, 0) < 0) {
      Table* t = bagGetTable(app, items::kPorts);
      if (t && tableRowCount(t) > 0) bagSetString(app, items::kPort1, tableGetField(t, 0, 0).c_str());
      tableDestroy(t);
    }
  }
  return true;
}

}  // namespace

int Pattern2E8k(DlgWindow window, int, const char* const*, Bag* stage, Bag* app) {
  int result = 1;
  const std::string technique = bagGetString(app, items::kTechnique);
  lastEnding = Ending{};
  // A picture shown in place of a pattern is prepared first, never sent as the reader numbers it.
  if (offerPreparingInstead(window, app)) return -1;
  if (refuseTypedTechnique(window, app)) return 1;
  if (bagGetNumeric(app, items::kDebug) != 0) {
    const long long number = techniqueNumber(technique);
    if (number == kServiceLoadSoftware) return dlgDoProcedure(window, "Bin2E8k", stage, app);
    if (number == kServiceSplitRom) return dlgDoProcedure(window, "SplitRom", stage, app);
  }
  bagSetNumeric(app, items::kCancelling, 0);
  DownloadSession session;
  session.request.pattern = bagGetString(app, items::kCurrentPattern);
  session.request.backPattern = bagGetString(app, items::kBackPattern);
  session.request.technique = technique;
  session.request.port = bagGetString(app, items::kPort1);
  const DownloadCheck check = checkPatternDownload(session);
  // The chosen technique's header, as the check found it.
  if (check.technique)
    bagSetItem(app, items::kTechHdr, check.technique->bytes.data(),
               static_cast<int>(check.technique->bytes.size()));
  if (!check.ok) {
    dlgDoMessage(window, 0, check.caption.c_str(), check.message.c_str());
    // A refused method or width is a failure; a refused technique leaves the answer at 1.
    if (check.refusal == DownloadRefusal::pattern) result = -1;
  } else if (!cableForDownload(window, app)) {
    result = 1;
  } else {
    result = dlgDoDialog(window, "ProgramMsg", stage, app);
    bool go = result != kIdCancel;
    backBedFollows = check.backBed && !session.request.backPattern.empty();
    if (go && result != 5 && !sendBed(window, session, 1, stage, app)) {
      go = false;
      result = -1;
    }
    if (go && check.backBed && !session.request.backPattern.empty()) {
      result = dlgDoDialog(window, "ProgramMsgBack", stage, app);
      if (result == kIdOk && !sendBed(window, session, 2, stage, app)) result = -1;
    }
    backBedFollows = false;
  }
  // The main window keeps saying how the download ended (the back bed may have been left out after all).
  if (lastEnding.seen)
    bagSetString(app, items::kStatus, endingMessage(lastEnding, false).c_str());
  else
    bagSetItem(app, items::kStatus, nullptr, 0);
  return result;
}

int CB_Progress(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  QWidget* frame = dlgCtlWindow(handle);
  Bag* app = dlgAppBag(handle);
  char tag[256] = {};
  dlgGetProperty(handle, dlgGetIndexFromHandle(handle), 1, tag, sizeof tag);
  const std::string rangeItem = std::string(tag) + "Range";
  auto* bar = frame ? frame->findChild<QProgressBar*>() : nullptr;
  if (message == kDlgInitialised && frame && !bar) {
    const int range = app ? bagGetNumeric(app, rangeItem.c_str()) : 0;
    bar = new QProgressBar(frame);
    bar->setRange(0, range > 0 ? range : 100);
    bar->setGeometry(frame->contentsRect());
    bar->show();
    // The status line follows the session: the waiting hint, then the time left.
    auto* timer = new QTimer(bar);
    QObject::connect(timer, &QTimer::timeout, bar, [handle, app] {
      if (!activeSession || !app || activeSession->cancelAsked || bagGetNumeric(app, items::kInProgress) == 0)
        return;
      const std::string status = runningStatus(downloadProgress(*activeSession));
      if (!status.empty() && status != bagGetString(app, items::kStatus))
        setItemById(handle, items::kStatus, status);
    });
    timer->start(200);
  }
  if ((message == kDlgChanged || message == kDlgChangedShown) && bar && app) {
    if (bagGetType(app, rangeItem.c_str()) != 0) {
      const int range = bagGetNumeric(app, rangeItem.c_str()) & 0xFFFF;
      bar->setRange(0, range > 0 ? range : 100);
      bagSetItem(app, rangeItem.c_str(), nullptr, 0);
    }
    bar->setValue(std::min(bar->maximum(), bagGetNumeric(app, tag)));
    return 0;
  }
  return dlgCtlDefProc(handle, message, p1, p2);
}

int CB_InProgress(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  Bag* app = dlgAppBag(handle);
  if ((message == kDlgInitialised || message == kDlgChanged) && app &&
      bagGetNumeric(app, items::kInProgress) == 0) {
    // The threads have ended: collect them so that the exit code is the one they left.
    Ending e;
    e.seen = true;
    e.rows = bagGetNumeric(app, items::kPnRows);
    if (activeSession) {
      waitDownloadEnd(*activeSession, 1000);
      e.end = downloadEnd(*activeSession);
      e.bed = activeSession->bed;
      e.software = activeSession->software;
    } else {
      e.end.exitCode = bagGetNumeric(app, items::kXfrExitCode);
      e.end.text = transferExitText(e.end.exitCode);
      e.end.success = e.end.exitCode == 0;
      e.bed = bagGetNumeric(app, items::kBed);
    }
    lastEnding = e;
    const int close = dlgGetIndexFromId(handle, 2);
    if (close >= 0) {
      const std::string closeText = uiText("Messages", "Close");
      dlgSetItem(handle, close, closeText.c_str(), static_cast<int>(closeText.size()) + 1);
    }
    // The label beside the hidden in-progress field says how it ended; the status line what to do now.
    const int label = dlgGetIndexFromId(handle, kInProgressLabel);
    const std::string word = e.end.success ? uiText("Messages", "Done") : localMessage(e.end.text);
    if (label >= 0) dlgSetItem(handle, label, word.c_str(), static_cast<int>(word.size()) + 1);
    setItemById(handle, items::kStatus, endingMessage(e, backBedFollows && e.bed == 1));
  }
  return dlgCtlDefProc(handle, message, p1, p2);
}

int CB_Progress_OK(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  Bag* app = dlgAppBag(handle);
  if (message == kDlgBeforeAct && app && bagGetNumeric(app, items::kXfrComplete) == 0) return kDlgHoldBack;
  const int r = dlgCtlDefProc(handle, message, p1, p2);
  if (message == kDlgActivated && app)
    for (const char* item :
         {items::kPnRows, items::kPnStitches, items::kPiRow, items::kProgress, items::kXfrComplete})
      bagSetItem(app, item, nullptr, 0);
  return r;
}

int CB_Cancel(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  Bag* app = dlgAppBag(handle);
  // While the transfer runs the press cancels it and the dialog stays (its action is held back).
  if (message == kDlgBeforeAct && app && bagGetNumeric(app, items::kInProgress) != 0) {
    if (activeSession)
      cancelDownload(*activeSession);
    else
      bagSetNumeric(app, items::kCancelling, 1);
    setItemById(handle, items::kStatus, "Aborting...");
    return kDlgHoldBack;
  }
  return dlgCtlDefProc(handle, message, p1, p2);
}

}  // namespace purlgate
