// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/virtual_console.h"

#include <algorithm>
#include <atomic>
#include <bitset>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/serial_port.h"

namespace purlgate::sim {

namespace {

using Clock = std::chrono::steady_clock;

// The report keeps at most this many error texts and later ones are dropped, so a flood of bad
// bytes adds no more than 50 entries.
constexpr std::size_t kMaxErrors = 50;

// A pulled cable stays pulled: the port cannot be opened again until the console is installed anew.
std::atomic<bool> cablePulled{false};

// One session of the console: from the port's opening to its closing.
// Sleeps until the moment and spins the last stretch: a plain sleep wakes up to a tenth of a
// millisecond late, which the line model would then count against the program.
void waitUntil(Clock::time_point when) {
  // The last 300 µs are spent yielding rather than sleeping. For a moment 2 ms away, the thread
  // sleeps about 1.7 ms and then spins until the clock passes it.
  constexpr auto kSpin = std::chrono::microseconds(300);
  if (Clock::now() + kSpin < when) std::this_thread::sleep_until(when - kSpin);
  while (Clock::now() < when) std::this_thread::yield();
}

// One session, from the port's opening to its closing. The port calls and a worker thread share
// mutex_: the worker runs the timed actions in schedule_ while holding it, so every change to CTS,
// pending_ and toHost_ happens under that one lock. The port's user waits on changed_ and the
// worker waits on scheduled_.
class Console {
 public:
  Console(const std::string& port, const SimOptions& options, bool enterHeld, std::function<void()> faultHook)
      : options_(options), faultHook_(std::move(faultHook)) {
    report_.port = port;
    report_.protocol = options.protocol;
    // The lock is taken before the worker starts, so runSchedule blocks on mutex_ until
    // enterWaits_ is set and the first ENT press is scheduled.
    std::lock_guard<std::mutex> lock(mutex_);
    worker_ = std::thread([this] { runSchedule(); });
    // With ctsNeverRises, enterWaits_ stays false, pressEnter never acts, and CTS stays down for
    // the whole session.
    enterWaits_ = !options_.ctsNeverRises;
    // When ENT is held, nothing is scheduled and the session waits for pressEnter.
    if (enterWaits_ && !enterHeld) pressEnterLocked(options_.enterDelayMs);
  }

  ~Console() { close(); }

  // Only the first call does anything, because stopping_ guards it. The worker is joined outside
  // the lock because it needs mutex_ to see stopping_ and leave its loop.
  void close() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      stopping_ = true;
      report_.closed = true;
    }
    changed_.notify_all();
    scheduled_.notify_all();
    if (worker_.joinable()) worker_.join();
  }

  SimReport report() {
    std::lock_guard<std::mutex> lock(mutex_);
    return report_;
  }

