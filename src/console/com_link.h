// SPDX-License-Identifier: GPL-3.0-or-later
// The serial link to the console during a transfer. A transfer is described by its job (the port, the
// file, the bed, the kind) and followed through its state (phase, rows, bytes, status, exit code,
// cancel); the com thread owns the port and turns its events into the link's events; the helpers here
// are what the transfer threads use (modem status, writing with the completion wait, the waits on CTS
// and XON). Nothing here is process-wide but the time base: every link has its own port, events and
// flags, so transfers on two ports run side by side.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/named_event.h"
#include "platform/result.h"

namespace purlgate {

class SerialPort;

// How a transfer thread ended, with the numbers the console's users and the command line's exit
// statuses know. The names follow the texts shown for them.
enum class TransferExit : int {
  done = 0,
  noCts = 1,            // "No CTS, check error on console"
  timeout1 = 2,         // "Timeout #1 occurred, ..."
  timeout2 = 3,         // "Timeout #2 occurred, ..."
  noFile = 4,           // "No file selected"
  readError = 5,        // "Read error"
  noSuchExtension = 6,  // "No such extension"
  formatError = 7,      // "File format error"
  cancelled = 8,        // "Cancelled"
  cancelled2 = 9,       // "Cancelled (2)"
  cancelled3 = 10,      // "Cancelled (3)"
  timeout3 = 12,        // "Timeout #3 occurred, no Xon between blocks"
  cancelled4 = 13,      // "Cancelled (4)"
  linkLost = 14,        // the port failed for good (the cable pulled, the device gone)
};
constexpr int exitNumber(TransferExit e) {
  return static_cast<int>(e);
}

// Exit code of both transfer threads when the port failed for good.
constexpr int kLinkLostCode = exitNumber(TransferExit::linkLost);

enum LinkPhase : int { kPhasePreparing = 0, kPhaseWaiting = 1, kPhaseSending = 2, kPhaseEnding = 3 };
long long steadyNowNs();

enum class TransferKind { pattern, software };

// What one transfer sends, and where.
struct TransferJob {
  std::string port;  // the whole name, however long: a cut name could open another port
  std::string file;  // the whole path: the file sent is the file that was checked
  int bed = 1;       // 1 front (or console software), 2 back
  TransferKind kind = TransferKind::pattern;
};

// A message that a transfer thread raised (a reader's, while it loads the file). Transfer threads never
// show messages themselves: they queue them in their state for the front end.
struct QueuedMessage {
  std::string caption, text;
};

// What a transfer has done so far. The transfer and com threads write it; every field can be read at
// any time from any thread. Each change is told to the observer, from the thread that made it.
class TransferState {
 public:
  std::atomic<int> phase{kPhasePreparing};  // a LinkPhase
  std::atomic<long long> bytesSent{0}, bytesTotal{0};
  std::atomic<int> writesDone{0}, writesTotal{0};  // every write follows its own handshake
  std::atomic<long long> phaseSinceNs{0};          // steady clock, when the phase began
  std::atomic<long long> firstWriteNs{0};          // steady clock, when the first byte went out
  // Row r of rows (console software: block r of the current item, of `stitches` bytes each); 0 before
  // the first. rangeCount grows each time rows is set, a new range for a progress bar.
  std::atomic<int> row{0}, rows{0}, stitches{0}, rangeCount{0};
  // From the start until finish(): read-only outside this class. Whoever sees inProgress false after a
  // start sees the exit code the transfer ended with.
  std::atomic<bool> inProgress{false};
  std::atomic<TransferExit> exit{TransferExit::done};  // once inProgress is false after a start
  std::atomic<bool> cancel{false};                     // asked by the front end, taken by the threads
  std::atomic<uint32_t> threadId{0};                   // of the running transfer thread

