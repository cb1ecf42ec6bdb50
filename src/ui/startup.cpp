// SPDX-License-Identifier: GPL-3.0-or-later
// The start and end of the process: command line, host link stand-in, application bag, settings, the
// cable check and the first dialog.
#include <sys/stat.h>

#include <QApplication>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "itembag/item_names.h"
#include "itembag/itembag.h"
#include "platform/printable.h"
#include "ports/cable_detection.h"
#include "purlgate_version.h"
#include "shell/command_line.h"
#include "shell/host_link.h"
#include "shell/settings_store.h"
#include "sim/virtual_console.h"
#include "ui/program.h"
#include "ui/string_ids.h"

namespace purlgate {

StartupContext& startupContext() {
  static StartupContext context;
  return context;
}

namespace {

// The virtual console joins the cables found as the port "SIM".
void addSimulatedPort(Bag* app) {
  Table* t = bagGetTable(app, items::kPorts);
  if (!t) {
    t = tableCreate(1, 0);
    tableSetField(t, kTableFieldRow, 0, "Port1");
  }
  bool present = false;
  for (int r = 0; r < tableRowCount(t); ++r) present = present || tableGetField(t, r, 0) == "SIM";
  if (!present) {
    const char record[] = "SIM";
    tableSetRow(t, kTableAppend, record, sizeof record);
  }
  bagSetTable(app, items::kPorts, t);
  tableDestroy(t);
}

// The buttons of "CableNotFound" beside Close.
constexpr int kRetryButton = kIdRetry, kContinueButton = 1004;

// The second field of `Ports`: the note beside a port (kNoPermissionNote, or "").
constexpr const char* kPortNoteField = "PortNote";

}  // namespace

int findCables(Bag* app) {
  const StartupContext& ctx = startupContext();
  return ctx.detect ? ctx.detect(app) : storeCablePorts(app, detectCables());
}

int storeCablePorts(Bag* app, const std::vector<CablePort>& ports) {
  if (ports.empty()) return -1;
  if (!app) return 1;
  Table* table = tableCreate(2, 0);
  tableSetField(table, kTableFieldRow, 0, items::kPort1);
  tableSetField(table, kTableFieldRow, 1, kPortNoteField);
  for (const CablePort& p : ports) {
    const std::string record = p.port + '\0' + p.note + '\0';
    tableSetRow(table, kTableAppend, record.data(), static_cast<int>(record.size()));
  }
  bagSetTable(app, items::kPorts, table);
  tableDestroy(table);
  return 1;
}

std::string listedPortNote(Bag* app, const std::string& port) {
  if (!app || port.empty()) return {};
  const int row = bagTableFindField(app, items::kPorts, port.data(), static_cast<int>(port.size()), 0, 0);
  if (row < 0) return {};
  Table* table = bagGetTable(app, items::kPorts);
  std::string note;
  for (int f = 0; table && f < tableFieldCount(table); ++f)
    if (tableFieldName(table, f) == kPortNoteField) note = tableGetField(table, row, f);
  tableDestroy(table);
  return note;
}

// Stores the settings at the end; a store that failed is said (a read-only file has said so itself), and
// the run's answer stays what it was.
static void storeAndSay(DlgWindow window, Bag* app) {
  const std::string said = settingsNotStoredText(settingsFilePath(), storeSettings(app));
  if (!said.empty()) dlgDoMessage(window, kMbIconExclamation, "Purlgate", localMessage(said).c_str());
}

int MainProcedure(DlgWindow window, int, const char* const*, Bag* stage, Bag* app) {
  StartupContext& ctx = startupContext();
  ctx.mainProcedureRan = true;
  // The technique catalogues are compiled into the program; nothing to load.
  dlgSetIcon(window, 0, "E8K_ICON");
  readStoredSettings(app);
  // The service codes are opened by hand in the settings file ("debug=1"); the program never writes it.
  if (std::string debug; readSetting("debug", debug) && debug == "1") bagSetNumeric(app, items::kDebug, 1);
  std::string folder = ctx.workingFolder;
  if (folder.empty()) {
    std::error_code error;
    folder = std::filesystem::current_path(error).string();
  }
  const std::string path = patternPathFromArguments(ctx.argumentLine, folder);
  struct stat st {};
  if (!path.empty() && ::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
    // A mistyped name says so, and the stored pattern stays rather than being replaced by nothing.
    const std::string text = "Cannot load file " + printableName(path) + "; it does not exist";
    dlgDoMessageEx(window, kMbIconExclamation, strings::kPatternLoad, text.c_str());
  } else if (!path.empty()) {
    bagSetString(app, items::kCurrentPattern, path.c_str());
  }
  bagSetNumeric(app, items::kIdle, 1);
  if (!ctx.systemSupported) {
    dlgDoMessage(window, 0, "Purlgate", "Not supported on this operating system");
    return 1;
  }
  int found = findCables(app);
  if (ctx.simulate) {
    addSimulatedPort(app);
    // Trying the program without a cable: the virtual console is the port unless a listed one is set.
    const std::string port = bagGetString(app, items::kPort1);
    if (port.empty() || bagTableFindField(app, "Ports", port.data(), static_cast<int>(port.size()), 0, 0) < 0)
      bagSetString(app, items::kPort1, "SIM");
    found = 1;
  }
  if (found == 1) {
    const int code = dlgDoDialog(window, "Configuration", stage, app);
    storeAndSay(window, app);
    return code;
  }
  for (;;) {
    const int answer = dlgDoDialog(window, "CableNotFound", stage, app);
    if (answer == kRetryButton) {
      if (findCables(app) != 1) continue;
      const int code = dlgDoDialog(window, "Configuration", stage, app);
      storeAndSay(window, app);
      return code;
    }
    if (answer != kContinueButton) return 1;
    // Without the machine the pattern can still be looked at and printed. The stored port stays as it
    // was: a port found later for one download is not taken for the knitter's port.
    ctx.withoutCable = true;
    const bool hadPort = bagGetType(app, items::kPort1) != 0;
    const std::string port = bagGetString(app, items::kPort1);
    const int code = dlgDoDialog(window, "Purlgate", stage, app);
    if (hadPort)
      bagSetString(app, items::kPort1, port.c_str());
    else
      bagSetItem(app, items::kPort1, nullptr, 0);
    storeAndSay(window, app);
    if (!hadPort) deleteSetting("Port1");
    ctx.withoutCable = false;
    return code;
  }
}

int answerInformationOptions(int argc, const char* const* argv, std::FILE* out) {
  bool help = false, version = false;
  for (int i = 1; i < argc; ++i) {
    if (!argv[i]) continue;
    help = help || std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
    version = version || std::strcmp(argv[i], "--version") == 0;
  }
  if (help) {
    std::fputs(
        "Usage: purlgate [--simulate] [PATTERN]\n"
        "Shows a knitting pattern and downloads it to the E8000 console over a Knotwire or Quillwire 7\n"
        "cable.\n"
        "\n"
        "  PATTERN        the pattern file to open instead of the last one (a relative path is taken\n"
        "                 from the current folder)\n"
        "  --simulate     offer the virtual console as the port SIM: try everything without a machine\n"
        "  /m:N /a:N      started by a pattern program: its monitor handle and application id\n"
        "  /d             debug start (alone): the options are read from CmdLine in the group\n"
        "                 [Monitor] of Purlgate.conf\n"
        "  -h, --help     show this help and exit\n"
        "  --version      show the version and exit\n"
        "\n"
        "The command-line tool is purlgate-cli (purlgate-cli --help).\n",
        out);
    return 0;
  }
  if (version) {
    std::fprintf(out, "purlgate %s\n%s\nLicense: GPL-3.0-or-later\n", PURLGATE_VERSION, PURLGATE_COPYRIGHT);
    return 0;
  }
  return -1;
}

int runProgram(int argc, const char* const* argv) {
  StartupContext& ctx = startupContext();
  ctx.argumentLine = argumentLine(argc, argv, &ctx.simulate);
  CommandLine cl;
  splitCommandLine(ctx.argumentLine, cl);
  if (cl.debugStart) {
    if (cl.monitor != 0 || cl.appId != 0 || !cl.words.empty()) {
      dlgDoMessage(nullptr, kMbOk | kMbIconStop, "ERROR", "/d option must be used alone");
      return 0;
    }
    splitCommandLine(profileCommandLine(), cl);
    cl.debugStart = true;
  }
  if (cl.monitor == 0 || cl.appId == 0) {
    cl.monitor = 0;
    cl.appId = 0;
  }
  if (cl.debugStart && dlgDoMessage(nullptr, kMbYesNo | kMbIconQuestion, "WARNING",
                                    "Debugging while Monitor is not running.  \nContinue?") == kIdNo)
    return 0;

  if (ctx.simulate) {
    sim::SimOptions options;
    options.lineSpeed = 1;  // the real line speed, so that the progress shows as with a machine
    sim::installVirtualConsole(options);
  }

  hostStartAppl(cl.monitor, cl.appId, 0, nullptr, 0);
  Bag* stage = bagOpen("StageMain:Stage");
  if (stage) stageGetDialogXY(stage);
  char bagName[128] = {};
  hostGetBagName(cl.monitor, cl.appId, bagName);
  const int switchMenu = stageRegisterSwitchToMenu();
  const int hideMenu = stageRegisterHideMenu();

  DlgWindow base = dlgCreateBaseWnd(0, 0, stage);
  // The main procedure runner.
  std::vector<const char*> args = {"=MainProcedure"};
  for (const std::string& w : cl.words) args.push_back(w.c_str());
  args.push_back(nullptr);
  ctx.applicationBagName = bagName[0] ? bagName : "appmain:Perm";
  Bag* app = bagName[0] ? bagOpenShared(bagName) : bagOpen("appmain:Perm");
  int result = -1;
  if (app) {
    result = MainProcedure(base, static_cast<int>(args.size()) - 1, args.data(), stage, app);
    bagClose(app);
  }
  if (!app || result == -1) dlgDoMessage(base, kMbIconStop, "Startup", "Application failure");
  dlgDestroyBaseWnd(base);

  // What the exit handler does.
  if (switchMenu) stageUnregisterSwitchToMenu(switchMenu);
  if (hideMenu) stageUnregisterHideMenu(hideMenu);
  if (stage) {
    stageSaveDialogXY(stage);
    bagClose(stage);
  }
  hostQuitAppl(cl.monitor, cl.appId);
  if (ctx.simulate) sim::removeVirtualConsole();
  return 0;
}

}  // namespace purlgate
