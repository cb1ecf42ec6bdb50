// SPDX-License-Identifier: GPL-3.0-or-later
// Messages from the core to a person. The GUI installs a hook that shows a message box; without one the
// text goes to standard error and the core carries on, never waiting for an answer.
#pragma once

#include <functional>
#include <string>

namespace purlgate {

// Buttons of a message box, and the answers.
enum class MessageButtons { ok, yesNo, okCancel };
constexpr int kAnswerOk = 1;
constexpr int kAnswerCancel = 2;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

using MessageHook = std::function<int(const std::string& caption, const std::string& text, MessageButtons)>;

// Installs the hook (an empty hook restores the standard-error default). Returns the previous hook.
MessageHook setMessageHook(MessageHook hook);

// Replaces, for the calling thread only, where its messages go: a worker thread queues them for the
// front end instead of showing them itself. An empty hook returns the thread to the common one.
// Returns the thread's previous hook.
MessageHook setThreadMessageHook(MessageHook hook);

// Shows a message through the hook; the default prints "caption: text" on standard error and answers
// OK (or Yes). Safe to call from any thread.
int showMessage(const std::string& caption, const std::string& text,
                MessageButtons buttons = MessageButtons::ok);

}  // namespace purlgate
