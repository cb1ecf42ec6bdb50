// SPDX-License-Identifier: GPL-3.0-or-later
// The download session against the virtual console: the checks, the progress a front end shows, and a
// cancel that ends every state at once. "At once" is counted on the line, not on the test machine's clock:
// after a cancel the console may take at most the write that was already under way.
#include "console/download_session.h"

#include <sys/stat.h>

#include <thread>
#include <vector>

#include "console/pattern_code.h"
#include "link_fixture.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/worker_thread.h"

namespace purlgate::testing {
namespace {

// The encoded form of `rows` rows of `width` stitches without two equal neighbours (literal runs only).
std::vector<uint8_t> busyPattern(int rows, int width) {
  StiPtr img = allocStiImage(static_cast<uint32_t>(rows), static_cast<uint16_t>(width));
  for (int i = 0; i < rows * width; ++i) stiStitchData(img.get())[i] = static_cast<uint8_t>(1 + i % 3);
  return encodeStiImage(img.get(), stiImageSize(static_cast<uint32_t>(rows), static_cast<uint16_t>(width)));
}

// A console software item: the 16-byte header and `size` bytes of data.
std::vector<uint8_t> softwareItem(std::size_t size) {
  char header[17];
  std::snprintf(header, sizeof header, "R:SCxFr %6zu\r\n", size);
  std::vector<uint8_t> bytes(header, header + 16);
  for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(i * 7));
  return bytes;
}

class DownloadSessionTest : public LinkTest {
 protected:
  DownloadSession session(const std::string& pattern) {
    DownloadSession s;
    s.request.pattern = pattern;
    s.request.port = "SIM";
    return s;
  }

