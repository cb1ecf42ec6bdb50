// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/named_event.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace purlgate {

namespace {

std::mutex& tableMutex() {
  static std::mutex m;
  return m;
}

// Held for the whole process on purpose: threads may still wait on an event while the process ends.
std::map<std::string, std::unique_ptr<Event>>& table() {
  // Allocated and never deleted, so no destructor runs at exit and every pointer namedEvent has
  // returned stays valid.
  static auto* t = new std::map<std::string, std::unique_ptr<Event>>();
  return *t;
}

}  // namespace

Event* namedEvent(const char* name) {
  std::lock_guard<std::mutex> lock(tableMutex());
  // A null name uses the same key as an empty one, so both give the same event.
  auto& slot = table()[name ? name : ""];
  if (!slot) slot = std::make_unique<Event>();
  return slot.get();
}

void eventSet(Event* event) {
  {
    std::lock_guard<std::mutex> lock(event->mutex);
    event->set = true;
  }
  // Notified after the lock is dropped. A waiter's predicate reads set under the mutex, so a set
  // made before it starts waiting is still seen.
  event->changed.notify_all();
}

void eventReset(Event* event) {
  std::lock_guard<std::mutex> lock(event->mutex);
  event->set = false;
}

bool eventIsSet(Event* event) {
  std::lock_guard<std::mutex> lock(event->mutex);
  return event->set;
}

bool eventWait(Event* event, int timeoutMs) {
  std::unique_lock<std::mutex> lock(event->mutex);
  // A negative timeout becomes zero: the call then only reports whether the event is set now.
  if (timeoutMs < 0) timeoutMs = 0;
  return event->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [event] { return event->set; });
}

}  // namespace purlgate
