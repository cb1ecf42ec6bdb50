// SPDX-License-Identifier: GPL-3.0-or-later
// The download session: the one way a front end (the command line, the desktop program) downloads a
// pattern or console software to the console. It runs the checks before anything is sent, chooses the
// port, starts the com and transfer threads, and offers what a front end shows while they run: a progress
// snapshot to poll from a timer, a cancel that ends the transfer within a fraction of a second, the
// messages the transfer thread raised, and the end with its exit code and text.
//
// A session owns its transfer (the job, the state the threads fill, the link's port and events), so
// sessions on different ports run side by side. Every function is called from the front end's thread;
// the transfer's state can be read from any thread, and tells its observer of every change.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/technique.h"
#include "console/transfer.h"

namespace purlgate {

// What to download.
struct DownloadRequest {
  std::string pattern;      // front-bed pattern, or console data (a file without extension)
  std::string backPattern;  // "" for none
  std::string technique;    // "" for none; else a decimal number, negative numbers included
  std::string port;         // "" for the stored Port1 (else ttyUSB0); "SIM" for the virtual console
  double lineSpeed = 1;     // the line's speed as a multiple of 9600 baud (the virtual console's can differ)
};

// The port a request goes to: its own, else the stored Port1, else ttyUSB0.
std::string downloadPort(const DownloadRequest& request);

// Which check refused a download.
enum class DownloadRefusal {
  none,
  pattern,    // no file, or one that cannot be read or loaded, or its method or width (caption "Pattern
              // Download")
  technique,  // the technique is not a number, does not exist or takes no drawing (caption "Technique
              // warning")
};

// The outcome of the checks.
struct DownloadCheck {
  bool ok = false;
  DownloadRefusal refusal = DownloadRefusal::none;
  std::string caption, message;  // the refusal, when not ok
  bool backBed = false;          // the back pattern is sent too (the technique takes a back-bed drawing)
  bool backIgnored = false;      // a back pattern was given, but the technique takes none
  bool patternRead = false;      // method, stitches and rows are those of the pattern as it will be sent
  int method = 0, stitches = 0, rows = 0;
  std::optional<TechniqueHeader> technique;  // the chosen technique's header, once it passed
};

// A session: one request, sent bed by bed (or as console software).
struct DownloadSession {
  DownloadRequest request;
  std::string port;          // chosen at the start of a transfer
  std::string startedPort;   // the port of the last transfer that started; "" while none has
  int bed = 0;               // 1 front (or console software), 2 back; 0 before the first start
  bool software = false;     // the transfer running or last run is console software
  bool running = false;      // a transfer was started and has not been seen to end
  bool cancelAsked = false;  // cancel was asked during the current transfer
  long long startedNs = 0;   // steady clock, when the current transfer started
  int exitCode = 0;          // of the last transfer that ended
  // The transfer bed by bed: made at the first start, kept for the next.
  std::shared_ptr<Transfer> transfer = std::make_shared<Transfer>();
};

// Runs the checks of a pattern download: the file can be read and loaded, its method and width, the
// technique, and whether a back bed follows. Nothing is sent.
DownloadCheck checkPatternDownload(DownloadSession& session);

// The start of one transfer.
struct DownloadStart {
  bool started = false;  // the transfer runs (follow it with the progress, then the end)
  std::string message;   // why it could not start (the port, the file)
};

// Starts the pattern transfer of a bed (1: the front pattern, 2: the back pattern) on the chosen port
// (downloadPort). The stored Port1 is left as the user set it.
DownloadStart startPatternBed(DownloadSession& session, int bed);
// Starts the transfer of a console software file.
DownloadStart startSoftwareTransfer(DownloadSession& session, const std::string& file);

enum class DownloadState { waiting, sending, ending, ended };

// A snapshot of the running transfer.
struct DownloadProgress {
  DownloadState state = DownloadState::ended;
  int bed = 0;
  int row = 0, rows = 0;  // row r of R; for console software block b of B of the current item
  std::string item;       // console software: the item being sent
  long long bytesSent = 0, bytesTotal = 0;
  int percent = 0;           // of the bytes; 100 only once the last byte is sent
  double secondsLeft = -1;   // -1 while unknown (before the first byte)
  double waitedSeconds = 0;  // while waiting for the console
  std::string status;        // while waiting: "Waiting for the console: press the large ENT key"
  std::string advice;        // after a long wait: what to check, naming the port
};
DownloadProgress downloadProgress(const DownloadSession& session);

// Time left: the bytes still to send at the line's speed, plus for every write still to come (each
// follows a handshake with the console) the time that the writes so far took beyond their line time.
// -1 before the first write.
double estimateSecondsLeft(long long bytesSent, long long bytesTotal, int writesDone, int writesTotal,
                           double elapsedSeconds, double bytesPerSecond);

// Asks the running transfer to stop. It ends within 200 ms with a cancel code, never with success.
void cancelDownload(DownloadSession& session);

// Waits up to timeoutMs (negative: without limit) for the running transfer to end. True when nothing runs.
bool waitDownloadEnd(DownloadSession& session, int timeoutMs);

// The end of the last transfer.
struct DownloadEnd {
  int exitCode = 0;
  std::string text;  // the exit code's text ("" for success)
  bool success = false;
  bool cancelled = false;
};
DownloadEnd downloadEnd(const DownloadSession& session);

// What the knitter reads when a transfer has ended: what arrived and what to do now ("Pattern sent: 48
// rows. Start knitting on the console."), or the exit text followed by what to do about it. rows is the
// pattern's row count; backBedNext says that the back-bed pattern follows this front-bed one.
std::string downloadEndMessage(const DownloadEnd& end, int bed, bool software, int rows, bool backBedNext);

// The messages the session's transfer threads raised since the last call, oldest first.
std::vector<QueuedMessage> takeDownloadMessages(DownloadSession& session);

// The cancel codes of the transfer threads.
bool isCancelCode(int exitCode);

}  // namespace purlgate
