// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/com_link.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/debug_log.h"
#include "platform/serial_port.h"

namespace purlgate {

LinkTimings& linkTimings() {
  static LinkTimings timings;
  return timings;
}

long long steadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void TransferState::reset() {
  bytesSent = 0;
  bytesTotal = 0;
  writesDone = 0;
  writesTotal = 0;
  firstWriteNs = 0;
  row = 0;
  rows = 0;
  stitches = 0;
  cancel = false;
  threadId = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    inProgress = false;
    exit = TransferExit::done;
    status_.clear();
    item_.clear();
  }
  setPhase(kPhasePreparing);
}

void TransferState::begin() {
  std::lock_guard<std::mutex> lock(mutex_);
  inProgress = true;
}

void TransferState::finish(TransferExit code) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    exit = code;
    inProgress = false;
  }
  changed();
}

TransferState::Outcome TransferState::outcome() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return Outcome{inProgress, exit};
}

void TransferState::setPhase(int p) {
  phaseSinceNs = steadyNowNs();
  phase = p;
}

void TransferState::setRange(int r, int s) {
  rows = r;
  stitches = s;
  row = 0;
  ++rangeCount;
  changed();
}

void TransferState::setRow(int r) {
  row = r;
  changed();
}

void TransferState::setStatus(const std::string& text) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = text;
    ++statusCount_;
  }
  changed();
}

std::string TransferState::status() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return status_;
}

void TransferState::setItem(const std::string& name) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    item_ = name;
  }
  changed();
}

std::string TransferState::item() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return item_;
}

void TransferState::queueMessage(const std::string& caption, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  messages_.push_back({caption, text});
}

std::vector<QueuedMessage> TransferState::takeMessages() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<QueuedMessage> out;
  out.swap(messages_);
  return out;
}

void TransferState::changed() {
  // Called under the lock, so that an observer that has been replaced is never called again.
  std::lock_guard<std::mutex> lock(observerMutex_);
  if (observer_) observer_();
}

void TransferState::setObserver(std::function<void()> observer) {
  std::lock_guard<std::mutex> lock(observerMutex_);
  observer_ = std::move(observer);
}

std::shared_ptr<SerialPort> ComLink::port() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return port_;
}

void ComLink::setPort(std::shared_ptr<SerialPort> port) {
  std::lock_guard<std::mutex> lock(mutex_);
  port_ = std::move(port);
}

namespace {

constexpr int kComSliceMs = 25;

// Errors after which the port will not come back: the device is gone.
bool portGone(int error) {
  return error == EIO || error == ENODEV || error == ENXIO || error == EBADF;
}

void sleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void follow(Event* event, bool on) {
  if (on)
    eventSet(event);
  else
    eventReset(event);
}

void updateModemEvents(ComLink& link, SerialPort& port, uint32_t bits) {
  const int status = port.modemStatus();
  if (status < 0) {
    log("Cannot read the modem lines: %s\n", errnoText(-status).c_str());
    return;
  }
  const uint32_t s = static_cast<uint32_t>(status);
  if (bits & kEvDsr) {
    log("DSR now %s\n", (s & kMsDsrOn) ? "on" : "off");
    follow(&link.dsr, s & kMsDsrOn);
  }
  if (bits & kEvCts) {
    log("CTS now %s\n", (s & kMsCtsOn) ? "on" : "off");
    follow(&link.cts, s & kMsCtsOn);
  }
  if (bits & kEvRing) {
    log("RING now %s\n", (s & kMsRingOn) ? "on" : "off");
    follow(&link.ring, s & kMsRingOn);
  }
  if (bits & kEvRlsd) {
    log("RLSD now %s\n", (s & kMsRlsdOn) ? "on" : "off");
    follow(&link.rlsd, s & kMsRlsdOn);
  }
}

void readReceived(ComLink& link, SerialPort& port) {
  uint8_t buffer[1024];
  const int n = port.read(buffer, sizeof buffer);
  if (n < 0) {
    log("Read failed: %s\n", errnoText(-n).c_str());
    if (portGone(-n)) link.lost = true;
    return;
  }
  log(" (%d,%d) ", n, n);
  for (int i = 0; i < n; ++i) {
    const int value = static_cast<int8_t>(buffer[i]);
    log("%2.2X ", value);
    if (buffer[i] == 17) {
      eventSet(&link.xon);
    } else if (buffer[i] == 19) {
      eventReset(&link.xon);
    } else {
      std::printf("*** unexpected data %08X ***", static_cast<unsigned>(value));
      std::fflush(stdout);
    }
  }
  log("\n");
}

void processEvents(ComLink& link, SerialPort& port, uint32_t bits) {
  if (bits & kEvBreak) log("BREAK received \r\n");
  if (bits & kEvDsr) {
    log("DSR change received \r\n");
    updateModemEvents(link, port, bits);
  }
  if (bits & kEvCts) {
    log("CTS change received \r\n");
    updateModemEvents(link, port, bits);
  }
  if (bits & kEvErr) {
    // The port layer clears the line error when it reports it; it keeps no error counters.
    log("ERR received \r\n");
  }
  if (bits & kEvRing) {
    log("RING received \r\n");
    updateModemEvents(link, port, bits);
  }
  if (bits & kEvRlsd) {
    log("RLSD change received \r\n");
    updateModemEvents(link, port, bits);
  }
  if (bits & kEvRxChar) {
    log("RXCHAR received \r\n");
    readReceived(link, port);
  }
  if (bits & kEvRxFlag) log("RXFLAG received \r\n");
  if (bits & kEvTxEmpty) log("TXEMPTY received \r\n");
}

}  // namespace

