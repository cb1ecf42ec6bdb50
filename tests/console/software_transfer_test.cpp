// SPDX-License-Identifier: GPL-3.0-or-later
// Console software downloads and SplitRom end to end against the virtual console.
#include <cstring>
#include <string>
#include <vector>

#include "link_fixture.h"

namespace purlgate::testing {
namespace {

// Builds one item as a 16-byte header: the command padded or cut to 8 characters, the size
// left-aligned in 6, then CR LF. The size bytes of seed + 7i, wrapping at 256, follow.
// item("R:SCxEn ", 0) gives the header alone; the 17th byte of header only takes the closing NUL.
std::vector<uint8_t> item(const char* command, std::size_t size, uint8_t seed = 1) {
  char header[17];
  std::snprintf(header, sizeof header, "%-8.8s%-6zu\r\n", command, size);
  std::vector<uint8_t> out(header, header + 16);
  for (std::size_t i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(seed + i * 7));
  return out;
}

// Reinstalls the virtual console on the software protocol after the base set-up put up the default
// one. softwareConsole gives the same options to a test that adds a fault before installing.
class SoftwareTransfer : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    sim::SimOptions o = fastConsole();
    o.protocol = sim::SimProtocol::software;
    sim::installVirtualConsole(o);
  }
  sim::SimOptions softwareConsole() {
    sim::SimOptions o = fastConsole();
    o.protocol = sim::SimProtocol::software;
    return o;
  }
};

TEST_F(SoftwareTransfer, ItemsGoOutInBlocksOf16) {
  std::vector<uint8_t> file = item("R:SCxFr ", 20);
  const std::vector<uint8_t> empty = item("R:SCxEn ", 0);
  file.insert(file.end(), empty.begin(), empty.end());
  ASSERT_EQ(1, sendSoftware(writeFile("two.bin", file)).result);
  EXPECT_EQ(0, exitCode());
  const sim::SimReport r = lastSession();
  EXPECT_EQ(file, r.received);
  // 20 bytes: the header, a block of 16 and one of 4, no pause; size 0: the header alone.
  EXPECT_EQ((std::vector<std::size_t>{16, 16, 4, 16}), r.blocks);
  // The console splits the stream back into items. The 20 data bytes of the first follow its
  // 16-byte header; the second has none.
  ASSERT_EQ(2u, r.items.size());
  EXPECT_TRUE(r.items[0].stretchDrops.empty());
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 16, file.begin() + 36), r.items[0].data);
  EXPECT_TRUE(r.items[1].data.empty());
  EXPECT_TRUE(r.complete);
  EXPECT_TRUE(logged("Processing item 2, size 0\n"));
  EXPECT_TRUE(logged("CTS dropped after item\n"));
  // The state keeps the header of the last item, without its CR LF.
  EXPECT_EQ("R:SCxEn 0     ", xfer_.state.item());
}

TEST_F(SoftwareTransfer, SplitRomMakesASendableCodeFile) {
  std::vector<uint8_t> rom(512 * 1024);
  // i / 1024 + i ties each byte to both its place and its kilobyte, so a copy taken from another
  // offset does not compare equal.
  for (std::size_t i = 0; i < rom.size(); ++i) rom[i] = static_cast<uint8_t>(i / 1024 + i);
  ASSERT_EQ(1, splitRomFile(writeFile("e8.bin", rom)));
  std::vector<uint8_t> tecpat, code;
  ASSERT_TRUE(readWholeFile(dir_ + "/e8-tecpat.e8v", tecpat));
  ASSERT_TRUE(readWholeFile(dir_ + "/e8-code.bin", code));
  // 196608 bytes are the ROM's first 0x30000. The code file is a 16-byte header plus the 131072
  // bytes from 0x60000 to the end, 131088 in all.
  EXPECT_EQ(196608u, tecpat.size());
  EXPECT_EQ(131088u, code.size());
  EXPECT_TRUE(std::equal(tecpat.begin(), tecpat.end(), rom.begin()));
  EXPECT_EQ(0, std::memcmp(code.data(), "R:SCxFr 131072\r\n", 16));
  EXPECT_TRUE(std::equal(code.begin() + 16, code.end(), rom.begin() + 0x60000));

  ASSERT_EQ(1, sendSoftware(dir_ + "/e8-code.bin").result);
  EXPECT_EQ(0, exitCode());
  const sim::SimReport r = lastSession();
  ASSERT_EQ(1u, r.items.size());
  EXPECT_EQ(std::vector<uint8_t>(code.begin() + 16, code.end()), r.items[0].data);
  // One header block plus 131072 / 16 = 8192 data blocks. The drops come after every 64 data
  // blocks (1024 bytes), from 64 to 8128, but not after block 8192, where the item ends.
  EXPECT_EQ(8193u, r.blocks.size());
  std::vector<int> drops;
  for (int b = 64; b < 8192; b += 64) drops.push_back(b);
  EXPECT_EQ(drops, r.items[0].stretchDrops);
  // Both counters are in 16-byte data blocks.
  EXPECT_EQ(8192, xfer_.state.rows);
  EXPECT_EQ(8192, xfer_.state.row);
}

TEST_F(SoftwareTransfer, SplitRomRefusesWhatIsNotARom) {
  // A 1000-byte file is refused, and so is a ROM-sized file whose name has no extension.
  EXPECT_EQ(-1, splitRomFile(writeFile("short.bin", std::vector<uint8_t>(1000))));
  EXPECT_EQ(-1, splitRomFile(writeFile("noext", std::vector<uint8_t>(512 * 1024))));
}

