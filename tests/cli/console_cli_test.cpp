// SPDX-License-Identifier: GPL-3.0-or-later
// The console verbs of purlgate-cli, run as a user runs them, against the virtual console.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "patterns/reader_io.h"
#include "platform/settings.h"
#include "test_support.h"

namespace purlgate {
namespace {

using CliOutcome = test::CommandRun;

// Runs purlgate-cli with args; with inShell the whole line goes to the shell as it stands.
CliOutcome cli(const std::string& args, bool inShell = false) {
  // With inShell, everything runs inside sh -c '...', so &, $! and ; in args act on the command
  // itself. Args must then contain no single quote, or the quoting breaks.
  const std::string cmd = inShell ? "sh -c '" + std::string(PURLGATE_CLI) + " " + args + "' 2>&1"
                                  : std::string(PURLGATE_CLI) + " " + args + " 2>&1";
  return test::runCommand(cmd);
}

const std::string kHeart = std::string(PURLGATE_SOURCE_DIR) + "/examples/heart.txt";

bool has(const CliOutcome& r, const std::string& text) {
  return r.out.find(text) != std::string::npos;
}

// Every run gets a settings folder of its own: send reads and writes the stored settings.
class ConsoleCli : public ::testing::Test {
 protected:
  // Points XDG_CONFIG_HOME at this test's scratch folder, so settings the program reads or stores
  // never touch the user's own.
  void SetUp() override {
    const char* old = getenv("XDG_CONFIG_HOME");
    oldConfig_ = old ? old : "";
    // Kept apart from oldConfig_ so that TearDown can tell a variable that was unset from one that
    // was set to empty, and restore exactly that.
    hadConfig_ = old != nullptr;
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
  }
  void TearDown() override {
    if (hadConfig_)
      setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  // The tests read and write this file directly, so it must be where the program keeps its
  // settings under XDG_CONFIG_HOME.
  std::string settingsFile() const { return config_.path() + "/Hollowpine/Purlgate.conf"; }

  test::ScratchDir config_;
  std::string oldConfig_;
  bool hadConfig_ = false;
};

TEST_F(ConsoleCli, SendShowsWhatTheVirtualConsoleReceived) {
  // --sim-speed 50 runs the virtual console at 50 times the line speed, keeping the test short.
  const CliOutcome r = cli("send " + kHeart + " --simulate --sim-speed 50 --technique 300");
  EXPECT_EQ(0, r.status) << r.out;
  EXPECT_TRUE(has(r, "Press the large ENT key on the console")) << r.out;
  EXPECT_TRUE(has(r, "Pattern sent (15 rows).")) << r.out;
  EXPECT_TRUE(has(r, "Virtual console received 186 bytes: 16 stitches x 15 rows, 2 colours per row\n"))
      << r.out;
  // One row of the received pattern as the virtual console draws it.
  EXPECT_TRUE(has(r, "  ..####..####....\n")) << r.out;
}

TEST_F(ConsoleCli, EncodedFilesAreSentUnchanged) {
  test::ScratchDir dir;
  const CliOutcome encode = cli("encode " + kHeart + " " + dir.file("heart"));
  ASSERT_EQ(0, encode.status) << encode.out;
  std::vector<uint8_t> data;
  ASSERT_TRUE(readWholeFile(dir.file("heart"), data));
  EXPECT_EQ(185u, data.size());  // everything but the colours-per-row byte
  const CliOutcome r = cli("send " + dir.file("heart") + " --simulate --sim-speed 50");
  EXPECT_EQ(0, r.status) << r.out;
  // The console still receives 186 bytes from a 185-byte file, so send supplies the missing
  // colours-per-row byte itself.
  EXPECT_TRUE(has(r, "received 186 bytes: 16 stitches x 15 rows")) << r.out;
}

TEST_F(ConsoleCli, BackBedFollowsForTechniquesThatTakeIt) {
  // Technique 350 is one that takes a back bed, so --back leads to a second transfer.
  const CliOutcome r = cli("send " + kHeart + " --simulate --sim-speed 50 --technique 350 --back " + kHeart);
  EXPECT_EQ(0, r.status) << r.out;
  EXPECT_TRUE(has(r, "Back bed: Press the large ENT key on the console")) << r.out;
  EXPECT_EQ(2u, [&] {
    std::size_t n = 0;
    // The ++at after each hit moves the search past the match just found. Two matches mean the
    // front and back beds each reached the console.
    for (std::size_t at = 0; (at = r.out.find("Virtual console received", at)) != std::string::npos; ++at)
      ++n;
    return n;
  }());
}

TEST_F(ConsoleCli, CtrlCCancelsTheTransfer) {
  // A tenth of the real line speed (the slowest the option takes) keeps the transfer going long enough
  // to interrupt it.
  const CliOutcome r = cli(
      "send " + kHeart + " --simulate --sim-speed 0.1 & pid=$!; sleep 1.6; kill -INT $pid; wait $pid", true);
  // 130 is 128 plus SIGINT's number 2.
  EXPECT_EQ(130, r.status) << r.out;  // never success after a cancel
  EXPECT_TRUE(has(r, "Aborting...")) << r.out;
  EXPECT_TRUE(has(r, "Cancelled")) << r.out;
  EXPECT_FALSE(has(r, "Pattern sent")) << r.out;
  EXPECT_TRUE(has(r, "(incomplete)")) << r.out;
}

TEST_F(ConsoleCli, RefusalsExplainThemselves) {
  struct Case {
    std::string args, text;
  } cases[] = {
      {"send " + kHeart + " --technique 15", "Technique warning: Technique 15 does not exist."},
      {"send " + kHeart + " --port ttyNOSUCH9", "ttyNOSUCH9"},
      {"send " + kHeart + " --technique -3", "Technique warning: Technique -3 does not exist."},
      {"send " + kHeart + " --technique=-3", "Technique warning: Technique -3 does not exist."},
      {"send /nonexistent/a.txt --simulate", "/nonexistent/a.txt: No such file or directory"},
      {"send /tmp --simulate", "/tmp: Is a directory"},
      {"send-software /nonexistent/code.bin --simulate", "/nonexistent/code.bin: No such file or directory"},
      {"split-rom " + kHeart, "524288"},
  };
  for (const Case& c : cases) {
    const CliOutcome r = cli(c.args);
    EXPECT_EQ(1, r.status) << c.args << "\n" << r.out;
    EXPECT_TRUE(has(r, c.text)) << c.args << "\n" << r.out;
  }
}

TEST_F(ConsoleCli, SoftwareAndRomSplit) {
  test::ScratchDir dir;
  // A 512 KiB image of the right size. Its contents do not matter for the split.
  std::vector<uint8_t> rom(512 * 1024, 7);
  ASSERT_TRUE(writeWholeFile(dir.file("e8.rom"), rom.data(), rom.size()));
  const CliOutcome split = cli("split-rom " + dir.file("e8.rom"));
  ASSERT_EQ(0, split.status) << split.out;
  // Both output names come from the input's stem "e8" and are placed beside it, one path per line.
  EXPECT_EQ(dir.file("e8-tecpat.e8v") + "\n" + dir.file("e8-code.bin") + "\n", split.out);

  // A header line ended by CR LF, then exactly 20 data bytes. The report repeats the header and
  // counts 20 of 20 bytes sent.
  const std::string item = "R:SCxFr 20    \r\n01234567890123456789";
  ASSERT_TRUE(
      writeWholeFile(dir.file("small.bin"), reinterpret_cast<const uint8_t*>(item.data()), item.size()));
  const CliOutcome r = cli("send-software " + dir.file("small.bin") + " --simulate --sim-speed 50");
  EXPECT_EQ(0, r.status) << r.out;
  EXPECT_TRUE(has(r, "R:SCxFr 20    : 20 of 20 bytes, 0 pauses")) << r.out;
}

TEST_F(ConsoleCli, UsageErrorsExitTwoAndNameTheirCause) {
  struct Case {
    std::string args, text;
    int status;
  } cases[] = {
      {"frob", "unknown verb \"frob\"", 2},
      {"send " + kHeart + " --frob", "--frob", 2},
      {"send " + kHeart + " --technique abc", "--technique", 2},
      {"", "A subcommand is required", 2},
      {"--version", "purlgate-cli " + std::string(PURLGATE_VERSION_TEXT) + "\n", 0},
  };
  for (const Case& c : cases) {
    const CliOutcome r = cli(c.args);
    EXPECT_EQ(c.status, r.status) << c.args << "\n" << r.out;
    EXPECT_TRUE(has(r, c.text)) << c.args << "\n" << r.out;
  }
}

// Every numeric option of every verb refuses what is not a plain number as a usage error naming it:
// without the check "nan" passed every range and reached the work (a chart "too small for cells of nan
// mm", a transfer at NaN times 9600 baud).
TEST_F(ConsoleCli, BadNumbersAreUsageErrorsThatNameTheOption) {
  test::ScratchDir dir;
  const std::string pdf = dir.file("c.pdf"), png = dir.file("p.png"), bmp = dir.file("k.bmp");
  struct Option {
    std::string before, name, after;
  } options[] = {
      {"chart " + kHeart + " " + pdf, "--cell-mm", ""},
      {"chart " + kHeart + " " + pdf, "--technique", ""},
      {"send " + kHeart + " --simulate", "--technique", ""},
      {"send " + kHeart + " --simulate", "--sim-speed", ""},
      {"send-software " + kHeart + " --simulate", "--sim-speed", ""},
      {"prepare " + kHeart + " " + png, "--width", ""},
      {"prepare " + kHeart + " " + png, "--colours", ""},
      {"prepare " + kHeart + " " + png, "--rotate", ""},
      {"prepare " + kHeart + " " + png, "--gauge", ""},
      {"prepare " + kHeart + " " + png, "--crop", ""},
      {"prepare " + kHeart + " " + png, "--repeat", ""},
      {"ksl " + std::string(PURLGATE_SOURCE_DIR) + "/examples/garden.ksl", "--extract", bmp},
  };
  for (const Option& o : options) {
    // These include forms a lenient number parser such as strtod accepts: nan, inf, hex 0x4, a
    // number followed by text, and a decimal comma. Each must be rejected.
    for (const char* bad : {"nan", "-NaN", "inf", "-infinity", "4mm", "0x4", "4,5"}) {
      // The option value is quoted. o.after follows it for verbs that need a further argument,
      // such as the output file of --extract.
      const std::string args = o.before + " " + o.name + " '" + bad + "' " + o.after;
      const CliOutcome r = cli(args);
      EXPECT_EQ(2, r.status) << args << "\n" << r.out;
      EXPECT_TRUE(has(r, o.name)) << args << "\n" << r.out;
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  // Usage errors must stop before the settings are written, not only before the work.
  EXPECT_FALSE(std::filesystem::exists(settingsFile())) << "nothing ran, so nothing was stored";
}

TEST_F(ConsoleCli, TechniquesListsTheCatalogue) {
  const CliOutcome r = cli("techniques");
  EXPECT_EQ(0, r.status);
  for (const char* line :
       {"\n300\tyes\tno\tSingle bed tuck-stitch\n", "\n350\tyes\tyes\tDouble bed tuck-stitch\n",
        "\n545\tyes\tyes\t\n", "\n22\tno\tno\tTransition rows\n"})
    EXPECT_TRUE(has(r, line)) << line;
  // Technique 15 does not exist and must not be listed.
  EXPECT_FALSE(has(r, "\n15\t"));
  // Position 0 means the catalogue begins with technique 1, with no header line before it.
  EXPECT_EQ(0u, r.out.find("1\tno\tno\tTabular cast on 1:1 rib\n"));

  // The same list as JSON, one entry per line of the text form.
  const CliOutcome j = cli("techniques --json");
  EXPECT_EQ(0, j.status);
  // Parsing without exceptions turns bad output into a discarded value, which fails is_array
  // cleanly instead of throwing.
  const auto list = nlohmann::json::parse(j.out, nullptr, false);
  ASSERT_TRUE(list.is_array()) << j.out;
  // One JSON entry for each line of the text listing.
  EXPECT_EQ(static_cast<std::size_t>(std::count(r.out.begin(), r.out.end(), '\n')), list.size());
  const nlohmann::json first = {
      {"number", 1}, {"drawing", false}, {"backBed", false}, {"name", "Tabular cast on 1:1 rib"}};
  EXPECT_EQ(first, list.front());
  bool saw545 = false;
  for (const auto& t : list) {
    if (t["number"] != 545) continue;
    saw545 = true;
    // An unnamed technique has a JSON name of null, where the text form shows an empty field.
    EXPECT_EQ((nlohmann::json{{"number", 545}, {"drawing", true}, {"backBed", true}, {"name", nullptr}}), t);
  }
  EXPECT_TRUE(saw545);
}

TEST_F(ConsoleCli, StoredSettingsAreTheDefaultsAndTheChoicesAreStored) {
  // Stored by the desktop program, with a value the INI form must quote.
  ASSERT_TRUE(writeSettingsFile(
      settingsFile(),
      {{"PatternFile", kHeart}, {"Technique", std::string("15")}, {"Port1", std::string("tty;NOSUCH")}}));
  // With no arguments, send takes the pattern and technique from the stored settings, and the bad
  // technique 15 is refused first.
  CliOutcome r = cli("send");
  EXPECT_EQ(1, r.status);
  EXPECT_TRUE(has(r, "Technique 15 does not exist.")) << r.out;
  ASSERT_TRUE(writeSettingsFile(settingsFile(), {{"Technique", std::string("300")}}));
  r = cli("send");
  EXPECT_EQ(1, r.status);
  // This error needs Port1 still to be stored after writing only Technique above.
  EXPECT_TRUE(has(r, "Serial port tty;NOSUCH not found")) << r.out;

  // A successful run must store the technique, the pattern and the back pattern it used.
  r = cli("send " + kHeart + " --simulate --sim-speed 50 --technique 350 --back " + kHeart);
  EXPECT_EQ(0, r.status) << r.out;
  const SettingsMap stored = readSettingsFile(settingsFile());
  EXPECT_EQ("350", stored.at("Technique"));
  EXPECT_EQ(kHeart, stored.at("PatternFile"));
  EXPECT_EQ(kHeart, stored.at("BackPatternFile"));
  EXPECT_EQ("tty;NOSUCH", stored.at("Port1"));  // the virtual console is no port to remember
}

// Settings that cannot be stored are said on standard error; the download's own exit status stays.
TEST_F(ConsoleCli, SettingsThatCannotBeStoredAreSaidAndTheWorkStillCounts) {
  const std::string folder = config_.path() + "/Hollowpine";
  std::filesystem::create_directories(folder);
  struct Case {
    std::string name, prefix, reason;
    // Builds the obstacle in place of the settings file before the run.
    std::function<void()> make;
  } cases[] = {
      {"a FIFO", "", "not a regular file", [&] { ASSERT_EQ(0, mkfifo(settingsFile().c_str(), 0600)); }},
      {"a device", "", "not a regular file",
       [&] { std::filesystem::create_symlink("/dev/null", settingsFile()); }},
      {"a file size limit", "trap \"\" XFSZ; ulimit -f 0; ", "File too large", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's obstacle, which the program must not have replaced.
    std::filesystem::remove(settingsFile());
    c.make();
    const CliOutcome r = test::runCommand("sh -c '" + c.prefix + PURLGATE_CLI + " send " + kHeart +
                                          " --simulate --sim-speed 50 --technique 300' 2>&1");
    // Exit 0 shows that failing to store the settings does not change the transfer's result.
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_TRUE(has(r, "Virtual console received")) << r.out;
    EXPECT_TRUE(has(r, "Purlgate.conf: the settings were not stored: " + c.reason)) << r.out;
  }
  std::filesystem::remove(settingsFile());
}

TEST_F(ConsoleCli, OnlyAPortThatATransferStartedOnIsStored) {
  ASSERT_TRUE(writeSettingsFile(settingsFile(), {{"Port1", std::string("ttyUSB3")}}));
  // The name null resolves to /dev/null, which exists but is not a serial port, so the transfer
  // never starts.
  CliOutcome r = cli("send " + kHeart + " --technique 300 --port null");
  EXPECT_EQ(1, r.status);
  EXPECT_TRUE(has(r, "/dev/null is not a serial port.")) << r.out;
  // The port is not stored because no transfer started on it, yet the technique it checked is
  // stored.
  EXPECT_EQ("ttyUSB3", readSettingsFile(settingsFile()).at("Port1"));
  EXPECT_EQ("300", readSettingsFile(settingsFile()).at("Technique")) << "what was checked is still stored";

  // SIM is the virtual console's name, as --simulate; it is not remembered as the port.
  r = cli("send " + kHeart + " --port SIM --sim-speed 50");
  EXPECT_EQ(0, r.status) << r.out;
  EXPECT_TRUE(has(r, "Virtual console received 186 bytes")) << r.out;
  EXPECT_EQ("ttyUSB3", readSettingsFile(settingsFile()).at("Port1"));

  // The desktop program's trial mode stores SIM; a download then asks for the cable's port.
  ASSERT_TRUE(writeSettingsFile(settingsFile(), {{"Port1", std::string("SIM")}}));
  // Both download verbs must refuse a stored SIM rather than falling back to the virtual console.
  for (const std::string& args : {"send " + kHeart, "send-software " + kHeart}) {
    r = cli(args);
    EXPECT_EQ(1, r.status) << args;
    EXPECT_TRUE(has(r, "The stored port is SIM, the virtual console: give the cable's port with --port"))
        << r.out;
    EXPECT_FALSE(has(r, "Virtual console received")) << r.out;
  }
}

}  // namespace
}  // namespace purlgate
