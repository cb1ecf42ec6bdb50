// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/termios_port.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace purlgate {

namespace {

using Clock = std::chrono::steady_clock;

// Modem lines are looked at this often while no watcher thread wakes us (a CTS change must be seen
// within 10 ms); with a watcher, the slice only covers a change that falls between two of its waits.
constexpr int kPollSliceMs = 2;
constexpr int kWatchedSliceMs = 8;

// The errors of a device that has gone away (a pulled cable) or a line that hung up.
bool isGoneError(int e) {
  return e == EIO || e == ENXIO || e == ENODEV;
}

// The driver has no modem lines or counters (a pseudo-terminal, for one).
bool isUnsupportedError(int e) {
  return e == ENOTTY || e == EINVAL || e == ENOSYS || e == EOPNOTSUPP;
}

int msLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return 0;
  return left > 1000000 ? 1000000 : static_cast<int>(left);
}

void ignoreSignal(int) {}

// The signal that interrupts the watcher's TIOCMIWAIT when the port closes. Taken only when nobody else
// handles it; 0 means none is free and the port polls its modem lines instead.
int watcherSignal() {
  static const int sig = [] {
    const int s = SIGRTMIN + 4;
    if (s > SIGRTMAX) return 0;
    struct sigaction old {};
    if (sigaction(s, nullptr, &old) != 0) return 0;
    if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) return 0;
    struct sigaction sa {};
    sa.sa_handler = ignoreSignal;
    sigemptyset(&sa.sa_mask);
    if (sigaction(s, &sa, nullptr) != 0) return 0;
    return s;
  }();
  return sig;
}

uint32_t modemBits(int tiocm) {
  uint32_t bits = 0;
  if (tiocm & TIOCM_CTS) bits |= kMsCtsOn;
  if (tiocm & TIOCM_DSR) bits |= kMsDsrOn;
  if (tiocm & TIOCM_RNG) bits |= kMsRingOn;
  if (tiocm & TIOCM_CD) bits |= kMsRlsdOn;
  return bits;
}

class TermiosPort final : public SerialPort {
 public:
  explicit TermiosPort(int fd) : fd_(fd) {
    uint32_t ignored = 0;
    checkLines(ignored);  // the starting state; events report changes from here
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    const int sig = watcherSignal();
    if (wakeFd_ >= 0 && sig != 0) {
      watching_ = true;
      watcher_ = std::thread([this, sig] { watchLines(sig); });
    }
  }