int comThread(const TransferJob& job, TransferState& state, ComLink& link) {
  Result<std::unique_ptr<SerialPort>> opened = openPort(job.port);
  if (!opened) {
    log("Cannot open the port: %s\n", errnoText(opened.error().sysErrno).c_str());
    flushLog();
    link.openError = opened.error();
    // A port that fails to open after the start was checked must not leave the transfer thread waiting
    // for a console it will never hear: it ends as a lost link.
    link.lost = true;
    return 1;
  }
  std::shared_ptr<SerialPort> port(std::move(*opened));
  // What an earlier transfer left in the two events that are waited on says nothing of this opening
  // (a console that rose for one more item just before the last transfer ended leaves both set, and the
  // next transfer would send its header to a console that is not ready): the CTS event starts out
  // following the line as it is now, and no XON has come yet.
  const int lines = port->modemStatus();
  follow(&link.cts, lines > 0 && (static_cast<uint32_t>(lines) & kMsCtsOn) != 0);
  eventReset(&link.xon);
  link.lost = false;
  link.setPort(port);

  const LinkTimings& t = linkTimings();
  while (link.run) {
    log("Waiting for Comm event\n");
    int bits = port->waitEvent(kEvMaskConsole, 0);
    if (bits > 0) {
      log("Comm event %x occurred\n", bits);
      processEvents(link, *port, static_cast<uint32_t>(bits));
      continue;
    }
    if (bits < 0) {
      log("Waiting for port events failed: %s\n", errnoText(-bits).c_str());
      if (portGone(-bits)) {
        link.lost = true;
        break;
      }
      sleepMs(t.ctsStepMs);  // do not spin on a failing port
      continue;
    }
    log("I/O is pending...\n");
    bool stop = false;
    for (;;) {
      if (!link.run) {
        stop = true;
        break;
      }
      // The poll is cut into short slices so that the port is let go soon after the run flag drops.
      bits = 0;
      for (int waited = 0; waited < t.comPollMs && link.run && bits == 0;) {
        const int slice = std::min(kComSliceMs, t.comPollMs - waited);
        bits = port->waitEvent(kEvMaskConsole, slice);
        waited += slice;
      }
      if (bits == 0 && !link.run) {
        stop = true;
        break;
      }
      if (bits > 0) {
        log("Comm event %x occurred after waiting\n", bits);
        processEvents(link, *port, static_cast<uint32_t>(bits));
        break;
      }
      if (bits < 0) {
        log("Waiting for port events failed: %s\n", errnoText(-bits).c_str());
        if (portGone(-bits)) {
          link.lost = true;
          stop = true;
        }
        break;
      }
      if (state.cancel) {
        // The transfer thread takes the request too, and ends the transfer with its code.
        log("Transfer cancelled by user\n");
        link.run = false;
        break;
      }
    }
    if (stop) break;
  }
  link.setPort(nullptr);
  port.reset();
  flushLog();
  return 0;
}