  // Polls the snapshot until `until` holds or the transfer ends; the last snapshot.
  template <typename Until>
  DownloadProgress pollUntil(DownloadSession& s, Until until) {
    DownloadProgress p;
    for (int i = 0; i < 20000; ++i) {
      p = downloadProgress(s);
      if (until(p) || waitDownloadEnd(s, 0)) return p;
      std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
    return p;
  }
};

TEST_F(DownloadSessionTest, CancelEndsEveryStateWithItsCode) {
  // Ten rows of 200 stitches: each row record is 203 bytes, sent as its length field and chunks of 64, 64,
  // 64 and 11 bytes (blocks 2 to 6 for row 1, 7 to 11 for row 2...).
  const std::vector<uint8_t> data = busyPattern(10, 200);
  constexpr long long kRow = 2 + 203;
  constexpr long long kHeader = 7;
  struct Case {
    const char* name;
    bool software;
    void (*console)(sim::SimOptions&);
    bool (*when)(const DownloadProgress&);
    // Whether the code is right for where the transfer stopped (the bytes the console received).
    bool (*right)(long long received, int code);
  } cases[] = {
      {"waiting for the console", false, [](sim::SimOptions& o) { o.ctsNeverRises = true; },
       [](const DownloadProgress& p) { return p.waitedSeconds > 0.05; },
       [](long long, int code) { return code == 8; }},
      {"mid-row, with a console that keeps up", false, [](sim::SimOptions&) {},
       [](const DownloadProgress& p) { return p.bytesSent >= kHeader + kRow + 2 + 64; },
       // between two rows (a rare moment with this console) the code is that of the row wait
       [](long long received, int code) { return code == ((received - kHeader) % kRow == 0 ? 9 : 10); }},
      {"between rows", false,
       [](sim::SimOptions& o) { o.dropCtsAfterBlock = 6; },  // the console stops after row 1
       [](const DownloadProgress& p) { return p.bytesSent == kHeader + kRow; },
       [](long long, int code) { return code == 9; }},
      {"at the final CTS drop", false,
       [](sim::SimOptions& o) { o.holdCtsAfterBlock = 1 + 10 * 5; },  // CTS stays on after the last chunk
       [](const DownloadProgress& p) { return p.state == DownloadState::ending; },
       [](long long, int code) { return code == 13; }},
      {"software upload", true, [](sim::SimOptions& o) { o.protocol = sim::SimProtocol::software; },
       [](const DownloadProgress& p) { return p.bytesSent > 16 + 160; },
       // the wait for CTS before a block (9) or the look before writing one (10); at the pause after 1024
       // bytes, the pause's own waits (13)
       [](long long received, int code) {
         return code == 9 || code == 10 || (code == 13 && (received - 16) % 1024 == 0);
       }},
  };
  const std::string pattern = writeFile("busy", data);
  const std::string software = writeFile("code.bin", softwareItem(3000));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimOptions o = fastConsole();
    o.lineSpeed = 1;  // the real line: a chunk of 64 bytes takes 80 ms
    c.console(o);
    sim::installVirtualConsole(o);
    DownloadSession s = session(pattern);
    const DownloadStart start = c.software ? startSoftwareTransfer(s, software) : startPatternBed(s, 1);
    ASSERT_TRUE(start.started) << start.message;
    const DownloadProgress at = pollUntil(s, c.when);
    ASSERT_TRUE(c.when(at)) << "the transfer never reached the state";
    cancelDownload(s);
    // Counted from the cancel itself, not from the snapshot: the test may be held up between the two.
    const long long sentAtCancel = downloadProgress(s).bytesSent;
    ASSERT_TRUE(waitDownloadEnd(s, 20000));
    const DownloadEnd end = downloadEnd(s);
    const long long received = static_cast<long long>(lastSession().received.size());
    EXPECT_TRUE(c.right(received, end.exitCode))
        << "code " << end.exitCode << " after " << received << " bytes";
    EXPECT_TRUE(end.cancelled);
    EXPECT_FALSE(end.success);
    EXPECT_EQ(DownloadState::ended, downloadProgress(s).state);
    // Nothing after the cancel but the write that was under way: at 9600 baud that is well within 200 ms.
    EXPECT_LE(received - sentAtCancel, 64) << "sent after the cancel";
    if (at.state == DownloadState::ending) {
      EXPECT_EQ(100, at.percent);  // the last byte is out: the bar is full while the console finishes
      EXPECT_EQ(0, at.secondsLeft);
    }
  }
}

TEST_F(DownloadSessionTest, ProgressCountsBytesAndEndsAtAHundred) {
  sim::SimOptions o = fastConsole();
  o.lineSpeed = 8;
  o.blockProcessMs = 5;
  sim::installVirtualConsole(o);
  DownloadSession s = session(writeFile("busy", busyPattern(6, 150)));
  s.request.lineSpeed = 8;
  ASSERT_TRUE(startPatternBed(s, 1).started);
  std::vector<DownloadProgress> seen;
  while (!waitDownloadEnd(s, 1)) seen.push_back(downloadProgress(s));
  ASSERT_TRUE(downloadEnd(s).success);
  ASSERT_FALSE(seen.empty());
  const long long total = static_cast<long long>(lastSession().received.size());
  int lastPercent = 0;
  bool sawSending = false;
  for (const DownloadProgress& p : seen) {
    EXPECT_GE(p.percent, lastPercent);
    lastPercent = p.percent;
    if (p.state == DownloadState::waiting) {
      EXPECT_EQ("Waiting for the console: press the large ENT key", p.status);
      continue;
    }
    EXPECT_EQ(total, p.bytesTotal);  // the sender knows beforehand what the console will take
    EXPECT_EQ(6, p.rows);
    sawSending = sawSending || p.state == DownloadState::sending;
    EXPECT_EQ(p.bytesSent == total, p.percent == 100);
    EXPECT_EQ(p.bytesSent == total, p.state == DownloadState::ending);
  }
  EXPECT_TRUE(sawSending);
}

// The estimate on a transfer computed from the line model: 12 bit times per byte at 9600 baud, and a
// handshake before every write whose length varies as a console's does. Rows grow longer towards the
// top, so a guess from the rows done so far would be far too short.
TEST(DownloadEstimate, WithinTenPercentOfTheTruthAfterTheFirstFivePercent) {
  const double perByte = 12.0 / 9600.0;
  std::vector<int> writes = {7};
  for (int r = 0; r < 60; ++r) {
    const int length = 3 + r * 5;  // a row record of L bytes: the length field, then chunks of 64
    writes.push_back(2);
    for (int offset = 0; offset < length; offset += 64) writes.push_back(std::min(64, length - offset));
  }
  std::vector<double> handshake(writes.size());
  for (std::size_t i = 0; i < writes.size(); ++i) handshake[i] = 0.004 + 0.003 * ((i * 7) % 5) / 4.0;
  long long total = 0;
  for (int w : writes) total += w;
  std::vector<double> endOf(writes.size());
  double clock = 0;
  for (std::size_t i = 0; i < writes.size(); ++i) {
    clock += (i > 0 ? handshake[i] : 0) + writes[i] * perByte;
    endOf[i] = clock;
  }
  const double finish = clock;
  long long sent = 0;
  for (std::size_t i = 0; i + 1 < writes.size(); ++i) {
    sent += writes[i];
    if (sent * 20 < total) continue;  // the first 5 %
    const double truth = finish - endOf[i];
    const double estimate = estimateSecondsLeft(sent, total, static_cast<int>(i + 1),
                                                static_cast<int>(writes.size()), endOf[i], 1 / perByte);
    EXPECT_NEAR(truth, estimate, truth * 0.10) << "after " << sent << " of " << total << " bytes";
  }
  EXPECT_EQ(-1, estimateSecondsLeft(0, total, 0, static_cast<int>(writes.size()), 0.5, 800));
}

TEST_F(DownloadSessionTest, ASilentConsoleGetsTheWaitingHintAndThenAdvice) {
  sim::SimOptions o = fastConsole();
  o.ctsNeverRises = true;
  sim::installVirtualConsole(o);
  linkTimings().consoleHintMs = 400;
  DownloadSession s = session(writeFile("p", busyPattern(2, 4)));
  ASSERT_TRUE(startPatternBed(s, 1).started);
  DownloadProgress p = downloadProgress(s);
  EXPECT_EQ(DownloadState::waiting, p.state);
  EXPECT_EQ("Waiting for the console: press the large ENT key", p.status);
  if (p.waitedSeconds < 0.4) {
    EXPECT_EQ("", p.advice);
  }
  p = pollUntil(s, [](const DownloadProgress& q) { return q.waitedSeconds > 0.45; });
  EXPECT_EQ(DownloadState::waiting, p.state);
  EXPECT_NE(std::string::npos, p.advice.find("No answer from the console on SIM")) << p.advice;
  EXPECT_NE(std::string::npos, p.advice.find("switched on")) << p.advice;
  EXPECT_NE(std::string::npos, p.advice.find("port SIM")) << p.advice;
  cancelDownload(s);
  ASSERT_TRUE(waitDownloadEnd(s, 20000));
  EXPECT_EQ(8, downloadEnd(s).exitCode);
  EXPECT_TRUE(lastSession().received.empty());
}

// Two sessions on two virtual consoles at once: each sends its own pattern to its own port, and a cancel
// in one leaves the other running.
TEST_F(DownloadSessionTest, TwoSessionsOnTwoPortsRunSideBySide) {
  DownloadSession a = session(writeFile("a", busyPattern(6, 40)));
  DownloadSession b = session(writeFile("b", busyPattern(3, 7)));
  b.request.port = "SIM2";
  auto report = [](const std::string& port) {
    sim::SimReport last;
    for (const sim::SimReport& r : sim::virtualConsoleReports())
      if (r.port == port) last = r;
    return last;
  };

  sim::holdVirtualConsoleEnter();
  ASSERT_TRUE(startPatternBed(a, 1).started);
  ASSERT_TRUE(startPatternBed(b, 1).started);
  cancelDownload(a);
  ASSERT_TRUE(waitDownloadEnd(a, 20000));
  EXPECT_EQ(8, downloadEnd(a).exitCode);
  EXPECT_FALSE(waitDownloadEnd(b, 0)) << "the cancel of the other session ended this one";
  sim::pressVirtualConsoleEnter();
  ASSERT_TRUE(waitDownloadEnd(b, 20000));
  EXPECT_TRUE(downloadEnd(b).success) << downloadEnd(b).text;
  EXPECT_TRUE(report("SIM2").complete);
  EXPECT_TRUE(report("SIM").received.empty());

  sim::holdVirtualConsoleEnter();
  ASSERT_TRUE(startPatternBed(a, 1).started);
  ASSERT_TRUE(startPatternBed(b, 1).started);
  EXPECT_EQ(DownloadState::waiting, downloadProgress(a).state);
  EXPECT_EQ(DownloadState::waiting, downloadProgress(b).state);
  sim::pressVirtualConsoleEnter();
  ASSERT_TRUE(waitDownloadEnd(a, 20000));
  ASSERT_TRUE(waitDownloadEnd(b, 20000));
  EXPECT_TRUE(downloadEnd(a).success) << downloadEnd(a).text;
  EXPECT_TRUE(downloadEnd(b).success) << downloadEnd(b).text;
  const sim::SimReport ra = report("SIM"), rb = report("SIM2");
  EXPECT_TRUE(ra.complete);
  EXPECT_TRUE(rb.complete);
  EXPECT_EQ(6, ra.rows);
  EXPECT_EQ(40, ra.stitches);
  EXPECT_EQ(3, rb.rows);
  EXPECT_EQ(7, rb.stitches);
  EXPECT_TRUE(ra.errors.empty() && rb.errors.empty());
}

TEST_F(DownloadSessionTest, RefusalsComeBackWithTheirMessages) {
  const std::string one = writeFile("one.pbm", {'P', '1', '\n', '3', ' ', '1', '\n', '0', '0', '0', '\n'});
  std::string wideText = "P1\n384 1\n";
  for (int i = 0; i < 384; ++i) wideText += i % 2 ? '1' : '0';
  const std::string wide = writeFile("wide.pbm", std::vector<uint8_t>(wideText.begin(), wideText.end()));
  std::string fitText = "P1\n383 1\n";
  for (int i = 0; i < 383; ++i) fitText += i % 2 ? '1' : '0';
  const std::string fits = writeFile("fits.pbm", std::vector<uint8_t>(fitText.begin(), fitText.end()));
  const std::string folder = dir_ + "/folder.pat";
  ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
  struct Case {
    std::string pattern, technique, caption, message;
  } cases[] = {
      {one, "", "Pattern Download", "Method 1 not supported by E8000 console"},
      {wide, "", "Pattern Download", "Pattern has more than 383 stitches"},
      {fits, "1", "Technique warning", "Technique 1 cannot be knitted with a pattern drawing."},
      {fits, "15", "Technique warning", "Technique 15 does not exist."},
      {fits, "-3", "Technique warning", "Technique -3 does not exist."},
      {fits, "x3", "Technique warning", "Technique \"x3\" is not a number."},
      {dir_ + "/none.pat", "", "Pattern Download", dir_ + "/none.pat: No such file or directory"},
      {folder, "", "Pattern Download", folder + ": Is a directory"},
      {writeFile("a.xyz", {1, 2, 3}), "", "Pattern Download", dir_ + "/a.xyz: unknown extension \"xyz\""},
      {"", "", "Pattern Download", "No file selected"},
  };
  for (const Case& c : cases) {
    DownloadSession s = session(c.pattern);
    s.request.technique = c.technique;
    const DownloadCheck check = checkPatternDownload(s);
    EXPECT_FALSE(check.ok) << c.message;
    EXPECT_EQ(c.caption, check.caption) << c.message;
    EXPECT_EQ(c.caption == "Technique warning" ? DownloadRefusal::technique : DownloadRefusal::pattern,
              check.refusal)
        << c.message;
    EXPECT_EQ(c.message, check.message);
  }
  DownloadSession s = session(fits);
  s.request.technique = "350";
  s.request.backPattern = fits;
  const DownloadCheck check = checkPatternDownload(s);
  EXPECT_TRUE(check.ok) << check.message;
  EXPECT_TRUE(check.backBed);
  EXPECT_EQ(383, check.stitches);
  s.request.technique = "300";
  EXPECT_TRUE(checkPatternDownload(s).backIgnored);
  s.request.technique = "";  // no technique: no back bed either
  const DownloadCheck without = checkPatternDownload(s);
  EXPECT_TRUE(without.ok && without.backIgnored && !without.backBed && !without.technique);
  EXPECT_TRUE(sim::virtualConsoleReports().empty());
}

TEST_F(DownloadSessionTest, BothBedsGoTheSameWayAndALostLinkIsNamed) {
  sim::SimOptions o = fastConsole();
  o.lineSpeed = 50;
  sim::installVirtualConsole(o);
  const std::vector<uint8_t> front = busyPattern(3, 10), back = busyPattern(2, 7);
  DownloadSession s = session(writeFile("front", front));
  s.request.backPattern = writeFile("back", back);
  for (int bed : {1, 2}) {
    ASSERT_TRUE(startPatternBed(s, bed).started);
    ASSERT_TRUE(waitDownloadEnd(s, 20000));
    EXPECT_TRUE(downloadEnd(s).success) << bed;
  }
  const auto reports = sim::virtualConsoleReports();
  ASSERT_EQ(2u, reports.size());
  EXPECT_EQ(3, reports[0].rows);
  EXPECT_EQ(2, reports[1].rows);

  o.pullCableAfterBytes = 40;
  sim::installVirtualConsole(o);
  ASSERT_TRUE(startPatternBed(s, 1).started);
  ASSERT_TRUE(waitDownloadEnd(s, 20000));
  const DownloadEnd end = downloadEnd(s);
  EXPECT_EQ(kLinkLostCode, end.exitCode);
  EXPECT_EQ("Connection to the console lost: the cable was pulled or the port's device is gone", end.text);
  EXPECT_FALSE(end.success);
  // The next start finds no console behind the port and says so.
  expectFailedStarts();
  const DownloadStart again = startPatternBed(s, 1);
  EXPECT_FALSE(again.started);
  EXPECT_NE(std::string::npos, again.message.find("virtual console is not available")) << again.message;
}

TEST_F(DownloadSessionTest, APortIsTakenOnlyOnceATransferStartedOnIt) {
  // A start on a port that cannot be opened takes no port; the front end keeps its Port1 (the session
  // has no way to write it: a transfer opens its job's port).
  const std::string front = writeFile("front", busyPattern(2, 5));
  const std::string software = writeFile("code.bin", softwareItem(20));
  expectFailedStarts();
  for (const bool isSoftware : {false, true}) {
    SCOPED_TRACE(isSoftware ? "software" : "pattern");
    DownloadSession s = session(front);
    s.request.port = "null";
    const DownloadStart refused = isSoftware ? startSoftwareTransfer(s, software) : startPatternBed(s, 1);
    EXPECT_FALSE(refused.started);
    EXPECT_EQ("/dev/null is not a serial port.", refused.message);
    EXPECT_EQ("", s.startedPort);
  }
  DownloadSession s = session(front);
  s.request.port = "SIM";
  ASSERT_TRUE(startPatternBed(s, 1).started);
  EXPECT_EQ("SIM", s.startedPort);
  ASSERT_TRUE(waitDownloadEnd(s, 20000));
}

TEST_F(DownloadSessionTest, LongPathsAreSentWholeOrRefused) {
  // Two files whose names agree in their first 1100 characters: the one named is the one sent.
  std::string folder = dir_;
  while (folder.size() < 1100) {
    folder += "/" + std::string(200, 'd');
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
  }
  const std::string named = folder + "/pattern-a";
  const std::string other = folder + "/pattern-b";
  const std::vector<uint8_t> small = busyPattern(2, 5), larger = busyPattern(4, 9);
  ASSERT_TRUE(writeFileBytes(named, small.data(), small.size()));
  ASSERT_TRUE(writeFileBytes(other, larger.data(), larger.size()));
  DownloadSession s = session(named);
  ASSERT_TRUE(checkPatternDownload(s).ok);
  ASSERT_TRUE(startPatternBed(s, 1).started);
  ASSERT_TRUE(waitDownloadEnd(s, 20000));
  EXPECT_TRUE(downloadEnd(s).success);
  EXPECT_EQ(2, lastSession().rows);
  EXPECT_EQ(5, lastSession().stitches);
  // Longer than the system takes: refused with its reason, nothing sent.
  DownloadSession tooLong = session(dir_ + "/" + std::string(5000, 'x') + ".pat");
  const DownloadCheck check = checkPatternDownload(tooLong);
  EXPECT_FALSE(check.ok);
  EXPECT_NE(std::string::npos, check.message.find("File name too long")) << check.message;
}

TEST_F(DownloadSessionTest, ATransferThreadsMessagesAreQueuedForTheFrontEnd) {
  sim::SimOptions o = fastConsole();
  o.lineSpeed = 50;
  sim::installVirtualConsole(o);
  // A text pattern whose header has a line the reader discards, with a message.
  const std::string text = "Fernstitch\n$bogus line\n0101\n1010\n";
  const std::string file = writeFile("note.txt", std::vector<uint8_t>(text.begin(), text.end()));
  const uint32_t frontEnd = currentThreadId();
  std::vector<uint32_t> shownOn;
  MessageHook previous = setMessageHook([&](const std::string&, const std::string&, MessageButtons) {
    shownOn.push_back(currentThreadId());
    return kAnswerOk;
  });
  DownloadSession s = session(file);
  takeDownloadMessages(s);
  ASSERT_TRUE(startPatternBed(s, 1).started);
  ASSERT_TRUE(waitDownloadEnd(s, 20000));
  setMessageHook(std::move(previous));
  for (uint32_t thread : shownOn) EXPECT_EQ(frontEnd, thread);
  const std::vector<QueuedMessage> queued = takeDownloadMessages(s);
  ASSERT_EQ(1u, queued.size());
  EXPECT_EQ("Text conversion", queued[0].caption);
  EXPECT_EQ("Discarded $bogus line", queued[0].text);
}

}  // namespace
}  // namespace purlgate::testing
