// SPDX-License-Identifier: GPL-3.0-or-later
// encode, send, send-software, split-rom, techniques: the console link from the command line. The
// downloads go through the download session; this file only turns its snapshots into lines on a terminal.
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/verbs.h"
#include "console/download_session.h"
#include "console/pattern_code.h"
#include "console/technique.h"
#include "console/transfer.h"
#include "patterns/loader.h"
#include "patterns/reader_io.h"
#include "patterns/sti_image.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/printable.h"
#include "platform/settings.h"
#include "sim/virtual_console.h"

namespace purlgate::cli {

namespace {

constexpr char kPressEnt[] = "Press the large ENT key on the console";
constexpr int kExitCancelled = 130;  // as a shell reports a program ended by Ctrl+C

volatile sig_atomic_t interrupted = 0;

void onInterrupt(int) {
  interrupted = 1;  // the transfer is cancelled and ends within a fraction of a second
}

std::string absolutePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  std::vector<char> cwd(PATH_MAX);
  if (!getcwd(cwd.data(), cwd.size())) return path;
  return std::string(cwd.data()) + "/" + path;
}

std::string shown(const std::string& name) {
  return printableName(name);
}

// Stores the choices; a store that fails is said on standard error, and the work goes on.
void storeChoices(const std::vector<SettingChange>& changes) {
  const std::string said = settingsNotStoredText(settingsFilePath(), writeSettings(changes));
  if (!said.empty()) std::fprintf(stderr, "%s\n", said.c_str());
}

struct LinkOptions {
  std::string port;
  bool simulate = false;
  double simSpeed = 1;
};

void addLinkOptions(CLI::App* verb, LinkOptions& o) {
  auto* port = verb->add_option(
      "--port", o.port,
      "serial port, for example ttyUSB0 (default: the stored setting, else ttyUSB0); SIM: the virtual "
      "console, as with --simulate; not together with --simulate");
  auto* sim =
      verb->add_flag("--simulate", o.simulate,
                     "send to the virtual console and show what it received; not together with --port");
  port->excludes(sim);
  verb->add_option("--sim-speed", o.simSpeed, "virtual console: line speed as a multiple of 9600 baud")
      ->check(decimalNumber())
      ->check(CLI::Range(0.1, 10000.0));
}

// The port and line speed of a request; installs the virtual console for --simulate and for the port
// "SIM", its name. True when the virtual console is the port.
bool choosePort(const LinkOptions& o, sim::SimProtocol protocol, DownloadRequest& request) {
  request.port = o.port;  // "": the session takes the stored Port1
  if (!o.simulate && o.port != "SIM") return false;
  sim::SimOptions s;
  s.protocol = protocol;
  s.lineSpeed = o.simSpeed;
  s.enterDelayMs = 800;  // later than both start checks, as a person would be
  sim::installVirtualConsole(s);
  request.port = "SIM";
  request.lineSpeed = o.simSpeed;
  return true;
}

// The desktop program's trial mode stores SIM as the port; a download to the machine needs the cable's.
bool storedPortIsVirtual(const DownloadRequest& request) {
  if (!request.port.empty() || downloadPort(request) != "SIM") return false;
  std::fprintf(stderr,
               "The stored port is SIM, the virtual console: give the cable's port with --port (purlgate-cli "
               "ports lists them), or try the virtual console with --simulate.\n");
  return true;
}

std::string formatTime(double seconds) {
  const long s = static_cast<long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

void printQueuedMessages(DownloadSession& session, bool& drew) {
  for (const QueuedMessage& m : takeDownloadMessages(session)) {
    std::fprintf(stderr, "%s%s: %s\n", drew ? "\n" : "", m.caption.c_str(), m.text.c_str());
    drew = false;
  }
}

void drawProgress(const DownloadProgress& p, const char* unit) {
  char line[256];
  if (p.state == DownloadState::waiting) {
    std::snprintf(line, sizeof line, "%s (%.0f s)", p.status.c_str(), p.waitedSeconds);
  } else {
    const int width = 30, filled = width * p.percent / 100;
    std::snprintf(line, sizeof line, "%s %d of %d [%s%s] %3d%%  %s left", unit, p.row, p.rows,
                  std::string(filled, '#').c_str(), std::string(width - filled, '.').c_str(), p.percent,
                  p.secondsLeft < 0 ? "-:--" : formatTime(p.secondsLeft).c_str());
  }
  std::fprintf(stderr, "\r%-79s", line);
}

// Follows the running transfer to its end, drawing its progress on a terminal and passing Ctrl+C on as
// a cancel. unit names what the rows count ("Row", "Block").
void followTransfer(DownloadSession& session, const char* unit) {
  const bool terminal = isatty(STDERR_FILENO) != 0;
  bool cancelAsked = false, drew = false, advised = false;
  DownloadProgress last;
  while (!waitDownloadEnd(session, 100)) {
    printQueuedMessages(session, drew);
    if (interrupted && !cancelAsked) {
      cancelAsked = true;
      cancelDownload(session);
      std::fprintf(stderr, "%sAborting...\n", drew ? "\n" : "");
      drew = false;
    }
    if (cancelAsked) continue;
    const DownloadProgress p = downloadProgress(session);
    if (!p.advice.empty() && !advised) {
      advised = true;
      std::fprintf(stderr, "%s%s\n", drew ? "\n" : "", p.advice.c_str());
      drew = false;
    }
    if (!terminal) continue;
    drawProgress(p, unit);
    last = p;
    drew = true;
  }
  // Everything went out: the bar ends full, whatever moment the last snapshot caught.
  if (drew && downloadEnd(session).success && last.rows > 0) {
    last.state = DownloadState::ending;
    last.row = last.rows;
    last.percent = 100;
    last.secondsLeft = 0;
    drawProgress(last, unit);
  }
  printQueuedMessages(session, drew);
  if (drew) std::fputc('\n', stderr);
}

// The exit status for the end of a transfer, with its line on standard error.
int reportEnd(const DownloadSession& session, const std::string& done) {
  const DownloadEnd end = downloadEnd(session);
  if (end.success) {
    std::fprintf(stderr, "%s\n", done.c_str());
    return 0;
  }
  std::fprintf(stderr, "%s\n", end.text.c_str());
  return end.cancelled ? kExitCancelled : 1;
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

// One bed: start, follow, report. The exit status.
int sendBed(DownloadSession& session, int bed) {
  const DownloadStart start = startPatternBed(session, bed);
  if (!start.started) {
    std::fprintf(stderr, "%s\n", start.message.c_str());
    return 1;
  }
  std::fprintf(stderr, "%s%s\n", bed == 2 ? "Back bed: " : "", kPressEnt);
  followTransfer(session, "Row");
  return reportEnd(session,
                   "Pattern sent (" + std::to_string(session.transfer->state.rows.load()) + " rows).");
}

// encode PATTERN OUT: the console's form of a pattern, as send takes it.
void addEncodeVerb(CLI::App& app) {
  static std::string pattern, out;

  auto* encode = app.add_subcommand(
      "encode", "Write a pattern in the console's form, as a file without extension that send accepts");
  encode->add_option("PATTERN", pattern, "pattern file")->required();
  encode->add_option("OUT", out, "file to write (give it no extension)")->required();
  encode->callback([] {
    exitStatus = 1;
    if (const Result<std::size_t> readable = checkFileForReading(pattern); !readable) {
      std::fprintf(stderr, "%s: %s\n", shown(pattern).c_str(), errorText(readable.error()).c_str());
      return;
    }
    if (sameFile(pattern, out)) {
      std::fprintf(stderr, "%s: the output would replace the pattern itself\n", shown(out).c_str());
      return;
    }
    LoadOutcome outcome = LoadOutcome::noExtension;
    Result<StiImage> loaded = loadPatternFile(pattern, false, &outcome);
    if (!loaded) {
      std::fprintf(stderr, "%s: %s\n", shown(pattern).c_str(),
                   outcome == LoadOutcome::readerFailed
                       ? errorText(loaded.error(), patternExtension(pattern)).c_str()
                       : "no (known) extension");
      return;
    }
    const uint32_t size = static_cast<uint32_t>(loaded->size());
    StiPtr image = loaded->release();
    if (!adaptStitchValues(image.get(), size)) {
      std::fprintf(stderr, "%s: the stitch values cannot be made fit for the console\n",
                   shown(pattern).c_str());
      return;
    }
    const std::vector<uint8_t> data = encodeStiImage(image.get(), size);
    if (const Status written = writeFileBytes(out, data.data(), data.size()); !written) {
      std::fprintf(stderr, "%s: %s\n", shown(out).c_str(), errorText(written.error()).c_str());
      return;
    }
    if (fileNameOf(out).find('.') != std::string::npos)
      std::fprintf(stderr, "note: %s has an extension; send takes only files without one as console data\n",
                   shown(out).c_str());
    exitStatus = 0;
  });
}

// send [PATTERN] [--technique N] [--back FILE] and the link options: a pattern to the console.
void addSendVerb(CLI::App& app) {
  static std::string pattern, back;
  static int technique = 0;
  static LinkOptions link;

  auto* send = app.add_subcommand("send", "Download a pattern to the console");
  send->add_option(
      "PATTERN", pattern,
      "pattern file, or console data (a file without extension); default: the stored PatternFile");
  addLinkOptions(send, link);
  auto* techniqueOption =
      send->add_option("--technique", technique,
                       "technique number the console knits the pattern with (default: the stored Technique)")
          ->check(wholeNumber());
  send->add_option("--back", back, "pattern for the back bed, for techniques that take one");
  send->callback([techniqueOption] {
    exitStatus = 1;
    const SettingsMap stored = readSettings();
    const auto storedValue = [&](const char* name) {
      const auto it = stored.find(name);
      return it == stored.end() ? std::string() : it->second;
    };
    DownloadSession session;
    DownloadRequest& request = session.request;
    request.pattern = absolutePath(pattern.empty() ? storedValue(kSettingPatternFile) : pattern);
    if (request.pattern.empty()) {
      std::fprintf(stderr, "No pattern given, and no PatternFile stored in %s\n", settingsFilePath().c_str());
      return;
    }
    request.backPattern = absolutePath(back);
    request.technique =
        techniqueOption->count() > 0 ? std::to_string(technique) : storedValue(kSettingTechnique);
    const bool simulated = choosePort(link, sim::SimProtocol::pattern, request);
    if (storedPortIsVirtual(request)) return;

    const DownloadCheck check = checkPatternDownload(session);
    if (!check.ok) {
      std::fprintf(stderr, "%s: %s\n", check.caption.c_str(), check.message.c_str());
      return;
    }
    if (check.backIgnored)
      std::fprintf(
          stderr, "note: %s takes no back-bed drawing; %s is not sent\n",
          request.technique.empty() ? "no technique given" : ("technique " + request.technique).c_str(),
          shown(back).c_str());
    // What was asked for explicitly becomes the stored choice, as the desktop program keeps it.
    std::vector<SettingChange> changes{{kSettingPatternFile, request.pattern}};
    if (!back.empty()) changes.push_back({kSettingBackPatternFile, request.backPattern});
    if (techniqueOption->count() > 0) changes.push_back({kSettingTechnique, request.technique});
    storeChoices(changes);  // a settings file that cannot be written does not stop a download

    signal(SIGINT, onInterrupt);
    exitStatus = sendBed(session, 1);
    // The port given is remembered once a transfer started on it: one that could not be opened is no choice
    // to keep. The virtual console is no port to remember.
    if (!simulated && !link.port.empty() && session.startedPort == link.port)
      storeChoices({{kSettingPort, link.port}});
    if (exitStatus == 0 && check.backBed) exitStatus = sendBed(session, 2);
    signal(SIGINT, SIG_DFL);
    if (simulated)
      for (const sim::SimReport& r : sim::virtualConsoleReports()) printPatternReport(r);
  });
}

// send-software FILE and the link options: console software to the console.
void addSoftwareVerb(CLI::App& app) {
  static std::string pattern;
  static LinkOptions link;

  auto* software = app.add_subcommand("send-software", "Download console software (a .bin file of items)");
  software->add_option("FILE", pattern, "console software file")->required();
  addLinkOptions(software, link);
  software->callback([] {
    exitStatus = 1;
    DownloadSession session;
    const bool simulated = choosePort(link, sim::SimProtocol::software, session.request);
    if (storedPortIsVirtual(session.request)) return;
    signal(SIGINT, onInterrupt);
    const DownloadStart start = startSoftwareTransfer(session, absolutePath(pattern));
    if (!start.started) {
      std::fprintf(stderr, "%s\n", start.message.c_str());
      return;
    }
    std::fprintf(stderr, "%s\n", kPressEnt);
    followTransfer(session, "Block");
    exitStatus = reportEnd(session, "Console software sent.");
    signal(SIGINT, SIG_DFL);
    if (simulated) {
      for (const sim::SimReport& r : sim::virtualConsoleReports()) {
        std::printf("Virtual console received %zu bytes in %zu items%s\n", r.received.size(), r.items.size(),
                    r.complete ? "" : " (incomplete)");
        for (const sim::SimItem& item : r.items)
          std::printf("  %s: %zu of %zu bytes, %zu pauses\n", shown(item.header.substr(0, 14)).c_str(),
                      item.data.size(), item.declaredSize, item.stretchDrops.size());
        for (const std::string& e : r.errors) std::printf("  wire error: %s\n", e.c_str());
      }
    }
  });
}

// split-rom ROM: a console ROM image cut into its two files.
void addSplitRomVerb(CLI::App& app) {
  static std::string pattern;

  auto* split =
      app.add_subcommand("split-rom",
                         "Cut a 512 KB console ROM image ROM into two files beside it: ROM's name with its "
                         "extension replaced by -tecpat.e8v and by -code.bin");
  split->add_option("ROM", pattern, "ROM image")->required();
  split->callback([] {
    exitStatus = 1;
    const Result<std::vector<uint8_t>> read = readFileBytes(pattern);
    if (!read) {
      std::fprintf(stderr, "%s: %s\n", shown(pattern).c_str(), errorText(read.error()).c_str());
      return;
    }
    const std::vector<uint8_t>& rom = *read;
    if (rom.size() < 512 * 1024) {
      std::fprintf(stderr, "%s: %zu bytes; a console ROM image holds 524288\n", shown(pattern).c_str(),
                   rom.size());
      return;
    }
    if (fileNameOf(pattern).find('.') == std::string::npos) {
      std::fprintf(stderr, "%s: the name needs an extension (it is replaced by -tecpat.e8v and -code.bin)\n",
                   shown(pattern).c_str());
      return;
    }
    if (splitRomFile(pattern) != 1) {
      std::fprintf(stderr, "%s: cannot write the output files\n", shown(pattern).c_str());
      return;
    }
    const std::string base = pattern.substr(0, pattern.rfind('.'));
    std::printf("%s-tecpat.e8v\n%s-code.bin\n", shown(base).c_str(), shown(base).c_str());
    exitStatus = 0;
  });
}

// techniques [--json]: the console's catalogue.
void addTechniquesVerb(CLI::App& app) {
  auto* techniques = app.add_subcommand(
      "techniques",
      "List the console's techniques: number, knitted from a pattern drawing, with a back bed, name");
  static bool json = false;
  techniques->add_flag("--json", json, "print the list as one JSON array");
  techniques->callback([] {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int number = 0; number < 1000; ++number) {
      const int flags = catalogueTechniqueFlags(number);
      if (flags < 0) continue;
      const bool drawing = (flags & (kTechFront | kTechBack)) != 0, backBed = (flags & kTechBack) != 0;
      const char* name = catalogueTechniqueName(number);
      if (!json) {
        std::printf("%d\t%s\t%s\t%s\n", number, drawing ? "yes" : "no", backBed ? "yes" : "no",
                    name ? name : "");
        continue;
      }
      nlohmann::ordered_json t;
      t["number"] = number;
      t["drawing"] = drawing;
      t["backBed"] = backBed;
      t["name"] = name ? nlohmann::ordered_json(name) : nlohmann::ordered_json();
      list.push_back(std::move(t));
    }
    if (json) std::printf("%s\n", list.dump().c_str());
    exitStatus = 0;
  });
}

}  // namespace

void addConsoleVerbs(CLI::App& app) {
  addEncodeVerb(app);
  addSendVerb(app);
  addSoftwareVerb(app);
  addSplitRomVerb(app);
  addTechniquesVerb(app);
}

}  // namespace purlgate::cli
