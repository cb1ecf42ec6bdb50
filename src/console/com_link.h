// SPDX-License-Identifier: GPL-3.0-or-later
// The serial link to the console during a transfer: the com thread that owns the port and turns its
// events into the named events, the run flag, and the helpers the transfer threads use (modem status,
// writing with the completion wait, the waits on CTS and XON).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "itembag/itembag.h"
#include "platform/named_event.h"

namespace purlgate {

// Non-zero while the com thread should run.
extern std::atomic<int> comRunFlag;

// Set when the port failed for good during a transfer (cable pulled); cleared when the com thread starts.
extern std::atomic<bool> comLinkLost;

// What a transfer has done so far, for the progress of a download session. The transfer threads fill it;
// every field can be read at any time from any thread.
struct LinkProgress {
  std::atomic<int> phase{0};  // a LinkPhase
  std::atomic<long long> bytesSent{0}, bytesTotal{0};
  std::atomic<int> writesDone{0}, writesTotal{0};  // every write follows its own handshake
  std::atomic<long long> phaseSinceNs{0};          // steady clock, when the phase began
  std::atomic<long long> firstWriteNs{0};          // steady clock, when the first byte went out
};
enum LinkPhase : int { kPhasePreparing = 0, kPhaseWaiting = 1, kPhaseSending = 2, kPhaseEnding = 3 };
LinkProgress& linkProgress();
void resetLinkProgress();
void setLinkPhase(int phase);
long long steadyNowNs();

// Bit added to an operating-system error when the com thread cannot open or prepare the port.
constexpr int kComOpenFailed = 0x20000000;

// The time base of the link. The defaults are the console's; tests shorten them.
struct LinkTimings {
  int startCheckMs = 250;     // a thread that ends this soon after its start has failed to start
  int comPollMs = 200;        // the com thread looks at the run flag and Cancelling this often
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

// The com thread's body: opens the port named by Port1 and runs until the run flag is 0. Answers 0, or
// an errno plus kComOpenFailed.
int comThread(Bag* bag);

// The named events shared by the com thread and the transfer threads.
NamedEvent* ctsEvent();
NamedEvent* xonEvent();

// Modem status of the open port ANDed with mask; 0 (and a log line) when it cannot be read.
uint32_t modemStatusQuery(uint32_t mask);

// Writes through the port and waits for the write to complete; failures are only logged.
void writeToConsole(const uint8_t* data, std::size_t size);

// Outcome of a wait on an event.
enum class LinkWait { ok, timedOut, cancelled, lost };

// How a transfer thread ended: its exit code (the item XfrExitCode), with the numbers the console's users
// and the command line's exit statuses know. The names follow the texts shown for them.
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

// A wait's outcome as a transfer thread's exit code: 0 to go on; the cancel or timeout code after logging
// its line; kLinkLostCode for a lost port.
int waitCode(LinkWait w, int cancelCode, const char* cancelLog, int timeoutCode, const char* timeoutLog);

// True (and Cancelling removed) when the user has asked to stop.
bool takeCancelRequest(Bag* bag);

// Waits for the event in steps of stepMs, at most steps steps (steps < 0: without limit). With
// watchCancel a non-zero Cancelling, looked at before every step, is removed and ends the wait: a
// console that keeps up never hides a cancel. A lost link ends every wait. On success the event is reset.
// Steps are never longer than ctsStepMs, so a cancel is seen within one of them.
LinkWait waitLinkEvent(Bag* bag, NamedEvent* event, int stepMs, int steps, bool watchCancel);

// The final wait of both transfer threads: while CTS is on, look again every ctsStepMs, at most
// endWaitSteps times; Cancelling or a lost link end it too.
LinkWait waitCtsGone(Bag* bag);

}  // namespace purlgate
