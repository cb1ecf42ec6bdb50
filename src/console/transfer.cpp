// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/transfer.h"

#include <cstdio>
#include <mutex>

#include "console/com_link.h"
#include "patterns/sti_image.h"
#include "platform/debug_log.h"
#include "platform/messages.h"
#include "platform/worker_thread.h"

namespace purlgate {

namespace {

constexpr char kPressEnt[] = "Press the large ENT key on the console";

// Starts the com thread and gives it the start check; false (with start filled in) when it ended.
bool startComThread(Transfer& t, const char* endedLog, TransferStart& start, WorkerHandle& com) {
  // The link flags are set before the thread starts. A com thread that has ended within
  // startCheckMs counts as a failed start. An exit code of 1 is logged as openError's errno; any
  // other code is logged as itself.
  t.link.run = true;
  t.link.lost = false;  // a port lost in an earlier transfer says nothing of this one
  t.link.openError = Error{};
  // The thread holds t by reference; the destructor's unlimited finishTransfer keeps t alive until
  // the thread is joined.
  com = startWorkerThread([&t] { return comThread(t.job, t.state, t.link); });
  int code = -1;
  if (!com || waitWorkerThread(com, linkTimings().startCheckMs, &code)) {
    if (com) joinWorkerThread(com);
    com.reset();
    start.result = -1;
    start.comEnded = true;
    start.portError = t.link.openError;
    log(endedLog, code == 1 ? start.portError.sysErrno : code);
    return false;
  }
  return true;
}

}  // namespace

// Cancels a running transfer and then waits with no time limit for both threads, so neither
// outlives the state and link it uses.
Transfer::~Transfer() {
  // A transfer nobody waits for any more is stopped, not left waiting for the console.
  bool running;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running = com_ || xfr_;
  }
  if (running) state.cancel = true;
  finishTransfer(*this, -1);
}

// The text the knitter reads for an exit number; a number outside TransferExit is shown with its
// value.
std::string transferExitText(int code) {
  switch (static_cast<TransferExit>(code)) {
    case TransferExit::done:
      return "";
    case TransferExit::noCts:
      return "No CTS, check error on console";
    case TransferExit::timeout1:
      return "Timeout #1 occurred, check error on console";
    case TransferExit::timeout2:
      return "Timeout #2 occurred, check error on console";
    case TransferExit::noFile:
      return "No file selected";
    case TransferExit::readError:
      return "Read error";
    case TransferExit::noSuchExtension:
      return "No such extension";
    case TransferExit::formatError:
      return "File format error";
    case TransferExit::cancelled:
      return "Cancelled";
    case TransferExit::cancelled2:
      return "Cancelled (2)";
    case TransferExit::cancelled3:
      return "Cancelled (3)";
    case TransferExit::timeout3:
      return "Timeout #3 occurred, no Xon between blocks";
    case TransferExit::cancelled4:
      return "Cancelled (4)";
    case TransferExit::linkLost:
      return "Connection to the console lost: the cable was pulled or the port's device is gone";
    default: {
      char text[64];
      std::snprintf(text, sizeof text, "The transfer thread ended with code %d", code);
      return text;
    }
  }
}

// The advice shown under the exit text. The first three cancels say nothing changed on the
// console; cancelled4 asks the knitter to check it.
std::string transferExitAdvice(int code) {
  switch (static_cast<TransferExit>(code)) {
    case TransferExit::done:
      return "";
    case TransferExit::noCts:
    case TransferExit::timeout1:
    case TransferExit::timeout2:
    case TransferExit::timeout3:
      return "The console stopped answering. Clear the message on the console, check the cable, set the "
             "console "
             "to receive again (ON THE PC, KNIT A PATTERN) and press Download again.";
    case TransferExit::noFile:
      return "Choose a pattern file and press Download again.";
    case TransferExit::readError:
      return "The file could not be read: check that it is still there and that you may read it.";
    case TransferExit::noSuchExtension:
      return "Save the pattern as one of the file kinds in the pattern file list.";
    case TransferExit::formatError:
      return "The file is damaged or not a pattern of its kind: save it again in the program that made it.";
    case TransferExit::cancelled:
    case TransferExit::cancelled2:
    case TransferExit::cancelled3:
      return "Nothing was changed on the console.";
    case TransferExit::cancelled4:
      return "Every row was sent: look on the console whether it took the pattern before you knit.";
    case TransferExit::linkLost:
      return "Plug the cable in again, set the console to receive again and press Download again.";
    default:
      return "Clear the message on the console and try again.";
  }
}

