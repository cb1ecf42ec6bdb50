// encode, send, send-software, split-rom: the console link from the command line.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cli/verbs.h"
#include "console/com_link.h"
#include "console/pattern_code.h"
#include "console/technique.h"
#include "console/transfer.h"
#include "itembag/itembag.h"
#include "patterns/loader.h"
#include "patterns/reader_io.h"
#include "patterns/sti_image.h"
#include "platform/paths.h"
#include "platform/port_open_message.h"
#include "sim/virtual_console.h"

namespace purlgate::cli {

namespace {

constexpr char kPressEnt[] = "Press the large ENT key on the console";
constexpr char kDefaultPort[] = "ttyUSB0";

volatile sig_atomic_t interrupted = 0;

void onInterrupt(int) {
  interrupted = 1;
  signal(SIGINT, SIG_DFL);  // a second Ctrl+C ends the program at once
}

std::string absolutePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

// Port1 of the stored settings ($XDG_CONFIG_HOME/Hollowpine/Purlgate.conf, group [Settings]).
std::string storedPort() {
  std::ifstream in(configHome() + "/Hollowpine/Purlgate.conf");
  std::string line;
  bool inSettings = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      inSettings = line == "[Settings]";
    } else if (inSettings && line.rfind("Port1=", 0) == 0) {
      return line.substr(6);
    }
  }
  return "";
}

struct LinkOptions {
  std::string port;
  bool simulate = false;
  double simSpeed = 1;
};

void addLinkOptions(CLI::App* verb, LinkOptions& o) {
  auto* port = verb->add_option(
      "--port", o.port, "serial port, for example ttyUSB0 (default: the stored setting, else ttyUSB0)");
  auto* sim =
      verb->add_flag("--simulate", o.simulate, "send to the virtual console and show what it received");
  port->excludes(sim);
  verb->add_option("--sim-speed", o.simSpeed, "virtual console: line speed as a multiple of 9600 baud")
      ->check(CLI::Range(0.1, 10000.0));
}

// Port1 for this run; installs the virtual console when simulating.
std::string choosePort(const LinkOptions& o, sim::SimProtocol protocol) {
  if (o.simulate) {
    sim::SimOptions s;
    s.protocol = protocol;
    s.lineSpeed = o.simSpeed;
    s.enterDelayMs = 800;  // later than both start checks, as a person would be
    sim::installVirtualConsole(s);
    return "SIM";
  }
  if (!o.port.empty()) return o.port;
  const std::string stored = storedPort();
  return stored.empty() ? kDefaultPort : stored;
}

