// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/debug_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/paths.h"
#include "platform/worker_thread.h"

namespace purlgate {

namespace {

// The log is moved aside to purlgate.log.1 (replacing the one before) when it grows past this, at the
// first line of a process and while it runs, so a long session cannot fill the disk.
constexpr std::size_t kDefaultRollSize = 8 * 1024 * 1024;

std::mutex logMutex;
bool logOpened = false;
int logFd = -1;
std::string logPath;
std::string chosenPath;  // set by setLogFile; "" for the state folder's purlgate.log
std::size_t rollSize = kDefaultRollSize;
bool toStderr = false;
std::function<void(const std::string&)> logObserver;

constexpr std::size_t kFlushSize = 16 * 1024;
constexpr auto kFlushInterval = std::chrono::milliseconds(250);
std::string pendingLines;
std::chrono::steady_clock::time_point lastFlush;

// Opens the log for appending, only as a regular file of its own name: no link is followed, and a FIFO
// or device put in its place is neither waited on (O_NONBLOCK) nor written to.
int openLogFile(const std::string& path) {
  const int fd = open(path.c_str(),
                      O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

// Moves a log that has grown too large aside and starts a new one. Another process writing the same
// log may have done so already: the name is only moved while it still names our file.
void rollWhenLargeLocked() {
  struct stat current {};
  struct stat named {};
  if (fstat(logFd, &current) != 0 || static_cast<std::size_t>(current.st_size) < rollSize) return;
  if (lstat(logPath.c_str(), &named) == 0 && named.st_dev == current.st_dev && named.st_ino == current.st_ino)
    rename(logPath.c_str(), (logPath + ".1").c_str());
  close(logFd);
  logFd = openLogFile(logPath);
}

void flushLocked() {
  lastFlush = std::chrono::steady_clock::now();
  if (logFd < 0 || pendingLines.empty()) return;
  // O_APPEND and one write per batch of whole lines keep other processes' lines apart.
  [[maybe_unused]] ssize_t w = write(logFd, pendingLines.data(), pendingLines.size());
  pendingLines.clear();
  rollWhenLargeLocked();
}

void flushAtExit() {
  flushLog();
}

void openLogLocked() {
  if (logOpened) return;
  logOpened = true;
  const char* mode = std::getenv("PURLGATE_LOG");
  toStderr = mode && std::strcmp(mode, "stderr") == 0;
  std::string path = chosenPath;
  if (path.empty()) {
    const std::string folder = stateFolder();
    if (folder.empty()) return;
    path = folder + "/purlgate.log";
  }
  logFd = openLogFile(path);
  if (logFd < 0) return;
  logPath = path;
  rollWhenLargeLocked();
  static const bool registered = std::atexit(flushAtExit) == 0;
  (void)registered;
}

}  // namespace

int log(const char* format, ...) {
  if (!format) return 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm utc{};
  const time_t seconds = now.tv_sec;
  gmtime_r(&seconds, &utc);

  char prefix[64];
  std::snprintf(prefix, sizeof prefix, "%2d:%02d:%02d.%03d %4d ", utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(now.tv_nsec / 1000000), static_cast<int>(currentThreadId()));
  char body[1024];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(body, sizeof body, format, args);
  va_end(args);
  if (n <= 0) return 0;

  std::string line = prefix;
  line += body;  // cut at 1023 characters when longer
  std::lock_guard<std::mutex> lock(logMutex);
  openLogLocked();
  if (logFd >= 0) {
    // Lines are gathered and written in whole lines: a write per line would cost the transfer more
    // than the handshakes themselves.
    pendingLines += line;
    const auto now = std::chrono::steady_clock::now();
    if (pendingLines.size() > kFlushSize || now - lastFlush > kFlushInterval) flushLocked();
  }
  if (toStderr) std::fputs(line.c_str(), stderr);
  if (logObserver) logObserver(line);
  return static_cast<int>(line.size());
}

void flushLog() {
  std::lock_guard<std::mutex> lock(logMutex);
  flushLocked();
}

void setLogObserver(std::function<void(const std::string& line)> observer) {
  std::lock_guard<std::mutex> lock(logMutex);
  logObserver = std::move(observer);
}

void setLogFile(const std::string& path, std::size_t rollAt) {
  std::lock_guard<std::mutex> lock(logMutex);
  flushLocked();
  if (logFd >= 0) close(logFd);
  logFd = -1;
  logPath.clear();
  logOpened = false;
  chosenPath = path;
  rollSize = rollAt ? rollAt : kDefaultRollSize;
}

std::string logFilePath() {
  std::lock_guard<std::mutex> lock(logMutex);
  openLogLocked();
  return logPath;
}

std::string errnoText(int error) {
  const char* name = strerrorname_np(error);
  return std::string(name ? name : "errno " + std::to_string(error)) + " (" + std::strerror(error) + ")";
}

}  // namespace purlgate