uint32_t modemStatusQuery(ComLink& link, uint32_t mask) {
  std::shared_ptr<SerialPort> port = link.port();
  if (!port) return 0;  // not open yet (or closed): no line is on, and nothing is lost
  const int status = port->modemStatus();
  if (status < 0) {
    log("Cannot read the modem lines: %s\n", errnoText(-status).c_str());
    if (portGone(-status)) link.lost = true;
    return 0;
  }
  return static_cast<uint32_t>(status) & mask;
}

void writeToConsole(ComLink& link, TransferState& state, const uint8_t* data, std::size_t size) {
  std::shared_ptr<SerialPort> port = link.port();
  long long none = 0;
  state.firstWriteNs.compare_exchange_strong(none, steadyNowNs());
  const int written = port ? port->write(data, size, linkTimings().writeWaitMs) : -EBADF;
  if (written > 0) state.bytesSent += written;
  ++state.writesDone;
  if (written < 0) {
    log("Write failed: %s\n", errnoText(-written).c_str());
    if (portGone(-written)) link.lost = true;
    return;
  }
  if (static_cast<std::size_t>(written) != size || port->drain(linkTimings().writeWaitMs) != 0)
    log("The write did not complete\n");
  else
    log("Write complete\n");
}

bool takeCancelRequest(TransferState& state) {
  return state.cancel.exchange(false);
}

LinkWait waitLinkEvent(ComLink& link, TransferState& state, Event* event, int stepMs, int steps,
                       bool watchCancel) {
  // A long step (the first XON's second) is cut into steps of the CTS step, so a cancel is seen soon.
  const int unit = std::max(1, std::min(stepMs, linkTimings().ctsStepMs));
  const long long limitMs = steps < 0 ? -1 : static_cast<long long>(stepMs) * steps;
  for (long long waited = 0; limitMs < 0 || waited < limitMs; waited += unit) {
    if (watchCancel && takeCancelRequest(state)) return LinkWait::cancelled;
    if (link.lost) return LinkWait::lost;
    const int ms = limitMs < 0 ? unit : static_cast<int>(std::min<long long>(unit, limitMs - waited));
    if (eventWait(event, ms)) {
      eventReset(event);
      return LinkWait::ok;
    }
  }
  if (watchCancel && takeCancelRequest(state)) return LinkWait::cancelled;
  return link.lost ? LinkWait::lost : LinkWait::timedOut;
}

LinkWait waitCtsGone(ComLink& link, TransferState& state) {
  const LinkTimings& t = linkTimings();
  for (int step = 0; step < t.endWaitSteps; ++step) {
    if (takeCancelRequest(state)) return LinkWait::cancelled;
    if (link.lost) return LinkWait::lost;
    if (modemStatusQuery(link, kMsCtsOn) == 0) return LinkWait::ok;
    sleepMs(t.ctsStepMs);
  }
  if (takeCancelRequest(state)) return LinkWait::cancelled;
  return modemStatusQuery(link, kMsCtsOn) == 0 ? LinkWait::ok : LinkWait::timedOut;
}
int waitCode(LinkWait w, int cancelCode, const char* cancelLog, int timeoutCode, const char* timeoutLog) {
  switch (w) {
    case LinkWait::ok:
      return 0;
    case LinkWait::cancelled:
      log("%s", cancelLog);
      return cancelCode;
    case LinkWait::timedOut:
      log("%s", timeoutLog);
      return timeoutCode;
    case LinkWait::lost:
      log("Port lost; the cable was pulled?\n");
      return kLinkLostCode;
  }
  return kLinkLostCode;
}

}  // namespace purlgate