std::string formatTime(double seconds) {
  const long s = static_cast<long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

// Waits for the running transfer to end, drawing the progress bar on a terminal and passing Ctrl+C on
// as a cancel request. unit names what piRow counts ("Row", "Block").
void followTransfer(Bag* bag, const char* unit) {
  const bool terminal = isatty(STDERR_FILENO) != 0;
  using Clock = std::chrono::steady_clock;
  Clock::time_point firstRow{};
  bool cancelAsked = false, drew = false;
  while (!finishTransfer(100)) {
    if (interrupted && !cancelAsked) {
      cancelAsked = true;
      bagSetNumeric(bag, "Cancelling", 1);
      std::fprintf(stderr, "%sAborting...\n", drew ? "\n" : "");
      drew = false;
    }
    if (!terminal || cancelAsked) continue;
    const int r = bagGetNumeric(bag, "piRow");
    const int total = bagGetNumeric(bag, "pnRows");
    if (r <= 0 || total <= 0) continue;
    if (firstRow == Clock::time_point{}) firstRow = Clock::now();
    const double elapsed = std::chrono::duration<double>(Clock::now() - firstRow).count();
    const double left = r > 1 ? elapsed / (r - 1) * (total - r + 1) : 0;
    const int percent = static_cast<int>(100.0 * r / total);
    const int width = 30, filled = width * r / total;
    std::fprintf(stderr, "\r%s %d of %d [%s%s] %3d%%  %s left ", unit, r, total,
                 std::string(filled, '#').c_str(), std::string(width - filled, '.').c_str(), percent,
                 r > 1 ? formatTime(left).c_str() : "-:--");
    drew = true;
  }
  if (drew) std::fputc('\n', stderr);
}

// Reports a failed start: the port, or why the transfer thread gave up at once. True when the start
// failed for real (a transfer that was over within the start check has done its work).
bool reportStart(const TransferStart& s, const std::string& port, const std::string& file) {
  if (s.result == 1) return false;
  if (s.comEnded) {
    const int error = s.comExitCode & ~kComOpenFailed;
    std::fprintf(stderr, "%s\n",
                 port == "SIM" ? "The virtual console is not available (its cable was pulled)."
                               : portOpenMessage(port, error).c_str());
    return true;
  }
  if (s.xfrEnded && s.xfrExitCode == 0) return false;
  std::fprintf(stderr, "%s: %s\n", file.c_str(), transferExitText(s.xfrExitCode).c_str());
  return true;
}

// The exit text at the end of a transfer; true when everything was sent.
bool reportEnd(Bag* bag, const char* done) {
  const int code = bagGetNumeric(bag, "XfrExitCode");
  if (code == 0) {
    std::fprintf(stderr, "%s\n", done);
    return true;
  }
  std::fprintf(stderr, "%s\n", transferExitText(code).c_str());
  return false;
}

void printPatternReport(const sim::SimReport& r) {
  std::printf("Virtual console received %zu bytes: %d stitches x %d rows, %d colours per row%s\n",
              r.received.size(), r.stitches, r.rows, r.colours, r.complete ? "" : " (incomplete)");
  for (const std::string& e : r.errors) std::printf("  wire error: %s\n", e.c_str());
  if (r.decodedRows.empty() || r.stitches > 100 || r.rows > 80) return;
  // One character per stitch value, the top row first as it is knitted last.
  static const char kSymbols[] = ".#o+x*=@%&-~:;ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::map<int, char> symbol;
  for (const auto& row : r.decodedRows)
    for (uint8_t v : row) symbol.emplace(v, 0);
  std::size_t n = 0;
  for (auto& [value, c] : symbol) c = n < sizeof kSymbols - 1 ? kSymbols[n++] : '?';
  for (auto row = r.decodedRows.rbegin(); row != r.decodedRows.rend(); ++row) {
    std::string line;
    for (uint8_t v : *row) line += symbol[v];
    std::printf("  %s\n", line.c_str());
  }
  std::string legend;
  for (const auto& [value, c] : symbol)
    legend += std::string(legend.empty() ? "" : ", ") + c + " = " + std::to_string(value);
  std::printf("  (%s)\n", legend.c_str());
}

// Loads a pattern for the checks: Method and nStitches as the main dialog would show them.
bool describePattern(Bag* bag, const std::string& path) {
  std::vector<uint8_t> file;
  if (fileNameOf(path).find('.') == std::string::npos) {
    // Already in the console's form: its width is in its first two bytes.
    if (!readWholeFile(path, file) || file.size() < 6) {
      std::fprintf(stderr, "%s: cannot read the encoded pattern\n", path.c_str());
      return false;
    }
    bagSetNumeric(bag, "Method", 0);
    bagSetNumeric(bag, "nStitches", file[0] | file[1] << 8);
    return true;
  }
  uint8_t* raw = nullptr;
  uint32_t size = 0;
  clearReadFailure();
  const LoadResult result = loadPatternFile(path.c_str(), &raw, &size, false);
  StiPtr image(raw);
  if (!image) {
    std::string reason = result.outcome == LoadOutcome::unknownExtension
                             ? "unknown extension \"" + patternExtension(path) + "\""
                             : readFailureText(result.code, patternExtension(path));
    std::fprintf(stderr, "%s: %s\n", path.c_str(), reason.c_str());
    return false;
  }
  bagSetNumeric(bag, "Method", image.get()[kStiColourCount]);
  bagSetNumeric(bag, "nStitches", stiStitches(image.get()));
  bagSetNumeric(bag, "nRows", stiRows(image.get()));
  return true;
}

// One bed: start, follow, report. True when everything was sent.
bool sendBed(Bag* bag, const std::string& file, int bed, const std::string& port) {
  const TransferStart s = startPatternDownload(bag, file, bed);
  if (reportStart(s, port, file)) return false;
  if (s.result == 1) {
    std::fprintf(stderr, "%s%s\n", bed == 2 ? "Back bed: " : "", kPressEnt);
    followTransfer(bag, "Row");
  }
  char done[64];
  std::snprintf(done, sizeof done, "Pattern sent (%d rows).", bagGetNumeric(bag, "pnRows"));
  return reportEnd(bag, done);
}

}  // namespace

