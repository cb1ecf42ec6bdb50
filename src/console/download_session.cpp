// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/download_session.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "console/com_link.h"
#include "patterns/loader.h"
#include "patterns/reader_io.h"
#include "patterns/sti_image.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/port_open_message.h"
#include "platform/printable.h"
#include "platform/serial_port.h"
#include "platform/settings.h"

namespace purlgate {

namespace {

// Used by downloadPort only when the request names no port and the stored Port1 is missing or
// empty.
constexpr char kDefaultPort[] = "ttyUSB0";
constexpr char kWaitingText[] = "Waiting for the console: press the large ENT key";
// At 9600 baud this is 800 bytes per second; downloadProgress multiplies it by request.lineSpeed,
// so a lineSpeed of 2 gives 1600 bytes per second.
constexpr double kBytesPerSecondAt9600 = 9600.0 / 12.0;  // 12 bit times per byte

// Takes the check by value, so whatever was already filled in (patternRead, method, stitches,
// rows) stays in the refusal that is returned. The caption follows the kind of refusal.
DownloadCheck refuse(DownloadCheck c, DownloadRefusal refusal, const std::string& message) {
  c.ok = false;
  c.refusal = refusal;
  c.caption = refusal == DownloadRefusal::technique ? "Technique warning" : "Pattern Download";
  c.message = message;
  return c;
}

std::string fileMessage(const std::string& path, const std::string& reason) {
  return printableName(path) + ": " + reason;
}

// True for a decimal number that fits in 32 bits, with an optional sign.
bool parseTechnique(const std::string& text, int& number) {
  // An empty text is refused before strtol. end == text.c_str() catches a text with no digits,
  // *end != 0 catches trailing characters such as "12a", and the range test matters where long is
  // wider than int.
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != 0 || end == text.c_str() || value < INT_MIN || value > INT_MAX) return false;
  number = static_cast<int>(value);
  return true;
}

// Loads the pattern as the transfer will: its method, width and rows. "" when it loads, else the reason.
std::string describePattern(const std::string& path, DownloadCheck& c) {
  // The size comes from the same call that checks readability, so an empty file is refused before
  // any reader runs.
  const Result<std::size_t> fileSize = checkFileForReading(path);
  if (!fileSize) return errorText(fileSize.error());
  if (*fileSize == 0) return "the file is empty";
  // A name without a dot is taken as data already in the console's form. Its first two
  // little-endian words are stitches and rows, and method is 0. For example, bytes 0x30 0x00 0x10
  // 0x00 give 48 stitches and 16 rows. Six bytes is the same header length that
  // checkEncodedPattern requires.
  if (fileNameOf(path).find('.') == std::string::npos) {
    // Already in the console's form: W and R lead it. A pattern with an extension is read by its reader.
    const Result<std::vector<uint8_t>> read = readFileBytes(path);
    if (!read) return errorText(read.error());
    const std::vector<uint8_t>& bytes = *read;
    if (bytes.size() < 6) return "not console data (a file without extension holds an encoded pattern)";
    c.method = 0;
    c.stitches = bytes[0] | bytes[1] << 8;
    c.rows = bytes[2] | bytes[3] << 8;
    return "";
  }
  const std::string extension = patternExtension(fileNameOf(path));
  // Checking for a reader first lets an unknown extension be named before any load is tried.
  if (!findPatternReader(extension)) return "unknown extension \"" + printableName(extension) + "\"";
  const Result<StiImage> image = loadPatternFile(path, false);
  if (!image) return errorText(image.error(), extension);
  c.method = image->method();
  c.stitches = static_cast<int>(image->stitches());
  c.rows = static_cast<int>(image->rows());
  return "";
}

// The port a start goes to (the com thread opens the job's port: the stored Port1 stays the user's).
void choosePort(DownloadSession& s) {
  // downloadPort reads the settings again at every start when the request names no port, so each
  // bed goes to the port stored at that moment.
  s.port = downloadPort(s.request);
}

DownloadStart noteStartedPort(DownloadSession& s, DownloadStart start) {
  // startedPort changes only when finishStart says started. That includes a transfer that already
  // ended with 0 inside the start check.
  if (start.started) s.startedPort = s.port;
  return start;
}

// Everything a start shares: the counters, a clean cancel.
void prepareStart(DownloadSession& s) {
  // Each start resets the state's counters and messages. startedNs is the base for the waiting
  // time that downloadProgress reports.
  s.transfer->state.reset();
  s.cancelAsked = false;
  s.running = false;
  s.exitCode = 0;
  s.startedNs = steadyNowNs();
}

// A result of 1 means the threads are running. If the com thread ended, the port could not be used
// and exitCode becomes -1. If the transfer thread ended with 0, the start counts as done but
// running stays false, so downloadEnd reports success at once. Any other ending gives the exit
// text as the message.
DownloadStart finishStart(DownloadSession& s, const TransferStart& t, const std::string& file) {
  DownloadStart start;
  if (t.result == 1) {
    s.running = true;
    start.started = true;
    return start;
  }
  if (t.comEnded) {
    start.message = isVirtualPortName(s.port) ? "The virtual console is not available (its cable was pulled)."
                                              : portOpenMessage(s.port, t.portError);
    s.exitCode = -1;
    return start;
  }
  s.exitCode = t.xfrExitCode;
  if (t.xfrEnded && t.xfrExitCode == 0) {
    start.started = true;  // over within the start check: it has done its work
    return start;
  }
  start.message = fileMessage(file, transferExitText(t.xfrExitCode));
  return start;
}

}  // namespace

