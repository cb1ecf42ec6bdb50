// SPDX-License-Identifier: GPL-3.0-or-later
// Process-wide named manual-reset events. Opening a name that exists gives the same event, in the
// state it was left in; events are never destroyed.
#pragma once

namespace purlgate {

struct NamedEvent;

// The event of that name, made (clear) on first use. Never null.
NamedEvent* namedEvent(const char* name);

void eventSet(NamedEvent* event);
void eventReset(NamedEvent* event);
bool eventIsSet(NamedEvent* event);
// Waits up to timeoutMs for the event to be set; true when it is (the event stays set).
bool eventWait(NamedEvent* event, int timeoutMs);

}  // namespace purlgate