  ~TermiosPort() override {
    if (watcher_.joinable()) {
      stop_ = true;
      const int sig = watcherSignal();
      while (!watcherDone_) {
        pthread_kill(watcher_.native_handle(), sig);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      watcher_.join();
    }
    if (wakeFd_ >= 0) ::close(wakeFd_);
    ::close(fd_);
  }

  int waitEvent(uint32_t mask, int timeoutMs) override {
    if (const int f = failed_.load()) return f;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
      pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
      const nfds_t count = wakeFd_ >= 0 ? 2 : 1;
      const int slice = std::min(msLeft(deadline), watching_ ? kWatchedSliceMs : kPollSliceMs);
      const int n = ::poll(fds, count, slice);
      if (n < 0 && errno != EINTR) return fail(-errno);
      uint32_t bits = 0;
      if (n > 0 && count == 2 && (fds[1].revents & POLLIN)) {
        uint64_t value = 0;
        if (::read(wakeFd_, &value, sizeof value) < 0) { /* already drained */
        }
      }
      if (const int r = checkLines(bits); r < 0) return fail(r);
      if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
        // Bytes that arrived before the hang-up are still handed out; after them the port is gone.
        int waiting = 0;
        if (::ioctl(fd_, FIONREAD, &waiting) != 0 || waiting <= 0) return fail(-EIO);
        bits |= kEvRxChar;
      } else if (n > 0 && (fds[0].revents & POLLIN)) {
        bits |= kEvRxChar;
      }
      if (bits & mask) return static_cast<int>(bits & mask);
      if (msLeft(deadline) == 0) return 0;
    }
  }

  int read(uint8_t* buffer, std::size_t size) override {
    if (const int f = failed_.load()) return f;
    if (size == 0) return 0;
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, std::min<std::size_t>(size, 1 << 20));
      if (n > 0) return static_cast<int>(n);
      if (n == 0) return fail(-EIO);  // end of file: the line hung up
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
      return isGoneError(errno) ? fail(-errno) : -errno;
    }
  }

  int write(const uint8_t* data, std::size_t size, int timeoutMs) override {
    if (const int f = failed_.load()) return f;
    size = std::min<std::size_t>(size, 1 << 30);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::write(fd_, data + done, size - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return isGoneError(errno) ? fail(-errno) : -errno;
      // The output queue is full: wait for room until the time is up.
      const int left = msLeft(deadline);
      if (left == 0) break;
      pollfd p{fd_, POLLOUT, 0};
      const int r = ::poll(&p, 1, left);
      if (r < 0 && errno != EINTR) return -errno;
      if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return fail(-EIO);
    }
    return static_cast<int>(done);
  }

  int modemStatus() override {
    if (const int f = failed_.load()) return f;
    int tiocm = 0;
    if (::ioctl(fd_, TIOCMGET, &tiocm) == 0) return static_cast<int>(modemBits(tiocm));
    if (isGoneError(errno)) return fail(-errno);
    if (isUnsupportedError(errno)) return 0;  // no modem lines: every line reads off
    return -errno;
  }

  int drain(int timeoutMs) override {
    if (const int f = failed_.load()) return f;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
      int queued = 0;
      if (::ioctl(fd_, TIOCOUTQ, &queued) != 0) {
        if (isGoneError(errno)) return fail(-errno);
        return -errno;
      }
      if (queued <= 0) return 0;
      if (msLeft(deadline) == 0) return -ETIMEDOUT;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

 private:
  // Marks the port as gone for good when the error says so, and answers the error.
  int fail(int negativeErrno) {
    if (isGoneError(-negativeErrno)) {
      int expected = 0;
      failed_.compare_exchange_strong(expected, negativeErrno);
    }
    return negativeErrno;
  }

  // Adds the event bits of what changed on the modem lines since the last look: 0, or a negative errno.
  // The driver's interrupt counters see a pulse shorter than the look interval; without them the line
  // states are compared.
  int checkLines(uint32_t& bits) {
    if (hasCounts_) {
      serial_icounter_struct c{};
      if (::ioctl(fd_, TIOCGICOUNT, &c) == 0) {
        if (countsValid_) {
          if (c.cts != counts_.cts) bits |= kEvCts;
          if (c.dsr != counts_.dsr) bits |= kEvDsr;
          if (c.rng != counts_.rng) bits |= kEvRing;
          if (c.dcd != counts_.dcd) bits |= kEvRlsd;
          if (c.brk != counts_.brk) bits |= kEvBreak;
          if (c.frame != counts_.frame || c.parity != counts_.parity || c.overrun != counts_.overrun ||
              c.buf_overrun != counts_.buf_overrun)
            bits |= kEvErr;
        }
        counts_ = c;
        countsValid_ = true;
        return 0;
      }
      if (isGoneError(errno)) return -errno;
      hasCounts_ = false;
    }
    if (hasModem_) {
      int tiocm = 0;
      if (::ioctl(fd_, TIOCMGET, &tiocm) == 0) {
        const uint32_t now = modemBits(tiocm);
        if (modemValid_) {
          const uint32_t changed = now ^ modem_;
          if (changed & kMsCtsOn) bits |= kEvCts;
          if (changed & kMsDsrOn) bits |= kEvDsr;
          if (changed & kMsRingOn) bits |= kEvRing;
          if (changed & kMsRlsdOn) bits |= kEvRlsd;
        }
        modem_ = now;
        modemValid_ = true;
        return 0;
      }
      if (isGoneError(errno)) return -errno;
      hasModem_ = false;
    }
    return 0;
  }

  // Sleeps in TIOCMIWAIT and wakes waitEvent on every modem line change. Ends when the driver has no
  // TIOCMIWAIT, when the device is gone (waitEvent then finds out itself) or when the port closes.
  void watchLines(int sig) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    const uint64_t one = 1;
    while (!stop_) {
      if (::ioctl(fd_, TIOCMIWAIT, TIOCM_CTS | TIOCM_DSR | TIOCM_RNG | TIOCM_CD) == 0) {
        if (::write(wakeFd_, &one, sizeof one) < 0) { /* the counter is already set */
        }
        continue;
      }
      if (errno == EINTR) continue;
      break;
    }
    watching_ = false;
    if (::write(wakeFd_, &one, sizeof one) < 0) { /* the counter is already set */
    }
    watcherDone_ = true;
  }

  const int fd_;
  int wakeFd_ = -1;
  std::thread watcher_;
  std::atomic<bool> watching_{false};
  std::atomic<bool> stop_{false};
  std::atomic<bool> watcherDone_{false};
  std::atomic<int> failed_{0};
  // Used by the waiting thread only.
  bool hasCounts_ = true;
  bool countsValid_ = false;
  serial_icounter_struct counts_{};
  bool hasModem_ = true;
  bool modemValid_ = false;
  uint32_t modem_ = 0;
};