// Holds mutex_ throughout. It starts the com thread, then the thread that job.kind picks, giving
// each startCheckMs to fail. Only when both are still running are their handles stored, so
// finishTransfer sees both or neither.
TransferStart startTransfer(Transfer& t) {
  TransferStart start;
  std::lock_guard<std::mutex> lock(t.mutex_);
  // Progress is emptied before begin marks it in progress, so the threads start from a clean
  // state.
  t.state.reset();
  // In progress from here: whatever the threads leave later wins over these.
  t.state.begin();
  t.state.setStatus(kPressEnt);
  const bool software = t.job.kind == TransferKind::software;
  if (!software) t.state.setItem(t.job.file);
  WorkerHandle com;
  if (!startComThread(t,
                      !software && t.job.bed == 2 ? "Com thread 2 terminated with exit code %d\n"
                                                  : "Com thread terminated with exit code %d\n",
                      start, com)) {
    // finish ends the progress display; the failure itself is reported through start.
    t.state.finish(TransferExit::done);  // no transfer thread: the start ends it
    return start;
  }
  int (*body)(const TransferJob&, TransferState&, ComLink&) =
      software ? softwareTransferThread : patternTransferThread;
  TransferState& state = t.state;
  WorkerHandle xfr = startWorkerThread([&t, body, &state] {
    // The thread's messages wait in its state for the front end.
    setThreadMessageHook(
        [&state](const std::string& caption, const std::string& text, MessageButtons buttons) {
          // Thread messages are queued and answered at once, yes for yes/no questions, so the
          // thread never blocks on the front end.
          state.queueMessage(caption, text);
          return buttons == MessageButtons::yesNo ? kAnswerYes : kAnswerOk;
        });
    return body(t.job, t.state, t.link);
  });
  int code = -1;
  // A body that ended early has already called finish, so finish is called here only when the
  // thread never started. The com thread is then stopped through link.run and joined.
  if (!xfr || waitWorkerThread(xfr, linkTimings().startCheckMs, &code)) {
    if (xfr) joinWorkerThread(xfr);
    if (!xfr) t.state.finish(TransferExit::done);  // its body never ran to end it
    log("Xfr thread terminated with exit code %d\n", code);
    t.link.run = false;
    joinWorkerThread(com);
    start.result = -1;
    start.xfrEnded = true;
    start.xfrExitCode = code;
    return start;
  }
  t.com_ = com;
  t.xfr_ = xfr;
  t.state.threadId = workerThreadId(xfr);
  t.state.changed();
  return start;
}

TransferStart startPatternDownload(Transfer& transfer, const std::string& port, const std::string& file,
                                   int bed) {
  transfer.job = TransferJob{port, file, bed, TransferKind::pattern};
  return startTransfer(transfer);
}

TransferStart startSoftwareDownload(Transfer& transfer, const std::string& port, const std::string& file) {
  transfer.job = TransferJob{port, file, 1, TransferKind::software};
  return startTransfer(transfer);
}

// Copies the handles under the lock and waits without it. The transfer thread is awaited first;
// its exit clears link.run, and the com thread then gets two extra polls. On a timeout it returns
// false and leaves the handles stored for a later call.
bool finishTransfer(Transfer& t, int timeoutMs) {
  WorkerHandle com, xfr;
  {
    std::lock_guard<std::mutex> lock(t.mutex_);
    com = t.com_;
    xfr = t.xfr_;
  }
  // A negative timeout waits 1<<30 ms.
  if (xfr && !waitWorkerThread(xfr, timeoutMs < 0 ? 1 << 30 : timeoutMs)) return false;
  // The com thread stops within one poll once the run flag is cleared.
  if (com && !waitWorkerThread(com, timeoutMs < 0 ? 1 << 30 : timeoutMs + 2 * linkTimings().comPollMs))
    return false;
  joinWorkerThread(xfr);
  joinWorkerThread(com);
  std::lock_guard<std::mutex> lock(t.mutex_);
  // Only the handles it joined are cleared; handles stored by a start in the meantime stay.
  if (t.com_ == com) t.com_.reset();
  if (t.xfr_ == xfr) t.xfr_.reset();
  return true;
}

Status checkMethodAndWidth(int method, int stitches) {
  // Methods 0, 2, 3 and 4 pass; any other, 1 included, is refused.
  if (method != 0 && method != 2 && method != 3 && method != 4) {
    char line[96];
    std::snprintf(line, sizeof line, "Method %d not supported by E8000 console", method);
    return makeError(ErrorCode::unsupported, line);
  }
  // A width equal to kConsoleMaxStitches passes.
  if (stitches > static_cast<int>(kConsoleMaxStitches))
    return makeError(ErrorCode::tooLarge, "Pattern has more than 383 stitches");
  return success();
}

}  // namespace purlgate
