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

// A log file larger than this is moved aside to purlgate.log.1 when the process first logs.
constexpr off_t kLogRollSize = 8 * 1024 * 1024;

std::mutex logMutex;
bool logOpened = false;
int logFd = -1;
std::string logPath;
bool toStderr = false;
std::function<void(const std::string&)> logObserver;

constexpr std::size_t kFlushSize = 16 * 1024;
constexpr auto kFlushInterval = std::chrono::milliseconds(250);
std::string pendingLines;
std::chrono::steady_clock::time_point lastFlush;

void flushLocked() {
  lastFlush = std::chrono::steady_clock::now();
  if (logFd < 0 || pendingLines.empty()) return;
  // O_APPEND and one write per batch of whole lines keep other processes' lines apart.
  [[maybe_unused]] ssize_t w = write(logFd, pendingLines.data(), pendingLines.size());
  pendingLines.clear();
}

void flushAtExit() {
  flushLog();
}

void openLogLocked() {
  if (logOpened) return;
  logOpened = true;
  const char* mode = std::getenv("PURLGATE_LOG");
  toStderr = mode && std::strcmp(mode, "stderr") == 0;
  const std::string folder = stateFolder();
  if (folder.empty()) return;
  const std::string path = folder + "/purlgate.log";
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && st.st_size > kLogRollSize) rename(path.c_str(), (path + ".1").c_str());
  logFd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (logFd >= 0) {
    logPath = path;
    std::atexit(flushAtExit);
  }
}

}  // namespace

int log(const char* format, ...) {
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
  const int n = std::vsnprintf(body, sizeof body, format ? format : "", args);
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

std::string logFilePath() {
  std::lock_guard<std::mutex> lock(logMutex);
  openLogLocked();
  return logPath;
}

}  // namespace purlgate
