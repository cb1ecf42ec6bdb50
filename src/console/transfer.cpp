// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/transfer.h"

#include <cstdio>
#include <mutex>

#include "console/com_link.h"
#include "console/technique.h"
#include "itembag/item_names.h"
#include "platform/debug_log.h"
#include "platform/messages.h"
#include "platform/worker_thread.h"

namespace purlgate {

namespace {

constexpr char kPressEnt[] = "Press the large ENT key on the console";

std::mutex runningMutex;
WorkerHandle runningCom, runningXfr;

std::mutex queueMutex;
std::vector<QueuedMessage> queued;

int queueMessage(const std::string& caption, const std::string& text, MessageButtons buttons) {
  std::lock_guard<std::mutex> lock(queueMutex);
  queued.push_back({caption, text});
  return buttons == MessageButtons::yesNo ? kAnswerYes : kAnswerOk;
}

// Starts the com thread and gives it the start check; false (with start filled in) when it ended.
bool startComThread(Bag* bag, const char* endedLog, TransferStart& start) {
  comRunFlag = 1;
  comLinkLost = false;  // a port lost in an earlier transfer says nothing of this one
  WorkerHandle com = startWorkerThread([bag] { return comThread(bag); });
  int code = -1;
  if (!com || waitWorkerThread(com, linkTimings().startCheckMs, &code)) {
    if (com) joinWorkerThread(com);
    log(endedLog, code);
    start.result = -1;
    start.comEnded = true;
    start.comExitCode = code;
    return false;
  }
  std::lock_guard<std::mutex> lock(runningMutex);
  runningCom = com;
  return true;
}

TransferStart startTransferThread(Bag* bag, int (*body)(Bag*), TransferStart start) {
  WorkerHandle xfr = startWorkerThread([bag, body] {
    setThreadMessageHook(queueMessage);
    return body(bag);
  });
  int code = -1;
  if (!xfr || waitWorkerThread(xfr, linkTimings().startCheckMs, &code)) {
    if (xfr) joinWorkerThread(xfr);
    log("Xfr thread terminated with exit code %d\n", code);
    comRunFlag = 0;
    finishTransfer(-1);
    start.result = -1;
    start.xfrEnded = true;
    start.xfrExitCode = code;
    return start;
  }
  {
    std::lock_guard<std::mutex> lock(runningMutex);
    runningXfr = xfr;
  }
  bagSetString(bag, items::kStatus, kPressEnt);
  bagSetNumeric(bag, items::kInProgress, 1);
  bagSetNumeric(bag, items::kXfrComplete, 0);
  bagSetNumeric(bag, items::kHXfrThread, static_cast<int32_t>(workerThreadId(xfr)));
  return start;
}

}  // namespace

std::vector<QueuedMessage> takeTransferMessages() {
  std::lock_guard<std::mutex> lock(queueMutex);
  std::vector<QueuedMessage> out;
  out.swap(queued);
  return out;
}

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
      char text[48];
      std::snprintf(text, sizeof text, "dwExitCode = %d", code);
      return text;
    }
  }
}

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

TransferStart startPatternDownload(Bag* bag, const std::string& file, int bed) {
  TransferStart start;
  if (!startComThread(bag,
                      bed == 2 ? "Com thread 2 terminated with exit code %d\n"
                               : "Com thread terminated with exit code %d\n",
                      start))
    return start;
  bagSetNumeric(bag, items::kBed, bed);
  bagSetString(bag, items::kPattern2Load, file.c_str());  // whole: the file sent is the file checked
  return startTransferThread(bag, patternTransferThread, start);
}

TransferStart startSoftwareDownload(Bag* bag) {
  TransferStart start;
  if (!startComThread(bag, "Com thread terminated with exit code %d\n", start)) return start;
  bagSetNumeric(bag, items::kBed, 1);
  if (bagGetType(bag, items::kBin2Load) == 0)
    bagSetString(bag, items::kBin2Load, bagGetString(bag, items::kCurrentPattern).c_str());
  return startTransferThread(bag, softwareTransferThread, start);
}

bool finishTransfer(int timeoutMs) {
  WorkerHandle com, xfr;
  {
    std::lock_guard<std::mutex> lock(runningMutex);
    com = runningCom;
    xfr = runningXfr;
  }
  if (xfr && !waitWorkerThread(xfr, timeoutMs < 0 ? 1 << 30 : timeoutMs)) return false;
  // The com thread stops within one poll once the run flag is 0.
  if (com && !waitWorkerThread(com, timeoutMs < 0 ? 1 << 30 : timeoutMs + 2 * linkTimings().comPollMs))
    return false;
  joinWorkerThread(xfr);
  joinWorkerThread(com);
  std::lock_guard<std::mutex> lock(runningMutex);
  if (runningCom == com) runningCom.reset();
  if (runningXfr == xfr) runningXfr.reset();
  return true;
}

bool patternDownloadChecks(Bag* bag, std::string& caption, std::string& text) {
  const int method = bagGetNumeric(bag, items::kMethod);
  if (method != 0 && method != 2 && method != 3 && method != 4) {
    char line[96];
    std::snprintf(line, sizeof line, "Method %d not supported by E8000 console", method);
    caption = "Pattern Download";
    text = line;
    return false;
  }
  if (bagGetNumeric(bag, items::kNStitches) > kConsoleMaxStitches) {
    caption = "Pattern Download";
    text = "Pattern has more than 383 stitches";
    return false;
  }
  return techniqueCheck(bag, caption, text);
}

int patternDownloadChecks(Bag* bag) {
  std::string caption, text;
  if (patternDownloadChecks(bag, caption, text)) return 1;
  showMessage(caption, text);
  return -1;
}

}  // namespace purlgate
