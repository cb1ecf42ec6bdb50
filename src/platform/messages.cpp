// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/messages.h"

#include <cstdio>
#include <mutex>

namespace purlgate {

namespace {
// Read and written only by its own thread, so it needs no lock; showMessage tries it before the
// common hook.
std::mutex hookMutex;
MessageHook currentHook;
thread_local MessageHook threadHook;
}  // namespace

MessageHook setThreadMessageHook(MessageHook hook) {
  MessageHook previous = std::move(threadHook);
  threadHook = std::move(hook);
  return previous;
}

MessageHook setMessageHook(MessageHook hook) {
  std::lock_guard<std::mutex> lock(hookMutex);
  MessageHook previous = std::move(currentHook);
  currentHook = std::move(hook);
  return previous;
}

int showMessage(const std::string& caption, const std::string& text, MessageButtons buttons) {
  if (threadHook) return threadHook(caption, text, buttons);
  MessageHook hook;
  {
    std::lock_guard<std::mutex> lock(hookMutex);
    // Copied under the lock and called after it is released: a hook that waits for an answer does
    // not hold hookMutex, and a hook that calls setMessageHook cannot deadlock on it.
    hook = currentHook;
  }
  if (hook) return hook(caption, text, buttons);
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  return buttons == MessageButtons::yesNo ? kAnswerYes : kAnswerOk;
}

}  // namespace purlgate
