// SPDX-License-Identifier: GPL-3.0-or-later
// The console software transfer thread and SplitRom.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "console/com_link.h"
#include "console/transfer.h"
#include "patterns/reader_io.h"
#include "platform/debug_log.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/printable.h"
#include "platform/serial_port.h"

namespace purlgate {

namespace {

constexpr char kPressEnt[] = "Press the large ENT key on the console";
// Each item is a 16-byte header followed by D data bytes. The header's first 14 bytes are shown as
// the item name, and D is read from byte 8.
constexpr std::size_t kItemHeader = 16;
// Data go out in 16-byte blocks; the last one is shorter when D is not a multiple of 16.
constexpr std::size_t kBlock = 16;
// After each such stretch, unless it ends the item, the thread waits for CTS to drop and come
// back, then for XON, before going on.
constexpr int kBlocksPerStretch = 64;  // 1024 bytes
// So findItems refuses any item over 65535 blocks, that is over 1048560 bytes.
constexpr int kMaxBlocks = 65535;      // the block count is a 16-bit number

struct Item {
  std::size_t offset;  // of its header
  std::size_t size;    // D
};

// D: the digits from byte 8 on, leading blanks skipped.
std::size_t itemSize(const uint8_t* header) {
  // Only digits count, and the parse stops at the first other byte or at byte 16. The header
  // "R:SCxFr 131072\r\n" has digits at bytes 8 to 13 and gives 131072, where the \r stops it. A
  // header with no digits gives D = 0.
  std::size_t i = 8, d = 0;
  while (i < kItemHeader && header[i] == ' ') ++i;
  for (; i < kItemHeader && std::isdigit(header[i]); ++i) d = d * 10 + (header[i] - '0');
  return d;
}

// Splits the file into items; false when an item reaches past the end or holds too many blocks.
bool findItems(const std::vector<uint8_t>& file, std::vector<Item>& items) {
  // Items lie back to back: each next header follows the previous item's D data bytes. Fewer
  // leftover bytes than a header fail the whole file.
  for (std::size_t pos = 0; pos < file.size();) {
    if (file.size() - pos < kItemHeader) return false;
    const std::size_t d = itemSize(file.data() + pos);
    // D is compared with the bytes left after the header, subtracting from the size rather than
    // adding to pos.
    if (d > file.size() - pos - kItemHeader || (d + kBlock - 1) / kBlock > kMaxBlocks) return false;
    items.push_back({pos, d});
    pos += kItemHeader + d;
  }
  return true;
}

void sleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Reads the modem status directly rather than waiting on the CTS event.
bool ctsOn(ComLink& link) {
  return modemStatusQuery(link, kMsCtsOn) != 0;
}

// Checks up to dropChecks times, dropCheckMs apart, for CTS to go off; a cancel or a lost port ends it.
LinkWait ctsDrops(TransferState& st, ComLink& link) {
  const LinkTimings& t = linkTimings();
  // Each check reads CTS itself and looks for a cancel, so a cancel is seen within one
  // dropCheckMs. A drop read while the port is lost counts as lost.
  for (int i = 0; i < t.dropChecks; ++i) {
    if (takeCancelRequest(st)) return LinkWait::cancelled;
    if (!ctsOn(link)) return link.lost ? LinkWait::lost : LinkWait::ok;
    sleepMs(t.dropCheckMs);
  }
  // After the last sleep one more reading decides, so even dropChecks = 0 reads CTS once.
  if (takeCancelRequest(st)) return LinkWait::cancelled;
  if (link.lost) return LinkWait::lost;
  return ctsOn(link) ? LinkWait::timedOut : LinkWait::ok;
}

// Sends one item in order. It waits for CTS and a first XON, writes the 16-byte header and pauses,
// and requires CTS still on. It then writes the blocks, pausing after every 64 for the console's
// drop and rise of CTS, and last waits for CTS to drop. Returns 0 when the item went out,
// otherwise an exit number.
int sendItem(TransferState& st, ComLink& link, const std::vector<uint8_t>& file, const Item& item, int k) {
  const LinkTimings& t = linkTimings();
  const int xonSteps = std::max(1, t.xonMs / t.ctsStepMs);
  const uint8_t* header = file.data() + item.offset;
  const uint8_t* data = header + kItemHeader;
  // Block count rounds up: D = 40 gives 3 blocks; D = 0 gives none, so only the header goes out.
  const int blocks = static_cast<int>((item.size + kBlock - 1) / kBlock);

  log("Processing item %d, size %d\n", k, static_cast<int>(item.size));
  char name[15];
  std::memcpy(name, header, 14);
  name[14] = 0;
  st.setItem(name);
  st.setRange(blocks, static_cast<int>(kBlock));
  // Only the first item shows the ENT prompt and logs it.
  if (k == 1) {
    st.setStatus(kPressEnt);
    log("User must: Press the large ENT button on the console\n");
  }

  if (!ctsOn(link)) {
    if (int code = waitCode(waitLinkEvent(link, st, &link.cts, t.ctsStepMs, -1, true),
                            exitNumber(TransferExit::cancelled), "Aborted (1)\n", 0, ""))
      return code;
  }
  st.setStatus("");
  log("CTS now asserted\n");
  eventReset(&link.cts);
  st.setPhase(kPhaseSending);
  // The first XON may not come; only a cancel or a lost port ends the wait.
  const LinkWait firstXon = waitLinkEvent(link, st, &link.xon, t.firstXonMs, 1, true);
  if (firstXon == LinkWait::ok) log("XON event set\n");
  if (int code = waitCode(firstXon, exitNumber(TransferExit::cancelled), "Aborted (1)\n", 0, "")) return code;

  log("Writing header\n");
  writeToConsole(link, st, header, kItemHeader);
  // After headerSettleMs, CTS off ends the item with noCts, and the status points the knitter to
  // the console display.
  sleepMs(t.headerSettleMs);
  if (link.lost) return waitCode(LinkWait::lost, 0, "", 0, "");
  if (!ctsOn(link)) {
    st.setStatus("CTS dropped; check console display");
    log("CTS dropped after header\n");
    return exitNumber(TransferExit::noCts);
  }

  for (int b = 1; b <= blocks; ++b) {
    st.setRow(b);
    // The last block takes what is left: D = 40 and b = 3 give 40 - 32 = 8 bytes.
    const std::size_t length = b < blocks ? kBlock : item.size - kBlock * (blocks - 1);
    // CTS off before a block: wait for it without limit, then for XON within xonSteps.
    if (!ctsOn(link)) {
      if (int code = waitCode(waitLinkEvent(link, st, &link.cts, t.ctsStepMs, -1, true),
                              exitNumber(TransferExit::cancelled2), "Aborted (2)\n", 0, ""))
        return code;
      if (int code = waitCode(waitLinkEvent(link, st, &link.xon, t.ctsStepMs, xonSteps, true),
                              exitNumber(TransferExit::cancelled2), "Aborted (2)\n",
                              exitNumber(TransferExit::timeout1), "TIMEOUT #1\n"))
        return code;
      log("XON event set\n");
    }
    log("Writing block #%d, length %d\n", b, static_cast<int>(length));
    // A console that keeps up never makes the thread wait: look for a cancel before every block.
    if (takeCancelRequest(st)) {
      log("Aborted (3)\n");
      return exitNumber(TransferExit::cancelled3);
    }
    // Checked again after the cancel check, this time bounded to ctsSteps and ending in noCts.
    if (!ctsOn(link)) {
      if (int code = waitCode(waitLinkEvent(link, st, &link.cts, t.ctsStepMs, t.ctsSteps, true),
                              exitNumber(TransferExit::cancelled3), "Aborted (3)\n",
                              exitNumber(TransferExit::noCts), "No CTS #2\n"))
        return code;
    }
    log("Writing block #%d, byte %d for %d\n", b, 0, static_cast<int>(length));
    writeToConsole(link, st, data + kBlock * (b - 1), length);

    // Pauses at b = 64, 128 and so on. When b is the last block the pause is skipped and left to
    // the after-item drop wait: with blocks = 128 only b = 64 pauses here.
    if (b % kBlocksPerStretch == 0 && b != blocks) {
      log("Procesing after 1024 bytes\n");
      if (int code = waitCode(ctsDrops(st, link), exitNumber(TransferExit::cancelled4), "Aborted (4)\n",
                              exitNumber(TransferExit::noCts), "Timeout on CTS drop\n"))
        return code;
      log("CTS dropped\n");
      if (!ctsOn(link)) {
        if (int code = waitCode(waitLinkEvent(link, st, &link.cts, t.ctsStepMs, t.ctsSteps, true),
                                exitNumber(TransferExit::cancelled4), "Aborted (4)\n",
                                exitNumber(TransferExit::noCts), "No CTS #3\n"))
          return code;
      }
      log("CTS aserted\n");
      if (int code = waitCode(waitLinkEvent(link, st, &link.xon, t.ctsStepMs, xonSteps, true),
                              exitNumber(TransferExit::cancelled4), "Aborted (4)\n",
                              exitNumber(TransferExit::timeout3), "TIMEOUT #3\n"))
        return code;
      log("XON event set\n");
    }
  }
  // Every item, the last one included, must see CTS drop before the next item's CTS wait.
  if (int code = waitCode(ctsDrops(st, link), exitNumber(TransferExit::cancelled4), "Aborted (4)\n",
                          exitNumber(TransferExit::noCts), "Timeout on CTS drop after item\n"))
    return code;
  log("CTS dropped after item\n");
  return 0;
}

// Reads and splits the whole file and totals the progress. It sends the items in file order,
// stopping at the first nonzero code, then waits for the final CTS drop.
int runSoftware(const TransferJob& job, TransferState& st, ComLink& link) {
  const std::string& path = job.file;
  if (path.size() < 2) {
    log("no file selected\n");
    return exitNumber(TransferExit::noFile);
  }
  Result<std::vector<uint8_t>> read = readFileBytes(path);
  const int error = read ? 0 : read.error().sysErrno;
  const std::vector<uint8_t> file = read ? std::move(*read) : std::vector<uint8_t>();
  if (!read || file.empty()) {
    log("read failure %d reading %s\n", error, printableName(path).c_str());
    return exitNumber(TransferExit::readError);
  }
  // Every item is checked before anything goes out, so that a damaged file sends nothing.
  std::vector<Item> items;
  if (!findItems(file, items)) {
    log("file format problem\n");
    return exitNumber(TransferExit::formatError);
  }
  long long bytes = 0;
  int writes = 0;
  for (const Item& item : items) {
    bytes += static_cast<long long>(kItemHeader + item.size);
    // One header write plus one write per block: D = 40 adds 56 bytes and 4 writes.
    writes += 1 + static_cast<int>((item.size + kBlock - 1) / kBlock);
  }
  st.bytesTotal = bytes;
  st.writesTotal = writes;
  st.setPhase(kPhaseWaiting);
  for (std::size_t k = 0; k < items.size(); ++k) {
    const int code = sendItem(st, link, file, items[k], static_cast<int>(k + 1));
    if (code) return code;
  }
  st.setPhase(kPhaseEnding);
  return waitCode(waitCtsGone(link, st), exitNumber(TransferExit::cancelled4), "Aborted (end)\n",
                  exitNumber(TransferExit::noCts), "Timeout on CTS drop at the end\n");
}

// The text before the file name's last "." (the whole path when the name has none).
std::string stem(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  // Only '/' marks a folder: "a.b/rom" gives the whole path, "a/rom.bin" gives "a/rom".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

}  // namespace

// Ends as the pattern thread does: clears link.run to stop the com thread, records the exit and
// flushes the log.
int softwareTransferThread(const TransferJob& job, TransferState& st, ComLink& link) {
  const int code = runSoftware(job, st, link);
  link.run = false;
  st.finish(static_cast<TransferExit>(code));
  flushLog();
  return code;
}

// Writes two files beside the ROM image. <stem>-tecpat.e8v holds its first 192 KiB.
// <stem>-code.bin holds a 16-byte item header and then 128 KiB from offset 0x60000, which
// findItems reads as one item of 131072 bytes. Returns 1, or -1 for an empty path, a file under
// 0x80000 bytes, a name with no extension or a failed write.
int splitRomFile(const std::string& path) {
  constexpr std::size_t kTecPatSize = 192 * 1024;
  constexpr std::size_t kCodeOffset = 0x60000;
  constexpr std::size_t kCodeSize = 128 * 1024;
  if (path.empty()) return -1;
  const Result<std::vector<uint8_t>> read = readFileBytes(path);
  if (!read || read->size() < kCodeOffset + kCodeSize) return -1;
  const std::vector<uint8_t>& rom = *read;
  const std::string base = stem(path);
  if (base == path) return -1;
  if (!writeFileBytes(base + "-tecpat.e8v", rom.data(), kTecPatSize)) return -1;
  std::vector<uint8_t> code(kItemHeader + kCodeSize);
  std::memcpy(code.data(), "R:SCxFr 131072\r\n", kItemHeader);
  std::memcpy(code.data() + kItemHeader, rom.data() + kCodeOffset, kCodeSize);
  if (!writeFileBytes(base + "-code.bin", code.data(), code.size())) return -1;
  return 1;
}

}  // namespace purlgate