TEST_F(SoftwareTransfer, EveryFaultEndsWithItsCode) {
  // An item of 2048 bytes: block 1 is the header, data block b is block b + 1; the pause after
  // 1024 bytes follows block 65.
  // A case that runs into a limit shortens the limits; the others keep the console's own, which a busy
  // machine cannot reach.
  struct Case {
    const char* name;
    void (*fault)(sim::SimOptions&);
    int cancel;
    int code;
    const char* log;
  } cases[] = {
      {"CTS never rises, cancel", [](sim::SimOptions& o) { o.ctsNeverRises = true; }, 250, 8,
       "Aborted (1)\n"},
      {"CTS drops after the header", [](sim::SimOptions& o) { o.dropCtsAfterBlock = 1; }, kNoCancel, 1,
       "CTS dropped after header\n"},
      {"CTS gone before a block, cancel", [](sim::SimOptions& o) { o.dropCtsAfterBlock = 5; }, kCancelAtFault,
       9, "Aborted (2)\n"},
      {"CTS back without XON",
       [](sim::SimOptions& o) {
         // CTS drops after block 5 and, with ctsStaysDown off, comes back, but no XON follows, so
         // the program ends in its first timeout with code 2.
         o.dropCtsAfterBlock = 5;
         o.ctsStaysDown = false;
         o.blockProcessMs = 30;
         o.noXonAfterBlock = 5;
         shortLimits();
       },
       kNoCancel, 2, "TIMEOUT #1\n"},
      {"CTS drops inside a block",
       [](sim::SimOptions& o) {
         o.dropCtsAtQueryAfterBlock = 5;
         shortLimits();
       },
       kNoCancel, 1, "No CTS #2\n"},
      {"CTS drops inside a block, cancel", [](sim::SimOptions& o) { o.dropCtsAtQueryAfterBlock = 5; },
       kCancelAtFault, 10, "Aborted (3)\n"},
      {"no drop after 1024 bytes",
       [](sim::SimOptions& o) {
         o.holdCtsAfterBlock = 65;
         shortLimits();
       },
       kNoCancel, 1, "Timeout on CTS drop\n"},
      {"no return after 1024 bytes",
       [](sim::SimOptions& o) {
         o.dropCtsAfterBlock = 65;
         shortLimits();
       },
       kNoCancel, 1, "No CTS #3\n"},
      {"no return after 1024 bytes, cancel", [](sim::SimOptions& o) { o.dropCtsAfterBlock = 65; },
       kCancelAtFault, 13, "Aborted (4)\n"},
      {"no XON after 1024 bytes",
       [](sim::SimOptions& o) {
         o.noXonAfterBlock = 65;
         shortLimits();
       },
       kNoCancel, 12, "TIMEOUT #3\n"},
      {"no drop after the item",
       [](sim::SimOptions& o) {
         o.holdCtsAfterBlock = 129;
         shortLimits();
       },
       kNoCancel, 1, "Timeout on CTS drop after item\n"},
      {"cable pulled", [](sim::SimOptions& o) { o.pullCableAfterBytes = 500; }, kNoCancel, kLinkLostCode,
       "Port lost; the cable was pulled?\n"},
  };
  // One 2048-byte item serves every case: 128 data blocks, so block 129 is the last, whose drop
  // holdCtsAfterBlock = 129 withholds.
  const std::string file = writeFile("code.bin", item("R:SCxFr ", 2048));
  for (const auto& c : cases) {
    // A case before may have called shortLimits on the shared timings, so each case starts again
    // from the long ones.
    useLinkTimings();
    sim::SimOptions o = softwareConsole();
    c.fault(o);
    sim::installVirtualConsole(o);
    ASSERT_EQ(1, sendSoftware(file, c.cancel).result) << c.name;
    EXPECT_EQ(c.code, exitCode()) << c.name;
    EXPECT_TRUE(logged(c.log)) << c.name;
    EXPECT_FALSE(xfer_.state.inProgress) << c.name;
    // The status text is checked for the drop after the header alone.
    if (c.code == 1 && c.log == std::string("CTS dropped after header\n")) {
      EXPECT_EQ("CTS dropped; check console display", xfer_.state.status());
    }
  }
}

TEST_F(SoftwareTransfer, FilesThatCannotBeSentEndAtOnce) {
  expectFailedStarts();
  // The header promises 40 bytes, but cutting the file to 30 leaves 14 after it, so the item runs
  // past the end.
  std::vector<uint8_t> cut = item("R:SCxFr ", 40);
  cut.resize(30);
  struct Case {
    const char* name;
    std::string file;
    int code;
  } cases[] = {
      {"no file", "", 4},
      {"missing file", dir_ + "/none.bin", 5},
      {"empty file", writeFile("empty.bin", {}), 5},
      {"item past the end", writeFile("cut.bin", cut), 7},
  };
  for (const auto& c : cases) {
    const TransferStart s = sendSoftware(c.file);
    EXPECT_EQ(-1, s.result) << c.name;
    EXPECT_EQ(c.code, s.xfrExitCode) << c.name;
  }
  // None of the failed starts sent a byte to the console.
  EXPECT_TRUE(lastSession().received.empty());
}

}  // namespace
}  // namespace purlgate::testing
