// SPDX-License-Identifier: GPL-3.0-or-later
// The two transfer threads (pattern and console software), SplitRom, the start sequence that both the
// command line and the GUI use, and the texts of the exit codes.
#pragma once

#include <string>
#include <vector>

#include "itembag/itembag.h"

namespace purlgate {

// The console knits at most this many stitches in a row.
constexpr int kConsoleMaxStitches = 383;

// The transfer threads' bodies. Each answers its exit code, also stored in XfrExitCode, and ends with
// the run flag and InProgress at 0.
int patternTransferThread(Bag* bag);
int softwareTransferThread(Bag* bag);

// The text shown for a transfer exit code ("" for 0).
std::string transferExitText(int code);
// What to do after a transfer that ended with that code, in plain words ("" for 0).
std::string transferExitAdvice(int code);

// A message that a transfer thread raised (a reader's, while it loads the file). Transfer threads never
// show messages themselves: they queue them here for the front end.
struct QueuedMessage {
  std::string caption, text;
};
std::vector<QueuedMessage> takeTransferMessages();

// What a start reported.
struct TransferStart {
  int result = 1;         // 1: both threads run; -1: a start failed
  int comExitCode = 0;    // the com thread's answer when it ended at once
  int xfrExitCode = 0;    // the transfer thread's answer when it ended at once
  bool comEnded = false;  // which one ended at once
  bool xfrEnded = false;
};

// Downloading a file for a bed: run flag, com thread, the 250 ms check, Bed and Pattern2Load, the
// pattern transfer thread and its check, then _Status, InProgress, XfrComplete and hXfrThread.
TransferStart startPatternDownload(Bag* bag, const std::string& file, int bed);

// The same for console software: Bed 1, Bin2Load (CurrentPattern when absent), the software thread.
TransferStart startSoftwareDownload(Bag* bag);

// Waits up to timeoutMs (negative: without limit) for the running transfer to end and reaps both
// threads. True when nothing runs any more.
bool finishTransfer(int timeoutMs);

// Method, width and technique checks before a pattern download. 1 to go on, -1 when refused (the
// reason has been shown with showMessage).
int patternDownloadChecks(Bag* bag);

// The same checks, answering the refusal instead of showing it: true to go on; false with the
// message's caption and text.
bool patternDownloadChecks(Bag* bag, std::string& caption, std::string& text);

// Cuts the ROM image at path into "-tecpat.e8v" and "-code.bin" beside it. 1, or -1 when the image is not
// a whole ROM or the outputs cannot be written.
int splitRomFile(const std::string& path);
// The same for the ROM image named by the item CurrentPattern.
int SplitRom(Bag* bag);

}  // namespace purlgate