// Asks the driver to hand over received bytes at once instead of collecting them (FTDI chips otherwise
// hold them, and the modem line states, for up to 16 ms). Not every driver has it; that is fine.
void askLowLatency(int fd) {
  serial_struct serial{};
  if (::ioctl(fd, TIOCGSERIAL, &serial) != 0) return;
  if (serial.flags & ASYNC_LOW_LATENCY) return;
  serial.flags |= ASYNC_LOW_LATENCY;
  ::ioctl(fd, TIOCSSERIAL, &serial);
}

// Unix98 pseudo-terminal slaves (majors 136 to 143) carry no parity; that is no reason to refuse them.
bool isPseudoTerminal(const struct stat& st) {
  const unsigned m = major(st.st_rdev);
  return m >= 136 && m <= 143;
}

// The terminal device behind a descriptor: /dev/tty and /dev/console stand for another one, which the
// driver names. False for what is no character device.
bool terminalDevice(int fd, dev_t& device) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  unsigned int real = 0;
  device = ::ioctl(fd, TIOCGDEV, &real) == 0 ? static_cast<dev_t>(real) : st.st_rdev;
  return true;
}

bool isConsoleDevice(dev_t d) {
  const unsigned m = major(d), n = minor(d);
  return (m == 5 && n <= 2)      // /dev/tty, /dev/console, /dev/ptmx
         || (m == 4 && n < 64);  // the virtual consoles tty0 to tty63 (the serial lines ttyS* follow)
}

// A terminal that someone types at, which no knitting machine hangs on: the controlling terminal, the
// terminals of standard input, output and error, the system console and the virtual consoles. Turning one
// of them into a 9600-baud raw line would take the user's terminal away.
bool isUsersTerminal(int fd, const struct stat& st) {
  dev_t device = st.st_rdev;
  terminalDevice(fd, device);
  if (isConsoleDevice(st.st_rdev) || isConsoleDevice(device)) return true;
  dev_t own = 0;
  const int tty = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (tty >= 0) {
    const bool same = terminalDevice(tty, own) && own == device;
    ::close(tty);
    if (same) return true;
  }
  for (int standard = 0; standard <= 2; ++standard)
    if (::isatty(standard) && terminalDevice(standard, own) && own == device) return true;
  return false;
}

}  // namespace