void addConsoleVerbs(CLI::App& app) {
  static std::string pattern, out, back;
  static int technique = -1;
  static LinkOptions link;

  auto* encode = app.add_subcommand(
      "encode", "Write a pattern in the console's form, as a file without extension that send accepts");
  encode->add_option("PATTERN", pattern, "pattern file")->required();
  encode->add_option("OUT", out, "file to write (give it no extension)")->required();
  encode->callback([] {
    exitStatus = 1;
    uint8_t* raw = nullptr;
    uint32_t size = 0;
    clearReadFailure();
    const LoadResult result = loadPatternFile(pattern.c_str(), &raw, &size, false);
    StiPtr image(raw);
    if (!image) {
      std::fprintf(stderr, "%s: %s\n", pattern.c_str(),
                   result.outcome == LoadOutcome::loaded || result.outcome == LoadOutcome::readerFailed
                       ? readFailureText(result.code, patternExtension(pattern)).c_str()
                       : "no (known) extension");
      return;
    }
    if (!adaptStitchValues(image.get(), size)) {
      std::fprintf(stderr, "%s: the stitch values cannot be made fit for the console\n", pattern.c_str());
      return;
    }
    const std::vector<uint8_t> data = encodeStiImage(image.get(), size);
    if (!writeWholeFile(out, data.data(), data.size())) {
      std::fprintf(stderr, "%s: cannot write the file\n", out.c_str());
      return;
    }
    if (fileNameOf(out).find('.') != std::string::npos)
      std::fprintf(stderr, "note: %s has an extension; send takes only files without one as console data\n",
                   out.c_str());
    exitStatus = 0;
  });

  auto* send = app.add_subcommand("send", "Download a pattern to the console");
  send->add_option("PATTERN", pattern, "pattern file, or console data (a file without extension)")
      ->required();
  addLinkOptions(send, link);
  send->add_option("--technique", technique, "technique number the console knits the pattern with");
  send->add_option("--back", back, "pattern for the back bed, for techniques that take one");
  send->callback([] {
    exitStatus = 1;
    Bag* bag = bagOpen("appmain:Perm");
    const std::string front = absolutePath(pattern);
    bagSetString(bag, "CurrentPattern", front.c_str());
    if (technique >= 0) bagSetString(bag, "Technique", std::to_string(technique).c_str());
    if (!back.empty()) bagSetString(bag, "BackPattern", absolutePath(back).c_str());
    bagSetNumeric(bag, "Cancelling", 0);
    if (!describePattern(bag, front) || patternDownloadChecks(bag) != 1) return;
    const bool withBack = !back.empty() && backBedQuery(bag) == 1;
    if (!back.empty() && !withBack)
      std::fprintf(stderr, "note: %s takes no back-bed drawing; %s is not sent\n",
                   technique >= 0 ? ("technique " + std::to_string(technique)).c_str() : "no technique given",
                   back.c_str());

    const std::string port = choosePort(link, sim::SimProtocol::pattern);
    bagSetString(bag, "Port1", port.c_str());
    signal(SIGINT, onInterrupt);
    bool ok = sendBed(bag, front, 1, port);
    if (ok && withBack && !interrupted) ok = sendBed(bag, bagGetString(bag, "BackPattern"), 2, port);
    bagSetItem(bag, "_Status", nullptr, 0);
    if (link.simulate)
      for (const sim::SimReport& r : sim::virtualConsoleReports()) printPatternReport(r);
    exitStatus = ok ? 0 : 1;
  });

  auto* software = app.add_subcommand("send-software", "Download console software (a .bin file of items)");
  software->add_option("FILE", pattern, "console software file")->required();
  addLinkOptions(software, link);
  software->callback([] {
    exitStatus = 1;
    Bag* bag = bagOpen("appmain:Perm");
    const std::string file = absolutePath(pattern);
    bagSetString(bag, "Bin2Load", file.c_str());
    bagSetNumeric(bag, "Cancelling", 0);
    const std::string port = choosePort(link, sim::SimProtocol::software);
    bagSetString(bag, "Port1", port.c_str());
    signal(SIGINT, onInterrupt);
    const TransferStart s = startSoftwareDownload(bag);
    if (reportStart(s, port, file)) return;
    if (s.result == 1) {
      std::fprintf(stderr, "%s\n", kPressEnt);
      followTransfer(bag, "Block");
    }
    const bool ok = reportEnd(bag, "Console software sent.");
    if (link.simulate) {
      for (const sim::SimReport& r : sim::virtualConsoleReports()) {
        std::printf("Virtual console received %zu bytes in %zu items%s\n", r.received.size(), r.items.size(),
                    r.complete ? "" : " (incomplete)");
        for (const sim::SimItem& item : r.items)
          std::printf("  %.14s: %zu of %zu bytes, %zu pauses\n", item.header.c_str(), item.data.size(),
                      item.declaredSize, item.stretchDrops.size());
        for (const std::string& e : r.errors) std::printf("  wire error: %s\n", e.c_str());
      }
    }
    exitStatus = ok ? 0 : 1;
  });

  auto* split =
      app.add_subcommand("split-rom", "Cut a 512 KB console ROM image into -tecpat.e8v and -code.bin");
  split->add_option("ROM", pattern, "ROM image")->required();
  split->callback([] {
    exitStatus = 1;
    std::vector<uint8_t> rom;
    if (!readWholeFile(pattern, rom)) {
      std::fprintf(stderr, "%s: cannot read the file\n", pattern.c_str());
      return;
    }
    if (rom.size() < 512 * 1024) {
      std::fprintf(stderr, "%s: %zu bytes; a console ROM image holds 524288\n", pattern.c_str(), rom.size());
      return;
    }
    if (fileNameOf(pattern).find('.') == std::string::npos) {
      std::fprintf(stderr, "%s: the name needs an extension (it is replaced by -tecpat.e8v and -code.bin)\n",
                   pattern.c_str());
      return;
    }
    Bag* bag = bagOpen("appmain:Perm");
    bagSetString(bag, "CurrentPattern", pattern.c_str());
    if (SplitRom(bag) != 1) {
      std::fprintf(stderr, "%s: cannot write the output files\n", pattern.c_str());
      return;
    }
    const std::string base = pattern.substr(0, pattern.rfind('.'));
    std::printf("%s-tecpat.e8v\n%s-code.bin\n", base.c_str(), base.c_str());
    exitStatus = 0;
  });
}

}  // namespace purlgate::cli
