// SPDX-License-Identifier: GPL-3.0-or-later
// Manual-reset events: set stays set until reset, and every waiter sees it. An Event can be a member of
// whatever owns it (the console link keeps its own); namedEvent gives process-wide ones by name, which
// are never destroyed.
#pragma once

#include <condition_variable>
#include <mutex>

namespace purlgate {

struct Event {
  std::mutex mutex;
  std::condition_variable changed;
  bool set = false;
};
using NamedEvent = Event;

// The event of that name, made (clear) on first use. Never null. Opening a name that exists gives the
// same event, in the state it was left in.
Event* namedEvent(const char* name);

void eventSet(Event* event);
void eventReset(Event* event);
bool eventIsSet(Event* event);
// Waits up to timeoutMs for the event to be set; true when it is (the event stays set).
bool eventWait(Event* event, int timeoutMs);

}  // namespace purlgate
