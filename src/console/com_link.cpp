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

#include "itembag/item_names.h"
#include "platform/debug_log.h"
#include "platform/serial_port.h"

namespace purlgate {

std::atomic<int> comRunFlag{1};
std::atomic<bool> comLinkLost{false};

LinkTimings& linkTimings() {
  static LinkTimings timings;
  return timings;
}

LinkProgress& linkProgress() {
  static LinkProgress progress;
  return progress;
}

long long steadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void setLinkPhase(int phase) {
  LinkProgress& p = linkProgress();
  p.phaseSinceNs = steadyNowNs();
  p.phase = phase;
}

void resetLinkProgress() {
  LinkProgress& p = linkProgress();
  p.bytesSent = 0;
  p.bytesTotal = 0;
  p.writesDone = 0;
  p.writesTotal = 0;
  p.firstWriteNs = 0;
  setLinkPhase(kPhasePreparing);
}

namespace {

constexpr int kComSliceMs = 25;

std::mutex portMutex;
std::shared_ptr<SerialPort> openPort;  // null: "none"

std::shared_ptr<SerialPort> currentPort() {
  std::lock_guard<std::mutex> lock(portMutex);
  return openPort;
}

void publishPort(std::shared_ptr<SerialPort> port) {
  std::lock_guard<std::mutex> lock(portMutex);
  openPort = std::move(port);
}

// Errors after which the port will not come back: the device is gone.
bool portGone(int error) {
  return error == EIO || error == ENODEV || error == ENXIO || error == EBADF;
}

void sleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

NamedEvent* dsrEvent() {
  return namedEvent("DSR Event");
}
NamedEvent* ringEvent() {
  return namedEvent("RING Event");
}
NamedEvent* rlsdEvent() {
  return namedEvent("RLSD Event");
}

void follow(NamedEvent* event, bool on) {
  if (on)
    eventSet(event);
  else
    eventReset(event);
}

void updateModemEvents(SerialPort& port, uint32_t bits) {
  const int status = port.modemStatus();
  if (status < 0) {
    log("Cannot retrieve modem status error %d\n", -status);
    return;
  }
  const uint32_t s = static_cast<uint32_t>(status);
  if (bits & kEvDsr) {
    log("DSR now %s\n", (s & kMsDsrOn) ? "on" : "off");
    follow(dsrEvent(), s & kMsDsrOn);
  }
  if (bits & kEvCts) {
    log("CTS now %s\n", (s & kMsCtsOn) ? "on" : "off");
    follow(ctsEvent(), s & kMsCtsOn);
  }
  if (bits & kEvRing) {
    log("RING now %s\n", (s & kMsRingOn) ? "on" : "off");
    follow(ringEvent(), s & kMsRingOn);
  }
  if (bits & kEvRlsd) {
    log("RLSD now %s\n", (s & kMsRlsdOn) ? "on" : "off");
    follow(rlsdEvent(), s & kMsRlsdOn);
  }
}

void readReceived(SerialPort& port) {
  uint8_t buffer[1024];
  const int n = port.read(buffer, sizeof buffer);
  if (n < 0) {
    log("ReadFile failed error %d\n", -n);
    if (portGone(-n)) comLinkLost = true;
    return;
  }
  log(" (%d,%d) ", n, n);
  for (int i = 0; i < n; ++i) {
    const int value = static_cast<int8_t>(buffer[i]);
    log("%2.2X ", value);
    if (buffer[i] == 17) {
      eventSet(xonEvent());
    } else if (buffer[i] == 19) {
      eventReset(xonEvent());
    } else {
      std::printf("*** unexpected data %08X ***", static_cast<unsigned>(value));
      std::fflush(stdout);
    }
  }
  log("\n");
}

void processEvents(SerialPort& port, uint32_t bits) {
  if (bits & kEvBreak) log("BREAK received \r\n");
  if (bits & kEvDsr) {
    log("DSR change received \r\n");
    updateModemEvents(port, bits);
  }
  if (bits & kEvCts) {
    log("CTS change received \r\n");
    updateModemEvents(port, bits);
  }
  if (bits & kEvErr) {
    // The port layer clears the line error when it reports it; it keeps no error counters.
    log("ERR received \r\n");
    log("Errors %d \n", 0);
    log("ComStat %d %d %d\n", 0, 0, 0);
  }
  if (bits & kEvRing) {
    log("RING received \r\n");
    updateModemEvents(port, bits);
  }
  if (bits & kEvRlsd) {
    log("RLSD change received \r\n");
    updateModemEvents(port, bits);
  }
  if (bits & kEvRxChar) {
    log("RXCHAR received \r\n");
    readReceived(port);
  }
  if (bits & kEvRxFlag) log("RXFLAG received \r\n");
  if (bits & kEvTxEmpty) log("TXEMPTY received \r\n");
}

}  // namespace

NamedEvent* ctsEvent() {
  return namedEvent("CTS Event");
}
NamedEvent* xonEvent() {
  return namedEvent("XON Event");
}

int comThread(Bag* bag) {
  // The whole name, however long: a cut name could open another port.
  const std::string name = bagGetString(bag, items::kPort1);
  std::unique_ptr<SerialPort> opened;
  const int error = openSerialPort(name, opened);
  if (error != 0 || !opened) {
    const int e = error ? error : ENODEV;
    log("CreateFile failed with error %d.\n", e);
    flushLog();
    return e | kComOpenFailed;
  }
  std::shared_ptr<SerialPort> port(std::move(opened));
  // The event mask is given with every wait; the five signal events are made here (named, so a
  // second transfer finds them as the first left them).
  ctsEvent();
  dsrEvent();
  ringEvent();
  rlsdEvent();
  xonEvent();
  // What an earlier transfer left in the two events that are waited on says nothing of this opening
  // (a console that rose for one more item just before the last transfer ended leaves both set, and the
  // next transfer would send its header to a console that is not ready): the CTS event starts out
  // following the line as it is now, and no XON has come yet.
  const int lines = port->modemStatus();
  follow(ctsEvent(), lines > 0 && (static_cast<uint32_t>(lines) & kMsCtsOn) != 0);
  eventReset(xonEvent());
  comLinkLost = false;
  publishPort(port);

  const LinkTimings& t = linkTimings();
  while (comRunFlag != 0) {
    log("Waiting for Comm event\n");
    int bits = port->waitEvent(kEvMaskConsole, 0);
    if (bits > 0) {
      log("Comm event %x occurred\n", bits);
      processEvents(*port, static_cast<uint32_t>(bits));
      continue;
    }
    if (bits < 0) {
      log("Wait failed with error %d.\n", -bits);
      if (portGone(-bits)) {
        comLinkLost = true;
        break;
      }
      sleepMs(t.ctsStepMs);  // do not spin on a failing port
      continue;
    }
    log("I/O is pending...\n");
    bool stop = false;
    for (;;) {
      if (comRunFlag == 0) {
        stop = true;
        break;
      }
      // The poll is cut into short slices so that the port is let go soon after the run flag drops.
      bits = 0;
      for (int waited = 0; waited < t.comPollMs && comRunFlag != 0 && bits == 0;) {
        const int slice = std::min(kComSliceMs, t.comPollMs - waited);
        bits = port->waitEvent(kEvMaskConsole, slice);
        waited += slice;
      }
      if (bits == 0 && comRunFlag == 0) {
        stop = true;
        break;
      }
      if (bits > 0) {
        log("com event %x from overlapped\n", bits);
        processEvents(*port, static_cast<uint32_t>(bits));
        break;
      }
      if (bits < 0) {
        log("GetOverlappedResult failed with error %d.\n", -bits);
        if (portGone(-bits)) {
          comLinkLost = true;
          stop = true;
        }
        break;
      }
      if (bagGetNumeric(bag, items::kCancelling) != 0) {
        log("Transfer cancelled by user\n");
        bagSetNumeric(bag, items::kInProgress, 0);
        comRunFlag = 0;
        break;
      }
    }
    if (stop) break;
  }
  publishPort(nullptr);
  port.reset();
  flushLog();
  return 0;
}

uint32_t modemStatusQuery(uint32_t mask) {
  std::shared_ptr<SerialPort> port = currentPort();
  if (!port) return 0;  // not open yet (or closed): no line is on, and nothing is lost
  const int status = port->modemStatus();
  if (status < 0) {
    log("Cannot retrieve modem status error %d\n", -status);
    if (portGone(-status)) comLinkLost = true;
    return 0;
  }
  return static_cast<uint32_t>(status) & mask;
}

void writeToConsole(const uint8_t* data, std::size_t size) {
  std::shared_ptr<SerialPort> port = currentPort();
  LinkProgress& progress = linkProgress();
  long long none = 0;
  progress.firstWriteNs.compare_exchange_strong(none, steadyNowNs());
  const int written = port ? port->write(data, size, linkTimings().writeWaitMs) : -EBADF;
  if (written > 0) progress.bytesSent += written;
  ++progress.writesDone;
  if (written < 0) {
    log("Write failed error %d\n", -written);
    if (portGone(-written)) comLinkLost = true;
    return;
  }
  if (static_cast<std::size_t>(written) != size || port->drain(linkTimings().writeWaitMs) != 0)
    log("Wait for overlapped event failed\n");
  else
    log("Wait for overlapped after write OK\n");
}

bool takeCancelRequest(Bag* bag) {
  if (bagGetNumeric(bag, items::kCancelling) == 0) return false;
  bagSetItem(bag, items::kCancelling, nullptr, 0);
  return true;
}

LinkWait waitLinkEvent(Bag* bag, NamedEvent* event, int stepMs, int steps, bool watchCancel) {
  // A long step (the first XON's second) is cut into steps of the CTS step, so a cancel is seen soon.
  const int unit = std::max(1, std::min(stepMs, linkTimings().ctsStepMs));
  const long long limitMs = steps < 0 ? -1 : static_cast<long long>(stepMs) * steps;
  for (long long waited = 0; limitMs < 0 || waited < limitMs; waited += unit) {
    if (watchCancel && takeCancelRequest(bag)) return LinkWait::cancelled;
    if (comLinkLost) return LinkWait::lost;
    const int ms = limitMs < 0 ? unit : static_cast<int>(std::min<long long>(unit, limitMs - waited));
    if (eventWait(event, ms)) {
      eventReset(event);
      return LinkWait::ok;
    }
  }
  if (watchCancel && takeCancelRequest(bag)) return LinkWait::cancelled;
  return comLinkLost ? LinkWait::lost : LinkWait::timedOut;
}

LinkWait waitCtsGone(Bag* bag) {
  const LinkTimings& t = linkTimings();
  for (int step = 0; step < t.endWaitSteps; ++step) {
    if (takeCancelRequest(bag)) return LinkWait::cancelled;
    if (comLinkLost) return LinkWait::lost;
    if (modemStatusQuery(kMsCtsOn) == 0) return LinkWait::ok;
    sleepMs(t.ctsStepMs);
  }
  if (takeCancelRequest(bag)) return LinkWait::cancelled;
  return modemStatusQuery(kMsCtsOn) == 0 ? LinkWait::ok : LinkWait::timedOut;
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
