#include "console/transfer.h"

#include <cstdio>
#include <mutex>

#include "console/com_link.h"
#include "console/technique.h"
#include "platform/debug_log.h"
#include "platform/messages.h"
#include "platform/worker_thread.h"

namespace purlgate {

namespace {

constexpr char kPressEnt[] = "Press the large ENT key on the console";

std::mutex runningMutex;
WorkerHandle runningCom, runningXfr;

// Starts the com thread and gives it the start check; false (with start filled in) when it ended.
bool startComThread(Bag* bag, const char* endedLog, TransferStart& start) {
  comRunFlag = 1;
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
  WorkerHandle xfr = startWorkerThread([bag, body] { return body(bag); });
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
  bagSetString(bag, "_Status", kPressEnt);
  bagSetNumeric(bag, "InProgress", 1);
  bagSetNumeric(bag, "XfrComplete", 0);
  bagSetNumeric(bag, "hXfrThread", static_cast<int32_t>(workerThreadId(xfr)));
  return start;
}

}  // namespace

std::string transferExitText(int code) {
  switch (code) {
    case 0:
      return "";
    case 1:
      return "No CTS, check error on console";
    case 2:
      return "Timeout #1 occurred, check error on console";
    case 3:
      return "Timeout #2 occurred, check error on console";
    case 4:
      return "No file selected";
    case 5:
      return "Read error";
    case 6:
      return "No such extension";
    case 7:
      return "File format error";
    case 8:
      return "Cancelled";
    case 9:
      return "Cancelled (2)";
    case 10:
      return "Cancelled (3)";
    case 12:
      return "Timeout #3 occurred, no Xon between blocks";
    case 13:
      return "Cancelled (4)";
    default: {
      char text[48];
      std::snprintf(text, sizeof text, "dwExitCode = %d", code);
      return text;
    }
  }
}

TransferStart startPatternDownload(Bag* bag, const std::string& file, int bed) {
  TransferStart start;
  if (!startComThread(bag,
                      bed == 2 ? "Com thread 2 terminated with exit code %d\n"
                               : "Com thread terminated with exit code %d\n",
                      start))
    return start;
  bagSetNumeric(bag, "Bed", bed);
  bagSetString(bag, "Pattern2Load", file.substr(0, 1023).c_str());
  return startTransferThread(bag, patternTransferThread, start);
}

TransferStart startSoftwareDownload(Bag* bag) {
  TransferStart start;
  if (!startComThread(bag, "Com thread terminated with exit code %d\n", start)) return start;
  bagSetNumeric(bag, "Bed", 1);
  if (bagGetType(bag, "Bin2Load") == 0)
    bagSetString(bag, "Bin2Load", bagGetString(bag, "CurrentPattern").c_str());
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

int patternDownloadChecks(Bag* bag) {
  const int method = bagGetNumeric(bag, "Method");
  if (method != 0 && method != 2 && method != 3 && method != 4) {
    char text[96];
    std::snprintf(text, sizeof text, "Method %d not supported by E8000 console", method);
    showMessage("Pattern Download", text);
    return -1;
  }
  if (bagGetNumeric(bag, "nStitches") > 383) {
    showMessage("Pattern Download", "Pattern has more than 383 stitches");
    return -1;
  }
  return techniqueCheck(bag) == 1 ? 1 : -1;
}

}  // namespace purlgate