std::string downloadPort(const DownloadRequest& request) {
  if (!request.port.empty()) return request.port;
  const SettingsMap stored = readSettings();
  const auto it = stored.find(kSettingPort);
  // A missing stored value and an empty one both fall back to the default port.
  return it == stored.end() || it->second.empty() ? kDefaultPort : it->second;
}

DownloadCheck checkPatternDownload(DownloadSession& session) {
  DownloadCheck c;
  const DownloadRequest& r = session.request;
  // Any path shorter than two characters, the empty one included, is refused as no file.
  if (r.pattern.size() < 2) return refuse(c, DownloadRefusal::pattern, "No file selected");
  int technique = 0;
  // The technique text is parsed before the pattern is loaded, so a non-number is refused without
  // touching the file.
  if (!r.technique.empty() && !parseTechnique(r.technique, technique))
    return refuse(c, DownloadRefusal::technique,
                  "Technique \"" + printableName(r.technique) + "\" is not a number.");

  const std::string reason = describePattern(r.pattern, c);
  if (!reason.empty()) return refuse(c, DownloadRefusal::pattern, fileMessage(r.pattern, reason));
  // Set before the width and technique checks, so a refusal from either still carries the
  // pattern's method, stitches and rows.
  c.patternRead = true;
  if (const Status fits = checkMethodAndWidth(c.method, c.stitches); !fits)
    return refuse(c, DownloadRefusal::pattern, fits.error().reason);
  if (!r.technique.empty()) {
    const Result<TechniqueHeader> header = checkTechnique(technique, r.pattern);
    if (!header) return refuse(c, DownloadRefusal::technique, header.error().reason);
    c.technique = *header;
  }
  // A back bed needs three things: a back pattern, a technique that passed, and a header that
  // takes a back bed. A back pattern that fails either of the other two, including having no
  // technique at all, is marked ignored.
  c.backBed = !r.backPattern.empty() && c.technique && c.technique->backBed();
  c.backIgnored = !r.backPattern.empty() && !c.backBed;
  c.ok = true;
  return c;
}

// A file the transfer thread could not read: the start is refused with the system's reason (code 5).
// Only opened here; the thread reads it once.
bool unreadable(DownloadSession& session, const std::string& file, DownloadStart& start) {
  // This only checks that the file can be opened. On failure the session ends with code 5, and
  // running stays false from prepareStart.
  const Result<std::size_t> readable = checkFileForReading(file);
  if (readable) return false;
  start.message = fileMessage(file, errorText(readable.error()));
  session.exitCode = exitNumber(TransferExit::readError);
  return true;
}

DownloadStart startPatternBed(DownloadSession& session, int bed) {
  // Bed 2 takes the back pattern; every other value takes the front pattern.
  const std::string file = bed == 2 ? session.request.backPattern : session.request.pattern;
  session.bed = bed;
  session.software = false;
  choosePort(session);
  // prepareStart runs before the readability check, so a refused start leaves a reset state. Its
  // exit code is then the one unreadable sets.
  prepareStart(session);
  // The file may have gone since the checks (the back pattern was never loaded): say why at once.
  if (DownloadStart refused; unreadable(session, file, refused)) return refused;
  return noteStartedPort(
      session, finishStart(session, startPatternDownload(*session.transfer, session.port, file, bed), file));
}

DownloadStart startSoftwareTransfer(DownloadSession& session, const std::string& file) {
  // Console software is always counted as bed 1.
  session.bed = 1;
  session.software = true;
  choosePort(session);
  prepareStart(session);
  if (DownloadStart refused; unreadable(session, file, refused)) return refused;
  return noteStartedPort(
      session, finishStart(session, startSoftwareDownload(*session.transfer, session.port, file), file));
}

double estimateSecondsLeft(long long bytesSent, long long bytesTotal, int writesDone, int writesTotal,
                           double elapsedSeconds, double bytesPerSecond) {
  // Returns -1 until a write has completed, or when the speed is zero or negative.
  if (writesDone <= 0 || bytesPerSecond <= 0) return -1;
  // Example: a total of 10000 bytes with 2000 sent at 800 bytes per second leaves 10 s of line
  // time. If 5 s have passed with 5 writes done, the 2.5 s beyond line time gives 0.5 s per write.
  // With 25 writes in all, 20 more writes add 10 s, for 20 s in total.
  const double lineLeft = static_cast<double>(std::max(0LL, bytesTotal - bytesSent)) / bytesPerSecond;
  const double overhead =
      std::max(0.0, elapsedSeconds - static_cast<double>(bytesSent) / bytesPerSecond) / writesDone;
  return lineLeft + std::max(0, writesTotal - writesDone) * overhead;
}

