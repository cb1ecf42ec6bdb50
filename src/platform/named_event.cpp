// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/named_event.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace purlgate {

struct NamedEvent {
  std::mutex mutex;
  std::condition_variable changed;
  bool set = false;
};

namespace {

std::mutex& tableMutex() {
  static std::mutex m;
  return m;
}

// Held for the whole process on purpose: threads may still wait on an event while the process ends.
std::map<std::string, std::unique_ptr<NamedEvent>>& table() {
  static auto* t = new std::map<std::string, std::unique_ptr<NamedEvent>>();
  return *t;
}

}  // namespace

NamedEvent* namedEvent(const char* name) {
  std::lock_guard<std::mutex> lock(tableMutex());
  auto& slot = table()[name ? name : ""];
  if (!slot) slot = std::make_unique<NamedEvent>();
  return slot.get();
}

void eventSet(NamedEvent* event) {
  {
    std::lock_guard<std::mutex> lock(event->mutex);
    event->set = true;
  }
  event->changed.notify_all();
}

void eventReset(NamedEvent* event) {
  std::lock_guard<std::mutex> lock(event->mutex);
  event->set = false;
}

bool eventIsSet(NamedEvent* event) {
  std::lock_guard<std::mutex> lock(event->mutex);
  return event->set;
}

bool eventWait(NamedEvent* event, int timeoutMs) {
  std::unique_lock<std::mutex> lock(event->mutex);
  if (timeoutMs < 0) timeoutMs = 0;
  return event->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [event] { return event->set; });
}

}  // namespace purlgate