void makeConsoleTermios(termios& t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP | INLCR | IGNCR |
                                      ICRNL | IUCLC | IXON | IXANY | IXOFF | IMAXBEL | IUTF8);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &=
      ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN | NOFLSH | TOSTOP);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARODD | CMSPAR | CRTSCTS | CBAUD | CBAUDEX);
  t.c_cflag |= CS8 | PARENB | CSTOPB | CREAD | CLOCAL;
  cfsetispeed(&t, B9600);
  cfsetospeed(&t, B9600);
  // With a non-blocking descriptor, VMIN 1 makes an empty read answer EAGAIN, so that a read of 0 bytes
  // can only mean the line hung up.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

bool isPlainDeviceName(const std::string& name) {
  if (name.empty() || name == "." || name.find('/') != std::string::npos ||
      name.find("..") != std::string::npos)
    return false;
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

Result<std::unique_ptr<SerialPort>> openConsoleDevice(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return makeError(ErrorCode::fileError, "the device cannot be opened", errno);
  auto fail = [fd](int e, const char* reason) {
    ::close(fd);
    return makeError(e == ENOTTY ? ErrorCode::unsupported : ErrorCode::fileError, reason, e);
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(errno, "the device cannot be looked at");
  if (!S_ISCHR(st.st_mode)) return fail(ENOTTY, "not a terminal device");
  // Everything is looked at before anything is changed: a device that is refused keeps its settings.
  termios old{};
  if (::tcgetattr(fd, &old) != 0) return fail(errno == EINVAL ? ENOTTY : errno, "not a terminal device");
  if (isUsersTerminal(fd, st)) return fail(ENOTTY, "the terminal of this session");
  // The lock keeps out other programs that respect it (and root, whom TIOCEXCL does not stop).
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    return fail(errno == EWOULDBLOCK ? EBUSY : errno, "in use by another program");
  if (::ioctl(fd, TIOCEXCL) != 0) return fail(errno, "in use by another program");
  // From here on a refusal puts the line back as it was found.
  auto refuse = [&](int e) {
    ::tcsetattr(fd, TCSANOW, &old);
    ::ioctl(fd, TIOCNXCL);
    return fail(e, "the line does not take the console's settings");
  };
  termios t = old;
  makeConsoleTermios(t);
  // glibc answers EINVAL when the driver left out part of the settings (a pseudo-terminal drops parity);
  // what the line really got is checked below.
  if (::tcsetattr(fd, TCSANOW, &t) != 0 && errno != EINVAL) return refuse(errno);
  termios now{};
  if (::tcgetattr(fd, &now) != 0) return refuse(errno);
  if (cfgetospeed(&now) != B9600 || (now.c_cflag & CSIZE) != CS8 || !(now.c_cflag & CSTOPB) ||
      (now.c_cflag & PARODD) || (now.c_iflag & (IXON | IXOFF)) || (now.c_lflag & ICANON))
    return refuse(EINVAL);
  if (!(now.c_cflag & PARENB) && !isPseudoTerminal(st)) return refuse(EINVAL);
  askLowLatency(fd);
  ::tcflush(fd, TCIOFLUSH);  // nothing left over from whoever used the line before
  return std::unique_ptr<SerialPort>(std::make_unique<TermiosPort>(fd));
}

std::string terminalDeviceName(const std::string& path) {
  const std::string name = path.size() > 8 && path.compare(0, 8, "/dev/tty") == 0 ? path.substr(5) : "";
  return isPlainDeviceName(name) ? name : std::string();
}

Result<std::unique_ptr<SerialPort>> openTermios(const std::string& name) {
  // A terminal device typed as its path, "/dev/ttyUSB10", is the port "ttyUSB10".
  const std::string byPath = terminalDeviceName(name);
  const std::string plain = byPath.empty() ? name : byPath;
  if (!isPlainDeviceName(plain)) return makeError(ErrorCode::badArgument, "not a serial port name", EINVAL);
  return openConsoleDevice("/dev/" + plain);
}

}  // namespace purlgate