  // The caller's thread is recorded as eventWaiter_ so that modemStatus can tell its reads apart.
  // Only the masked bits are returned and cleared. For example, with pending kEvCts|kEvRxChar and
  // mask kEvCts, the call returns kEvCts and kEvRxChar stays pending. A timeout returns 0, and a
  // negative timeout is treated as 0.
  int waitEvent(uint32_t mask, int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    eventWaiter_ = std::this_thread::get_id();
    changed_.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                      [&] { return gone_ || (pending_ & mask) != 0; });
    if (gone_) return -EIO;
    const uint32_t bits = pending_ & mask;
    pending_ &= ~mask;
    return static_cast<int>(bits);
  }

  // Does not block: it takes whatever is queued, which is only XON bytes, and returns 0 when the
  // queue is empty.
  int read(uint8_t* buffer, std::size_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (gone_) return -EIO;
    std::size_t n = 0;
    while (n < size && !toHost_.empty()) {
      buffer[n++] = toHost_.front();
      toHost_.pop_front();
    }
    return static_cast<int>(n);
  }

  int write(const uint8_t* data, std::size_t size) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (gone_) return -EIO;
    }
    // The line model sleeps outside the lock. lineFree_ starts from the later of now and the end
    // of the previous write, so writes queue one behind another. At lineSpeed 1 a byte takes
    // 12/9600 s = 1.25 ms, so 64 bytes take 80 ms.
    if (options_.lineSpeed > 0) {
      // 12 bit times per byte (start, 8 data, parity, 2 stop); the line carries one write after another.
      const auto perByte = std::chrono::duration<double>(12.0 / (9600.0 * options_.lineSpeed));
      const auto now = Clock::now();
      if (lineFree_ < now) lineFree_ = now;
      if (firstByte_ == Clock::time_point{}) firstByte_ = lineFree_;
      const auto busy = std::chrono::duration_cast<Clock::duration>(perByte * static_cast<double>(size));
      lineFree_ += busy;
      waitUntil(lineFree_);
      std::lock_guard<std::mutex> lock(mutex_);
      report_.lineBusySeconds += std::chrono::duration<double>(busy).count();
      report_.lineSpanSeconds = std::chrono::duration<double>(lineFree_ - firstByte_).count();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t i = 0; i < size; ++i) {
      if (gone_) return -EIO;
      // The check comes before each byte. With pullCableAfterBytes 10, bytes 0 to 9 are taken and
      // the eleventh byte pulls the cable. The call then returns -EIO even though the earlier
      // bytes of the same write were kept.
      if (options_.pullCableAfterBytes >= 0 &&
          static_cast<long>(report_.received.size()) >= options_.pullCableAfterBytes) {
        pullCable();
        return -EIO;
      }
      receive(data[i]);
    }
    return static_cast<int>(size);
  }

  int modemStatus() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (gone_) return -EIO;
    // Armed by blockDone. Only reads from threads other than eventWaiter_ count down, because the
    // && stops the decrement for that thread. The second counted read drops CTS for good and fires
    // the hook before answering, so that read already sees CTS off.
    if (armedQueries_ > 0 && std::this_thread::get_id() != eventWaiter_ && --armedQueries_ == 0) {
      staysDown_ = true;
      setCts(false);
      fault();
    }
    // These reads while CTS is off are what riseWhenSeen waits for in the software protocol.
    if (!cts_) ++offQueries_;
    // DSR is always reported on; only CTS varies.
    return static_cast<int>(kMsDsrOn | (cts_ ? kMsCtsOn : 0));
  }

  // Nothing is buffered, so draining only reports whether the cable is gone.
  int drain() {
    std::lock_guard<std::mutex> lock(mutex_);
    return gone_ ? -EIO : 0;
  }

  bool gone() {
    std::lock_guard<std::mutex> lock(mutex_);
    return gone_;
  }

  // Acts once: pressEnterLocked clears enterWaits_, so later presses, and sessions that were never
  // waiting, are ignored.
  void pressEnter() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (enterWaits_) pressEnterLocked(0);
  }

 private:
  // --- schedule ---

  // Under the lock.
  void after(int ms, std::function<void()> action) {
    // The multimap keeps actions in time order, and actions with equal times run in the order they
    // were added. The notify lets the worker shorten its wait when the new action comes first.
    schedule_.emplace(Clock::now() + std::chrono::milliseconds(std::max(0, ms)), std::move(action));
    scheduled_.notify_all();
  }

  void runSchedule() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
      if (schedule_.empty()) {
        scheduled_.wait(lock);
        continue;
      }
      // Actions run with mutex_ held, so they call the helpers that expect the lock directly. Each
      // action is moved out and erased before it runs, so it may schedule further actions, as
      // riseWhenSeen does. Once the cable is pulled, actions are discarded.
      const auto when = schedule_.begin()->first;
      if (Clock::now() < when) {
        scheduled_.wait_until(lock, when);
        continue;
      }
      auto action = std::move(schedule_.begin()->second);
      schedule_.erase(schedule_.begin());
      if (!gone_) action();
    }
  }

  // raise(true) brings CTS up and sends the XON, which is the console's ready signal after ENT.
  void pressEnterLocked(int ms) {
    enterWaits_ = false;
    after(ms, [this] { raise(true); });
  }

  // --- lines (all under the lock) ---

  void setCts(bool on) {
    // Nothing happens when the state is unchanged, so kEvCts and the reset of offQueries_ only
    // follow a real change.
    if (on == cts_) return;
    cts_ = on;
    offQueries_ = 0;
    pending_ |= kEvCts;
    changed_.notify_all();
  }

  void sendXon() {
    // 17 is XON (DC1). The host reads it through read after kEvRxChar.
    toHost_.push_back(17);
    pending_ |= kEvRxChar;
    changed_.notify_all();
  }

  void raise(bool xon) {
    // After a drop meant to last, no later rise gets through. A rise without XON counts as a fault
    // and calls the hook.
    if (staysDown_) return;
    setCts(true);
    if (xon)
      sendXon();
    else
      fault();
  }

  void fault() {
    if (faultHook_) faultHook_();
  }

  void pullCable();

  void error(const std::string& text) {
    if (report_.errors.size() < kMaxErrors) report_.errors.push_back(text);
  }

  // After a block: drop CTS, work for ms, then rise again with an XON (faults permitting).
  void pauseAfterBlock(int ms, bool riseAgain) {
    // blockCount_ has already been incremented by blockDone, so the header of a session is block
    // 1. The fault options default to 0, which never matches.
    const int block = blockCount_;
    // A hold is checked first: CTS stays up, no rise is scheduled, and the hook fires.
    if (block == options_.holdCtsAfterBlock) {
      fault();
      return;
    }
    setCts(false);
    if (block == options_.dropCtsAfterBlock) {
      if (options_.ctsStaysDown) staysDown_ = true;
      fault();
    }
    if (!riseAgain) return;
    const bool xon = block != options_.noXonAfterBlock;
    // With no processing time the rise comes at once, without waiting for the host's polls.
    if (ms <= 0)
      raise(xon);
    else
      riseWhenSeen(ms, xon);
  }

  // The software protocol watches for the drop by polling the modem lines. A real console works far
  // longer than the host's polling interval; here the drop lasts at least until the lines have been
  // read twice with CTS off (once by the com thread for the change, once by the transfer thread), so
  // that a loaded test machine cannot miss it.
  void riseWhenSeen(int ms, bool xon) {
    after(ms, [this, xon] {
      // Retries every millisecond until the software host has read the lines twice with CTS off.
      // For example, with itemProcessMs 300 and only one read by then, it checks again at 301 ms,
      // 302 ms and so on. The pattern protocol, or CTS already up, rises at once.
      if (options_.protocol == SimProtocol::software && offQueries_ < 2 && !cts_)
        riseWhenSeen(1, xon);
      else
        raise(xon);
    });
  }

  void blockDone() {
    report_.blocks.push_back(block_.size());
    ++blockCount_;
    // Arming after block N means the second counted status read after that block finds CTS down.
    if (blockCount_ == options_.dropCtsAtQueryAfterBlock) armedQueries_ = 2;
    block_.clear();
  }

  // --- receiving ---

  void receive(uint8_t byte) {
    report_.received.push_back(byte);
    // Every byte is kept in received, even one sent while CTS was off. Such a byte is logged by
    // its 0-based index, and formatting stops once the error list is full.
    if (!cts_ && report_.errors.size() < kMaxErrors) {
      char text[80];
      std::snprintf(text, sizeof text, "byte %zu arrived while CTS was off", report_.received.size() - 1);
      error(text);
    }
    block_.push_back(byte);
    if (options_.protocol == SimProtocol::pattern)
      patternByte();
    else
      softwareByte();
  }

  // Pattern: header (7 bytes), then per row the length field and the record in chunks of up to 64.
  void patternByte() {
    switch (stage_) {
      case Stage::header:
        // Bytes gather in block_ until the stage's size is reached, and each completed stage is
        // one block. For example, the header 3,40,0,10,0,0,0 gives 3 colours, W 40 and R 10. With
        // R 0 the pattern is done straight after the header.
        if (block_.size() < 7) return;
        report_.colours = block_[0];
        report_.stitches = block_[1] | block_[2] << 8;
        report_.rows = block_[3] | block_[4] << 8;
        if (block_[5] != 0 || block_[6] != 0) error("reserved header bytes are not 0");
        if (report_.colours == 0 || report_.colours == 255) error("colours-per-row byte out of range");
        stage_ = report_.rows > 0 ? Stage::rowLength : Stage::done;
        endOfPatternBlock();
        return;
      case Stage::rowLength:
        if (block_.size() < 2) return;
        rowLength_ = block_[0] | block_[1] << 8;
        // The range is 1 to 2W+1, so with W 40 the largest allowed length is 81.
        if (rowLength_ < 1 || rowLength_ > 2 * static_cast<std::size_t>(report_.stitches) + 1) {
          char text[80];
          std::snprintf(text, sizeof text, "row %zu: length %zu out of range", report_.rowRecords.size() + 1,
                        rowLength_);
          error(text);
        }
        record_.clear();
        // A length of 0 is logged, and the console then waits for another length field for the
        // same row.
        stage_ = rowLength_ > 0 ? Stage::rowData : Stage::rowLength;
        endOfPatternBlock();
        return;
      case Stage::rowData: {
        // Chunks are at most 64 bytes. For example, L 150 arrives as 64, 64 and 22.
        const std::size_t want = std::min<std::size_t>(64, rowLength_ - record_.size());
        if (block_.size() < want) return;
        record_.insert(record_.end(), block_.begin(), block_.end());
        if (record_.size() == rowLength_) {
          rowDone();
          stage_ =
              static_cast<int>(report_.rowRecords.size()) < report_.rows ? Stage::rowLength : Stage::done;
        }
        endOfPatternBlock();
        return;
      }
      // Bytes past the end are logged and discarded; they do not count as blocks.
      case Stage::done:
        error("byte after the end of the pattern");
        block_.clear();
        return;
    }
  }

  void endOfPatternBlock() {
    blockDone();
    // The colour check runs only when no other error was found, and complete is then recomputed
    // with its result. At the end CTS drops for good, unless the final block is the hold block.
    if (stage_ == Stage::done) {
      report_.complete = report_.errors.empty();
      if (report_.complete && coloursPerRow(report_.decodedRows) != report_.colours)
        error("colours-per-row byte does not match the rows");
      report_.complete = report_.errors.empty();
      if (blockCount_ != options_.holdCtsAfterBlock)
        setCts(false);  // the console has it all
      else
        fault();
      return;
    }
    pauseAfterBlock(options_.blockProcessMs, true);
  }

  void rowDone() {
    const int row = static_cast<int>(report_.rowRecords.size()) + 1;
    report_.rowRecords.push_back(record_);
    std::vector<uint8_t> stitches;
    const std::size_t width = static_cast<std::size_t>(report_.stitches);
    std::size_t pos = 0;
    char text[96];
    // Run-length decoding: byte 0 ends the record, a byte of 128 or more repeats the next byte
    // (c−128) times, and a smaller byte copies that many literal bytes. For example, with W 5, the
    // record 3,5,6,7,130,9,0 gives 5,6,7,9,9.
    while (stitches.size() < width && pos < record_.size()) {
      const uint8_t c = record_[pos++];
      if (c == 0) break;
      if (c >= 128) {
        // Runs of 0 or 1 are logged but still applied.
        if (c < 130) {
          std::snprintf(text, sizeof text, "row %d: repeat run of %d", row, c - 128);
          error(text);
        }
        if (pos >= record_.size()) break;
        stitches.insert(stitches.end(), c - 128u, record_[pos++]);
      } else {
        const std::size_t n = std::min<std::size_t>(c, record_.size() - pos);
        stitches.insert(stitches.end(), record_.begin() + pos, record_.begin() + pos + n);
        pos += n;
      }
    }
    if (stitches.size() != width) {
      std::snprintf(text, sizeof text, "row %d: runs give %zu stitches, not %zu", row, stitches.size(),
                    width);
      error(text);
    }
    // The loop stops as soon as W stitches are gathered, so a correct record ends with its 0 byte
    // as its last, unread byte. In the example above pos is 6 and the size is 7.
    if (pos + 1 != record_.size() || record_.back() != 0) {
      std::snprintf(text, sizeof text, "row %d: the record does not end with its end byte", row);
      error(text);
    }
    // The decoded row is always exactly W long: a short row is padded with 0, and the extra
    // stitches of an overlong run are cut off.
    stitches.resize(width);
    report_.decodedRows.push_back(std::move(stitches));
  }

  // Software: item header (16 bytes), then its data in blocks of 16.
  void softwareByte() {
    if (stage_ == Stage::header) {
      if (block_.size() < 16) return;
      SimItem item;
      item.header.assign(block_.begin(), block_.end());
      std::size_t i = 8, d = 0;
      bool digits = false;
      while (i < 14 && block_[i] == ' ') ++i;
      for (; i < 14 && std::isdigit(block_[i]); ++i, digits = true) d = d * 10 + (block_[i] - '0');
      if (!digits || block_[14] != '\r' || block_[15] != '\n') error("item header without its size");
      for (std::size_t k = 0; k < 8; ++k)
        if (block_[k] < 32 || block_[k] > 126) error("item command is not plain text");
      item.declaredSize = d;
      report_.items.push_back(std::move(item));
      blockDone();
      // An empty item keeps CTS up and ends emptyItemDropMs after its header, through the
      // scheduler. The stage stays at header for the next item.
      if (d == 0) {
        after(options_.emptyItemDropMs, [this] { itemDone(); });
        return;
      }
      stage_ = Stage::rowData;
      // After a header CTS normally stays up. Only the drop block pauses here.
      if (blockCount_ == options_.dropCtsAfterBlock) pauseAfterBlock(options_.blockProcessMs, true);
      return;
    }
    SimItem& item = report_.items.back();
    const std::size_t left = item.declaredSize - item.data.size();
    // Data comes in blocks of at most 16 bytes. For example, a declared size of 40 arrives as 16,
    // 16 and 8.
    if (block_.size() < std::min<std::size_t>(16, left)) return;
    item.data.insert(item.data.end(), block_.begin(), block_.end());
    blockDone();
    // The 1-based number of this block within the item. For example, 1024 bytes make block 64.
    const int inItem = static_cast<int>((item.data.size() + 15) / 16);
    if (item.data.size() == item.declaredSize) {
      stage_ = Stage::header;
      if (blockCount_ != options_.holdCtsAfterBlock)
        itemDone();
      else
        fault();
    } else if (item.data.size() % 1024 == 0) {
      if (blockCount_ != options_.holdCtsAfterBlock) item.stretchDrops.push_back(inItem);
      pauseAfterBlock(options_.stretchProcessMs, true);
    } else if (blockCount_ == options_.dropCtsAfterBlock) {
      pauseAfterBlock(options_.blockProcessMs, true);
    }
  }

  // An item is whole: CTS drops while the console stores it, then rises for the next one.
  void itemDone() {
    // complete reflects the errors found so far. CTS then drops and rises again after
    // itemProcessMs, once the host has seen the drop.
    report_.complete = report_.errors.empty();
    const int block = blockCount_;
    setCts(false);
    if (block == options_.dropCtsAfterBlock) {
      if (options_.ctsStaysDown) staysDown_ = true;
      fault();
    }
    riseWhenSeen(options_.itemProcessMs, block != options_.noXonAfterBlock);
  }

  // The software protocol uses only header and rowData.
  enum class Stage { header, rowLength, rowData, done };

  const SimOptions options_;
  const std::function<void()> faultHook_;
  std::mutex mutex_;
  std::condition_variable changed_;    // lines and received bytes, for the port's user
  std::condition_variable scheduled_;  // the schedule, for the console's own thread
  std::multimap<Clock::time_point, std::function<void()>> schedule_;
  std::thread worker_;
  bool stopping_ = false;
  // Set only by pullCable. After it, every port call returns -EIO.
  bool gone_ = false;
  bool cts_ = false;
  bool staysDown_ = false;
  bool enterWaits_ = false;  // ENT has not been pressed yet
  int armedQueries_ = 0;
  std::thread::id eventWaiter_;  // the thread that last waited for the port's events
  int offQueries_ = 0;           // modem-status reads since CTS last dropped
  // Event bits gather here until waitEvent takes the ones it asks for.
  uint32_t pending_ = 0;
  std::deque<uint8_t> toHost_;
  Clock::time_point lineFree_{};   // when the line has carried everything written so far
  Clock::time_point firstByte_{};  // when the first byte went onto the line

  Stage stage_ = Stage::header;
  std::vector<uint8_t> block_;
  std::size_t rowLength_ = 0;
  std::vector<uint8_t> record_;
  // Blocks finished since the opening; the fault options are compared with this count.
  int blockCount_ = 0;
  SimReport report_;
};

