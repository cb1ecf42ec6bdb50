// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/worker_thread.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace purlgate {

// Shared by the starter, the body's thread and every waiter. mutex guards done, exitCode and tid.
// joinMutex only serializes joins, so two callers of joinWorkerThread cannot both call join on the
// same std::thread.
struct WorkerThread {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  int exitCode = 0;
  uint32_t tid = 0;
  std::thread thread;
  std::mutex joinMutex;

  // Whoever drops the last handle blocks here until the body returns. The body holds only a raw
  // pointer, so this join is what keeps the object alive while the body runs.
  ~WorkerThread() {
    if (thread.joinable()) thread.join();
  }
};

uint32_t currentThreadId() {
  return static_cast<uint32_t>(syscall(SYS_gettid));
}

WorkerHandle startWorkerThread(std::function<int()> body) {
  auto worker = std::make_shared<WorkerThread>();
  WorkerThread* w = worker.get();
  try {
    // The lambda gets the raw pointer rather than a shared_ptr, so the thread itself never keeps
    // the handle alive.
    w->thread = std::thread([w, body = std::move(body)] {
      {
        std::lock_guard<std::mutex> lock(w->mutex);
        w->tid = currentThreadId();
      }
      const int code = body();
      {
        std::lock_guard<std::mutex> lock(w->mutex);
        w->exitCode = code;
        w->done = true;
      }
      w->ended.notify_all();
    });
  } catch (const std::system_error&) {
    // std::thread throws std::system_error when no thread can be made. The worker is then freed
    // with nothing to join, and the caller gets null.
    return nullptr;
  }
  return worker;
}

bool waitWorkerThread(const WorkerHandle& thread, int timeoutMs, int* exitCode) {
  if (!thread) return true;
  std::unique_lock<std::mutex> lock(thread->mutex);
  // A negative limit becomes a check that does not wait.
  if (timeoutMs < 0) timeoutMs = 0;
  // The predicate covers a body that ended before the wait began, as well as spurious wakeups.
  if (!thread->ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return thread->done; }))
    return false;
  if (exitCode) *exitCode = thread->exitCode;
  return true;
}

int joinWorkerThread(const WorkerHandle& thread) {
  if (!thread) return 0;
  {
    std::lock_guard<std::mutex> lock(thread->joinMutex);
    // Only the first caller joins; later callers find the thread no longer joinable and just read
    // exitCode.
    if (thread->thread.joinable()) thread->thread.join();
  }
  std::lock_guard<std::mutex> lock(thread->mutex);
  return thread->exitCode;
}

uint32_t workerThreadId(const WorkerHandle& thread) {
  if (!thread) return 0;
  std::lock_guard<std::mutex> lock(thread->mutex);
  return thread->tid;
}

}  // namespace purlgate
