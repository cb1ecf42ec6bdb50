// SPDX-License-Identifier: GPL-3.0-or-later
// A transfer on one port with its two threads (pattern or console software), the start sequence that
// the download session uses, the checks before a pattern download, SplitRom and the texts of the exit
// codes.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "console/com_link.h"
#include "platform/result.h"
#include "platform/worker_thread.h"

namespace purlgate {

struct TransferStart;

// One transfer on one port: its job, its state, the link's own port and events, and the two threads
// while they run. The link and the state outlive a transfer, so the next one on the same port finds the
// events as the last one left them. Destroying it cancels a running transfer and waits for its end.
class Transfer {
 public:
  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer();

  TransferJob job;
  TransferState state;
  ComLink link;

 private:
  friend TransferStart startTransfer(Transfer& transfer);
  friend bool finishTransfer(Transfer& transfer, int timeoutMs);
  std::mutex mutex_;
  WorkerHandle com_, xfr_;
};

// The transfer threads' bodies. Each answers its exit code, also left in state.exit, and ends with the
// link's run flag cleared and state.inProgress false.
int patternTransferThread(const TransferJob& job, TransferState& state, ComLink& link);
int softwareTransferThread(const TransferJob& job, TransferState& state, ComLink& link);

// The text shown for a transfer exit code ("" for 0).
std::string transferExitText(int code);
// What to do after a transfer that ended with that code, in plain words ("" for 0).
std::string transferExitAdvice(int code);

// What a start reported.
struct TransferStart {
  int result = 1;         // 1: both threads run; -1: a start failed
  Error portError;        // why the com thread could not open the port, when it ended at once
  int xfrExitCode = 0;    // the transfer thread's answer when it ended at once
  bool comEnded = false;  // which one ended at once
  bool xfrEnded = false;
};

// Starts the transfer of transfer.job: the com thread and its start check, then the transfer thread of
// the job's kind and its check; state.status then asks for ENT and state.inProgress is set.
TransferStart startTransfer(Transfer& transfer);
// The same after setting the job: a pattern file (or console data) for a bed, or console software.
TransferStart startPatternDownload(Transfer& transfer, const std::string& port, const std::string& file,
                                   int bed);
TransferStart startSoftwareDownload(Transfer& transfer, const std::string& port, const std::string& file);

// Waits up to timeoutMs (negative: without limit) for the running transfer to end and reaps both
// threads. True when nothing runs any more.
bool finishTransfer(Transfer& transfer, int timeoutMs);

// The method and width checks before a pattern download: success, or refused with the words the knitter
// reads (caption "Pattern Download"): unsupported "Method %d not supported by E8000 console", tooLarge
// "Pattern has more than 383 stitches". The technique is checked by checkTechnique (console/technique.h).
Status checkMethodAndWidth(int method, int stitches);

// Cuts the ROM image at path into "-tecpat.e8v" and "-code.bin" beside it. 1, or -1 when the image is not
// a whole ROM or the outputs cannot be written.
int splitRomFile(const std::string& path);

}  // namespace purlgate