  // Back to the state before a start (the observer stays).
  void reset();
  // The start: in progress from here.
  void begin();
  // The end of a transfer: sets the exit code, then clears inProgress, under the state's lock, and tells
  // the observer. Only the transfer thread calls it (the start, when that thread never ran).
  void finish(TransferExit code);
  struct Outcome {
    bool inProgress;
    TransferExit exit;
  };
  // inProgress and the exit code, read together.
  Outcome outcome() const;
  void setPhase(int phase);
  // Rows and their width; a new range.
  void setRange(int rows, int stitches);
  void setRow(int row);
  // The status line ("" for none) and, for console software, the item being sent. statusCount grows
  // with every setStatus, the same text again included.
  void setStatus(const std::string& text);
  std::string status() const;
  int statusCount() const { return statusCount_; }
  void setItem(const std::string& name);
  std::string item() const;
  void queueMessage(const std::string& caption, const std::string& text);
  std::vector<QueuedMessage> takeMessages();
  // Tells the observer that something changed. It runs on the thread that made the change, so it must
  // only pass the news on (queue it to the front end's thread); never while it is being replaced.
  void changed();
  void setObserver(std::function<void()> observer);

 private:
  mutable std::mutex mutex_;
  std::string status_, item_;
  std::atomic<int> statusCount_{0};
  std::vector<QueuedMessage> messages_;
  std::mutex observerMutex_;
  std::function<void()> observer_;
};

// The link's own state while a transfer runs: the port the com thread opened, the events it keeps, and
// the flags between the threads.
class ComLink {
 public:
  std::atomic<bool> run{true};  // the com thread runs while it is set
  std::atomic<bool> lost{
      false};  // the port failed for good (cable pulled); cleared when the com thread starts
  // The events of the modem lines and of XON, made here and kept from one transfer to the next.
  Event cts, xon, dsr, ring, rlsd;
  Error openError;  // why the com thread could not open the port (read once it has ended)

  std::shared_ptr<SerialPort> port() const;
  void setPort(std::shared_ptr<SerialPort> port);

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<SerialPort> port_;  // null: none
};

// The time base of the link. The defaults are the console's; tests shorten them.
struct LinkTimings {
  int startCheckMs = 250;     // a thread that ends this soon after its start has failed to start
  int comPollMs = 200;        // the com thread looks at the run flag and the cancel this often
  int ctsStepMs = 100;        // step of every wait on the CTS event
  int ctsSteps = 50;          // steps of the bounded CTS waits
  int firstXonMs = 1000;      // the optional XON before the header
  int xonMs = 5000;           // XON before a block
  int headerSettleMs = 100;   // software: pause after an item header before looking at CTS
  int dropCheckMs = 10;       // software: interval of the checks for CTS to drop
  int dropChecks = 100;       // software: number of those checks
  int endWaitSteps = 100;     // the final wait for CTS to drop, in steps of ctsStepMs
  int writeWaitMs = 5000;     // the write-completion wait
  int consoleHintMs = 30000;  // a console silent this long gets the advice of what to check
};
LinkTimings& linkTimings();

// The com thread's body: opens job.port and runs until link.run is cleared. 0, or 1 when the port
// could not be opened (link.openError says why).
int comThread(const TransferJob& job, TransferState& state, ComLink& link);

// Modem status of the link's open port ANDed with mask; 0 (and a log line) when it cannot be read.
uint32_t modemStatusQuery(ComLink& link, uint32_t mask);

// Writes through the port and waits for the write to complete; failures are only logged.
void writeToConsole(ComLink& link, TransferState& state, const uint8_t* data, std::size_t size);

// Outcome of a wait on an event.
enum class LinkWait { ok, timedOut, cancelled, lost };

// A wait's outcome as a transfer thread's exit code: 0 to go on; the cancel or timeout code after logging
// its line; kLinkLostCode for a lost port.
int waitCode(LinkWait w, int cancelCode, const char* cancelLog, int timeoutCode, const char* timeoutLog);

// True (and the request taken) when the user has asked to stop.
bool takeCancelRequest(TransferState& state);

// Waits for the event in steps of stepMs, at most steps steps (steps < 0: without limit). With
// watchCancel a cancel request, looked at before every step, is taken and ends the wait: a console that
// keeps up never hides a cancel. A lost link ends every wait. On success the event is reset. Steps are
// never longer than ctsStepMs, so a cancel is seen within one of them.
LinkWait waitLinkEvent(ComLink& link, TransferState& state, Event* event, int stepMs, int steps,
                       bool watchCancel);

// The final wait of both transfer threads: while CTS is on, look again every ctsStepMs, at most
// endWaitSteps times; a cancel or a lost link end it too.
LinkWait waitCtsGone(ComLink& link, TransferState& state);

}  // namespace purlgate
