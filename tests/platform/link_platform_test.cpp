// SPDX-License-Identifier: GPL-3.0-or-later
// Named events, awaitable threads and the debug log line.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "platform/debug_log.h"
#include "platform/named_event.h"
#include "platform/worker_thread.h"

namespace purlgate {
namespace {

// namedEvent returns the same object for the same name, and that object keeps its state between
// calls. A manual-reset event stays set after a wait until eventReset.
TEST(NamedEvent, OneEventPerNameKeepingItsState) {
  NamedEvent* a = namedEvent("test: manual reset");
  EXPECT_FALSE(eventIsSet(a));
  eventSet(a);
  EXPECT_EQ(a, namedEvent("test: manual reset"));
  EXPECT_TRUE(eventWait(namedEvent("test: manual reset"), 0));
  EXPECT_TRUE(eventWait(a, 0));  // manual reset: stays set
  eventReset(a);
  // After the reset, a 20 ms wait must time out and return false.
  EXPECT_FALSE(eventWait(a, 20));
  EXPECT_NE(a, namedEvent("test: another"));

  // The event is set 30 ms later from another thread, and the 5000 ms wait must wake for it.
  std::thread setter([a] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    eventSet(a);
  });
  EXPECT_TRUE(eventWait(a, 5000));
  setter.join();
}

// The worker blocks on an event for up to 10 s. A 50 ms wait fails while it is blocked, and after
// the release the wait returns its result 42. joinWorkerThread returns the same 42 after the wait
// has already seen the end.
TEST(WorkerThread, EndCanBeAwaitedWithALimit) {
  NamedEvent* release = namedEvent("test: release worker");
  eventReset(release);
  WorkerHandle t = startWorkerThread([release] {
    eventWait(release, 10000);
    return 42;
  });
  ASSERT_TRUE(t);
  int code = 0;
  EXPECT_FALSE(waitWorkerThread(t, 50, &code));
  eventSet(release);
  EXPECT_TRUE(waitWorkerThread(t, 5000, &code));
  EXPECT_EQ(42, code);
  EXPECT_EQ(42, joinWorkerThread(t));
  EXPECT_NE(0u, workerThreadId(t));
}

// log returns the length of the whole line it wrote, prefix included. The prefix is a time of day
// with milliseconds, the hour possibly padded with a space, then a thread number.
TEST(DebugLog, LinesCarryTimeAndThread) {
  std::string seen;
  setLogObserver([&](const std::string& line) { seen = line; });
  const int n = log("Writing row #%d, length %d\n", 3, 100);
  setLogObserver(nullptr);
  EXPECT_EQ(static_cast<int>(seen.size()), n);
  EXPECT_TRUE(std::regex_match(seen, std::regex("[ 12][0-9]:[0-5][0-9]:[0-5][0-9]\\.[0-9]{3} +[0-9]+ "
                                                "Writing row #3, length 100\n")))
      << seen;
  EXPECT_EQ(0, log("%s", ""));  // an empty line is not written
}

}  // namespace
}  // namespace purlgate