DownloadProgress downloadProgress(const DownloadSession& session) {
  DownloadProgress p;
  p.bed = session.bed;
  // With nothing running the snapshot is just the default ended state and the bed.
  if (!session.running) return p;
  const TransferState& link = session.transfer->state;
  const long long now = steadyNowNs();
  const int phase = link.phase;
  p.bytesSent = link.bytesSent;
  p.bytesTotal = link.bytesTotal;
  p.row = link.row;
  p.rows = link.rows;
  if (session.software) p.item = link.item();
  // Integer division rounds down, so 9999 of 10000 bytes shows 99; 100 appears only once every
  // byte is out.
  if (p.bytesTotal > 0)
    p.percent = p.bytesSent >= p.bytesTotal ? 100 : static_cast<int>(p.bytesSent * 100 / p.bytesTotal);
  // Both preparing and waiting are shown as waiting. The time is counted from the session's start,
  // not from phaseSinceNs.
  if (phase == kPhasePreparing || phase == kPhaseWaiting) {
    p.state = DownloadState::waiting;
    p.waitedSeconds = static_cast<double>(now - session.startedNs) / 1e9;
    p.status = kWaitingText;
    if (p.waitedSeconds * 1000 >= linkTimings().consoleHintMs) {
      const std::string port = printableName(session.port);
      p.advice = "No answer from the console on " + port +
                 ". Check that the console is switched on and ready to receive, that the cable is plugged "
                 "in at both ends, and that the cable is the one on port " +
                 port + ".";
    }
    return p;
  }
  // The snapshot counts as ending as soon as every byte is sent, even while the phase still says
  // sending.
  if (phase == kPhaseEnding || (p.bytesTotal > 0 && p.bytesSent >= p.bytesTotal)) {
    p.state = DownloadState::ending;
    p.secondsLeft = 0;
    return p;
  }
  p.state = DownloadState::sending;
  const long long first = link.firstWriteNs;
  // firstWriteNs stays 0 until the first byte, which leaves secondsLeft at -1. Timing from the
  // first write keeps the wait for the console out of the estimate.
  if (first > 0)
    p.secondsLeft = estimateSecondsLeft(p.bytesSent, p.bytesTotal, link.writesDone, link.writesTotal,
                                        static_cast<double>(now - first) / 1e9,
                                        kBytesPerSecondAt9600 * session.request.lineSpeed);
  return p;
}

void cancelDownload(DownloadSession& session) {
  // Only sets the flag that the transfer threads look at; a session that is not running is left as
  // it is.
  if (!session.running) return;
  session.cancelAsked = true;
  session.transfer->state.cancel = true;
}

bool waitDownloadEnd(DownloadSession& session, int timeoutMs) {
  if (!session.running) return true;
  // On a timeout running stays true and exitCode keeps its earlier value.
  if (!finishTransfer(*session.transfer, timeoutMs)) return false;
  session.running = false;
  session.exitCode = exitNumber(session.transfer->state.exit);
  return true;
}

DownloadEnd downloadEnd(const DownloadSession& session) {
  DownloadEnd e;
  e.exitCode = session.exitCode;
  e.text = transferExitText(e.exitCode);
  e.cancelled = isCancelCode(e.exitCode);
  // Success needs both exit 0 and a transfer seen to end. A transfer still running shows exit 0
  // from prepareStart but is not a success.
  e.success = e.exitCode == 0 && !session.running;
  return e;
}

std::string downloadEndMessage(const DownloadEnd& end, int bed, bool software, int rows, bool backBedNext) {
  // On failure the exit text is followed by the advice for that code, if there is any.
  if (!end.success) {
    const std::string advice = transferExitAdvice(end.exitCode);
    return advice.empty() ? end.text : end.text + ". " + advice;
  }
  if (software) return "Console software sent.";
  const std::string count = std::to_string(rows) + (rows == 1 ? " row" : " rows");
  if (bed == 2) return "Back bed pattern sent: " + count + ". Start knitting on the console.";
  if (backBedNext) return "Front bed pattern sent: " + count + ". The back bed pattern comes next.";
  return "Pattern sent: " + count + ". Start knitting on the console.";
}

std::vector<QueuedMessage> takeDownloadMessages(DownloadSession& session) {
  return session.transfer->state.takeMessages();
}

bool isCancelCode(int exitCode) {
  // Any int may be cast here; values outside the cancel codes fall to false.
  switch (static_cast<TransferExit>(exitCode)) {
    case TransferExit::cancelled:
    case TransferExit::cancelled2:
    case TransferExit::cancelled3:
    case TransferExit::cancelled4:
      return true;
    default:
      return false;
  }
}

}  // namespace purlgate