// A registry shared by the whole process, guarded by its own mutex. sessions keeps each Console
// alive after its port closes, so its report can still be read.
struct State {
  std::mutex mutex;
  bool installed = false;
  bool enterHeld = false;
  std::function<void()> faultHook;
  SimOptions options;
  std::vector<std::shared_ptr<Console>> sessions;
};

State& state() {
  // Allocated once and never deleted, so it stays usable while the program exits.
  static State* s = new State();
  return *s;
}

// Called from write with mutex_ held. The global flag makes openVirtualPort refuse new sessions
// until installVirtualConsole clears it.
void Console::pullCable() {
  gone_ = true;
  report_.cablePulled = true;
  changed_.notify_all();
  cablePulled = true;
  fault();
}

// Forwards each call to its Console; the timeouts of write and drain are ignored. Closing the port
// closes the session, but the Console stays in the registry.
class VirtualPort : public SerialPort {
 public:
  explicit VirtualPort(std::shared_ptr<Console> console) : console_(std::move(console)) {}
  ~VirtualPort() override { console_->close(); }
  int waitEvent(uint32_t mask, int timeoutMs) override { return console_->waitEvent(mask, timeoutMs); }
  int read(uint8_t* buffer, std::size_t size) override { return console_->read(buffer, size); }
  int write(const uint8_t* data, std::size_t size, int) override { return console_->write(data, size); }
  int modemStatus() override { return console_->modemStatus(); }
  int drain(int) override { return console_->drain(); }

