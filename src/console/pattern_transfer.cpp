// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern transfer thread: load, adapt, encode and check the pattern, then send it block by block,
// each block after a fresh CTS and XON from the console.
#include <cstring>
#include <string>
#include <vector>

#include "console/com_link.h"
#include "console/pattern_code.h"
#include "console/transfer.h"
#include "patterns/loader.h"
#include "patterns/reader_io.h"
#include "patterns/sti_image.h"
#include "platform/debug_log.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/printable.h"
#include "platform/serial_port.h"

namespace purlgate {

namespace {

constexpr char kPressEnt[] = "Press the large ENT key on the console";

// The encoded pattern and where its rows lie; code 0 when ready to send.
struct Prepared {
  int code = 0;
  std::vector<uint8_t> encoded;
  EncodedLayout layout;
};

// Builds the bytes to send in one of two ways. A file name with no dot is taken as already in the
// console's code and kept as read. Any other name needs a known reader: it is loaded as a
// StiImage, adapted and encoded. Either way the bytes must pass checkEncodedPattern, whose layout
// send relies on. Any failure leaves a nonzero code.
Prepared prepare(const TransferJob& job) {
  Prepared p;
  const std::string& path = job.file;
  // A path shorter than two characters counts as no file selected.
  if (path.size() < 2) {
    log("no file selected\n");
    p.code = exitNumber(TransferExit::noFile);
    return p;
  }
  Result<std::vector<uint8_t>> read = readFileBytes(path);
  const int error = read ? 0 : read.error().sysErrno;
  std::vector<uint8_t> file = read ? std::move(*read) : std::vector<uint8_t>();
  // An empty file is refused like a failed read; its log line then shows errno 0, since error is
  // only taken when the read failed.
  if (!read || file.empty()) {
    log("read failure %d reading %s\n", error, printableName(path).c_str());
    p.code = exitNumber(TransferExit::readError);
    return p;
  }
  // Only the file name decides whether there is an extension: a dot in a folder name does not count.
  const std::string name = fileNameOf(path);
  if (name.find('.') == std::string::npos) {
    p.encoded = std::move(file);
  } else {
    if (!findPatternReader(patternExtension(name))) {
      log("unexpected extension\n");
      p.code = exitNumber(TransferExit::noSuchExtension);
      return p;
    }
    // The loader is given the path, not these bytes, so the raw copy is freed first and only the
    // image is held.
    file.clear();
    file.shrink_to_fit();
    Result<StiImage> loaded = loadPatternFile(path, false);
    // A failed load and a failed adapt share formatError; only a failed load adds the error text
    // to the log.
    if (!loaded || !adaptStitchValues(loaded->data(), loaded->size())) {
      log("file format problem%s%s\n", loaded ? "" : ": ",
          loaded ? "" : printableName(errorText(loaded.error())).c_str());
      p.code = exitNumber(TransferExit::formatError);
      return p;
    }
    // What the reader passed over goes to the front end, as the thread's other messages do.
    for (const ReaderRemark& remark : loaded->remarks()) showMessage(remark.caption, remark.text);
    p.encoded = encodeStiImage(loaded->data(), loaded->size());
  }
  if (!checkEncodedPattern(p.encoded.data(), p.encoded.size(), p.layout)) {
    log("file format problem\n");
    p.code = exitNumber(TransferExit::formatError);
  }
  return p;
}

// Reads a row record's L field, low byte first: 0x2C, 0x01 gives 300. L counts the record bytes
// after the 2-byte field.
int rowLength(const uint8_t* record) {
  return record[0] | record[1] << 8;
}

// Sends the header and then each row, pacing every write on the console's flow control. Before a
// row's length field it waits without limit for CTS, then up to xonSteps polls for XON. Before
// each 64-byte chunk it waits up to ctsSteps polls for CTS and again for XON. Returns 0 or an exit
// number.
int send(TransferState& st, ComLink& link, const Prepared& p) {
  const LinkTimings& t = linkTimings();
  const uint8_t* data = p.encoded.data();
  const int rows = p.layout.rows;
  // What will go out: the header, then per row its length field and its chunks, each a write of its own.
  long long bytes = 7;
  int writes = 1;
  for (int r = 0; r < rows; ++r) {
    const int length = rowLength(data + p.layout.rowOffsets[static_cast<std::size_t>(r)]);
    bytes += 2 + length;
    writes += 1 + (length + 63) / 64;
  }
  st.bytesTotal = bytes;
  st.writesTotal = writes;
  st.setRange(rows, p.layout.stitches);
  st.setStatus(kPressEnt);
  log("User must: Press the large ENT button on the console\n");
  st.setPhase(kPhaseWaiting);

  // With CTS already on the wait is skipped. Otherwise it has no step limit (-1) and ends only on
  // CTS, a cancel or a lost port.
  if (modemStatusQuery(link, kMsCtsOn) == 0) {
    const int code = waitCode(waitLinkEvent(link, st, &link.cts, t.ctsStepMs, -1, true),
                              exitNumber(TransferExit::cancelled), "Aborted (1)\n",
                              exitNumber(TransferExit::cancelled), "");
    if (code) return code;
  }
  st.setStatus("");
  log("CTS now asserted\n");
  // Clears the consumed CTS event, so each row's wait needs a fresh assertion.
  eventReset(&link.cts);
  st.setPhase(kPhaseSending);
  // The first XON gets one step of firstXonMs. A timeout is let pass and the header is written
  // anyway; only a cancel or a lost port stops here.
  switch (waitLinkEvent(link, st, &link.xon, t.firstXonMs, 1, true)) {
    case LinkWait::ok:
      log("XON event set\n");
      break;
    case LinkWait::cancelled:
      log("Aborted (1)\n");
      return exitNumber(TransferExit::cancelled);
    case LinkWait::lost:
      return waitCode(LinkWait::lost, 0, "", 0, "");
    case LinkWait::timedOut:
      break;
  }

  log("Writing header\n");
  uint8_t header[7];
  // The 7-byte header is the colours-per-row byte followed by the encoded data's first six bytes:
  // W, R and 0.
  header[0] = static_cast<uint8_t>(p.layout.colours);
  std::memcpy(header + 1, data, 6);
  writeToConsole(link, st, header, sizeof header);

  // XON waits poll in ctsStepMs steps, so xonMs becomes a step count of at least 1: xonMs 500 with
  // ctsStepMs 100 gives 5.
  const int xonSteps = std::max(1, t.xonMs / t.ctsStepMs);
  for (int r = 1; r <= rows; ++r) {
    st.setRow(r);
    int code = waitCode(waitLinkEvent(link, st, &link.cts, t.ctsStepMs, -1, true),
                        exitNumber(TransferExit::cancelled2), "Aborted (2)\n",
                        exitNumber(TransferExit::cancelled2), "");
    if (code) return code;
    code = waitCode(waitLinkEvent(link, st, &link.xon, t.ctsStepMs, xonSteps, true),
                    exitNumber(TransferExit::cancelled2), "Aborted (2)\n", exitNumber(TransferExit::timeout1),
                    "TIMEOUT #1\n");
    if (code) return code;
    log("XON event set\n");

    // Rows count from 1 for the progress display; rowOffsets counts from 0.
    const uint8_t* record = data + p.layout.rowOffsets[r - 1];
    const int length = rowLength(record);
    log("Writing row #%d, length %d\n", r, length);
    writeToConsole(link, st, record, 2);
    for (int offset = 2; offset < length + 2; offset += 64) {
      code = waitCode(waitLinkEvent(link, st, &link.cts, t.ctsStepMs, t.ctsSteps, true),
                      exitNumber(TransferExit::cancelled3), "Aborted (3)\n", exitNumber(TransferExit::noCts),
                      "No CTS #2\n");
      if (code) return code;
      code = waitCode(waitLinkEvent(link, st, &link.xon, t.ctsStepMs, xonSteps, true),
                      exitNumber(TransferExit::cancelled3), "Aborted (3)\n",
                      exitNumber(TransferExit::timeout2), "TIMEOUT #2\n");
      if (code) return code;
      log("XON event set\n");
      // The last chunk is what remains. With L = 130 the record's bytes 2 to 131 go out at offsets
      // 2, 66 and 130, as 64, 64 and 2 bytes.
      const int chunk = offset + 64 >= length + 2 ? length + 2 - offset : 64;
      log("Writing row #%d, byte %d for %d\n", r, offset, chunk);
      writeToConsole(link, st, record + offset, static_cast<std::size_t>(chunk));
    }
  }
  // A port lost during the last writes is reported as lost rather than as a missing CTS drop.
  if (link.lost) return waitCode(LinkWait::lost, 0, "", 0, "");
  // The console drops CTS once it has taken the last block; do not wait for it for ever.
  st.setPhase(kPhaseEnding);
  return waitCode(waitCtsGone(link, st), exitNumber(TransferExit::cancelled4), "Aborted (end)\n",
                  exitNumber(TransferExit::noCts), "Timeout on CTS drop at the end\n");
}

}  // namespace

// Runs prepare and send, clears link.run so the com thread stops, records the exit in the state
// and flushes the log. The inner scope frees the encoded pattern before any of that.
int patternTransferThread(const TransferJob& job, TransferState& st, ComLink& link) {
  int code;
  {
    Prepared p = prepare(job);
    code = p.code != 0 ? p.code : send(st, link, p);
  }
  link.run = false;
  st.finish(static_cast<TransferExit>(code));
  flushLog();
  return code;
}

}  // namespace purlgate
