// The console verbs of purlgate-cli, run as a user runs them, against the virtual console.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "patterns/reader_io.h"
#include "test_support.h"

namespace purlgate {
namespace {

struct CliOutcome {
  int status = -1;
  std::string out;  // standard output and standard error together
};

// Runs purlgate-cli with args; with inShell the whole line goes to the shell as it stands.
CliOutcome cli(const std::string& args, bool inShell = false) {
  CliOutcome r;
  const std::string cmd = inShell ? "sh -c '" + std::string(PURLGATE_CLI) + " " + args + "' 2>&1"
                                  : std::string(PURLGATE_CLI) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

const std::string kHeart = std::string(PURLGATE_SOURCE_DIR) + "/examples/heart.txt";

bool has(const CliOutcome& r, const std::string& text) {
  return r.out.find(text) != std::string::npos;
}

TEST(ConsoleCli, SendShowsWhatTheVirtualConsoleReceived) {
  const CliOutcome r = cli("send " + kHeart + " --simulate --sim-speed 50 --technique 300");
  EXPECT_EQ(0, r.status) << r.out;
  EXPECT_TRUE(has(r, "Press the large ENT key on the console")) << r.out;
  EXPECT_TRUE(has(r, "Pattern sent (15 rows).")) << r.out;
  EXPECT_TRUE(has(r, "Virtual console received 186 bytes: 16 stitches x 15 rows, 2 colours per row\n"))
      << r.out;
  EXPECT_TRUE(has(r, "  ..####..####....\n")) << r.out;
}

TEST(ConsoleCli, EncodedFilesAreSentUnchanged) {
  test::ScratchDir dir;
  const CliOutcome encode = cli("encode " + kHeart + " " + dir.file("heart"));
  ASSERT_EQ(0, encode.status) << encode.out;
  std::vector<uint8_t> data;
  ASSERT_TRUE(readWholeFile(dir.file("heart"), data));
  EXPECT_EQ(185u, data.size());  // everything but the colours-per-row byte
  const CliOutcome r = cli("send " + dir.file("heart") + " --simulate --sim-speed 50");
  EXPECT_EQ(0, r.status) << r.out;
  EXPECT_TRUE(has(r, "received 186 bytes: 16 stitches x 15 rows")) << r.out;
}

TEST(ConsoleCli, BackBedFollowsForTechniquesThatTakeIt) {
  const CliOutcome r = cli("send " + kHeart + " --simulate --sim-speed 50 --technique 350 --back " + kHeart);
  EXPECT_EQ(0, r.status) << r.out;
  EXPECT_TRUE(has(r, "Back bed: Press the large ENT key on the console")) << r.out;
  EXPECT_EQ(2u, [&] {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = r.out.find("Virtual console received", at)) != std::string::npos; ++at)
      ++n;
    return n;
  }());
}

TEST(ConsoleCli, CtrlCCancelsTheTransfer) {
  // A tenth of the real line speed keeps the transfer going long enough to interrupt it.
  const CliOutcome r = cli(
      "send " + kHeart + " --simulate --sim-speed 0.1 & pid=$!; sleep 1.6; kill -INT $pid; wait $pid", true);
  EXPECT_EQ(1, r.status) << r.out;
  EXPECT_TRUE(has(r, "Aborting...")) << r.out;
  EXPECT_TRUE(has(r, "Cancelled")) << r.out;
  EXPECT_TRUE(has(r, "(incomplete)")) << r.out;
}

TEST(ConsoleCli, RefusalsExplainThemselves) {
  struct Case {
    std::string args, text;
  } cases[] = {
      {"send " + kHeart + " --technique 15", "Technique warning: Technique 15 does not exist."},
      {"send " + kHeart + " --port ttyNOSUCH9", "ttyNOSUCH9"},
      {"send /nonexistent/a.txt --simulate", "/nonexistent/a.txt"},
      {"send-software /nonexistent/code.bin --simulate", "Read error"},
      {"split-rom " + kHeart, "524288"},
  };
  for (const Case& c : cases) {
    const CliOutcome r = cli(c.args);
    EXPECT_EQ(1, r.status) << c.args << "\n" << r.out;
    EXPECT_TRUE(has(r, c.text)) << c.args << "\n" << r.out;
  }
}

TEST(ConsoleCli, SoftwareAndRomSplit) {
  test::ScratchDir dir;
  std::vector<uint8_t> rom(512 * 1024, 7);
  ASSERT_TRUE(writeWholeFile(dir.file("e8.rom"), rom.data(), rom.size()));
  const CliOutcome split = cli("split-rom " + dir.file("e8.rom"));
  ASSERT_EQ(0, split.status) << split.out;
  EXPECT_EQ(dir.file("e8-tecpat.e8v") + "\n" + dir.file("e8-code.bin") + "\n", split.out);

  const std::string item = "R:SCxFr 20    \r\n01234567890123456789";
  ASSERT_TRUE(
      writeWholeFile(dir.file("small.bin"), reinterpret_cast<const uint8_t*>(item.data()), item.size()));
  const CliOutcome r = cli("send-software " + dir.file("small.bin") + " --simulate --sim-speed 50");
  EXPECT_EQ(0, r.status) << r.out;
  EXPECT_TRUE(has(r, "R:SCxFr 20    : 20 of 20 bytes, 0 pauses")) << r.out;
}

}  // namespace
}  // namespace purlgate