 private:
  std::shared_ptr<Console> console_;
};

// Each opening makes a new session with the current options. The name is only recorded in the
// report.
std::unique_ptr<SerialPort> openVirtualPort(const std::string& name) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.installed || cablePulled) return nullptr;
  auto console = std::make_shared<Console>(name, s.options, s.enterHeld, s.faultHook);
  s.sessions.push_back(console);
  return std::make_unique<VirtualPort>(console);
}

}  // namespace

void installVirtualConsole(const SimOptions& options) {
  State& s = state();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.installed = true;
    s.enterHeld = false;
    s.faultHook = nullptr;
    cablePulled = false;
    s.options = options;
    // Clearing the list drops the registry's hold on earlier consoles; a port still open keeps its
    // own.
    s.sessions.clear();
  }
  setVirtualPortFactory(openVirtualPort);
}

void removeVirtualConsole() {
  // The factory is cleared first, so no new session can open while the state is reset.
  setVirtualPortFactory(nullptr);
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.installed = false;
  s.enterHeld = false;
  s.faultHook = nullptr;
  s.sessions.clear();
}

void holdVirtualConsoleEnter() {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().enterHeld = true;
}

void onVirtualConsoleFault(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().faultHook = std::move(hook);
}

void pressVirtualConsoleEnter() {
  std::vector<std::shared_ptr<Console>> sessions;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().enterHeld = false;
    sessions = state().sessions;
  }
  // The list is copied under the registry lock and pressed outside it, so that lock is not held
  // while each Console's mutex is taken here.
  for (auto& c : sessions) c->pressEnter();
}

std::vector<SimReport> virtualConsoleReports() {
  std::vector<std::shared_ptr<Console>> sessions;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    sessions = state().sessions;
  }
  std::vector<SimReport> reports;
  for (auto& c : sessions) reports.push_back(c->report());
  return reports;
}

// Values 0 and 255 are not counted. For example, the row 1,1,2,0,255 has 2 colours. With no rows,
// or only 0 and 255, the result is 1.
int coloursPerRow(const std::vector<std::vector<uint8_t>>& rows) {
  int most = 0;
  for (const auto& row : rows) {
    std::bitset<256> seen;
    for (uint8_t v : row) seen.set(v);
    seen.reset(0);
    seen.reset(255);
    most = std::max(most, static_cast<int>(seen.count()));
  }
  return std::max(1, most);
}

}  // namespace purlgate::sim
