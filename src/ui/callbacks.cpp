// SPDX-License-Identifier: GPL-3.0-or-later
// The callbacks of the configuration and About dialogs and of the help choice, and the message
// wrappers over the string table.
#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "formdeck/definition.h"
#include "itembag/item_names.h"
#include "itembag/itembag.h"
#include "platform/data_folder.h"
#include "platform/port_open_message.h"
#include "ports/cable_detection.h"
#include "purlgate_version.h"
#include "shell/describe_windows.h"
#include "ui/editor.h"
#include "ui/prepare_dialog.h"
#include "ui/program.h"

namespace purlgate {

// Literal text wins over the id. Otherwise the id is looked up in the string table, and id 0 skips
// the lookup and gives an empty string. The result is cut to 256 characters, so a 300-character
// table string comes back as its first 256.
std::string MessageText::resolve() const {
  if (text) return text;
  std::string s;
  if (id != 0) formdeck::findString(id, s);
  if (s.size() > 256) s.resize(256);
  return s;
}

int dlgDoMessageEx(DlgWindow window, unsigned style, MessageText title, MessageText text) {
  // Both resolved strings are temporaries that live until the end of the full expression, so their
  // c_str pointers stay valid for the whole call.
  return dlgDoMessage(window, style, title.resolve().c_str(), text.resolve().c_str());
}

int dlgDoMessageEx4(DlgWindow window, unsigned style, MessageText title, MessageText t1, MessageText t2,
                    MessageText t3, MessageText t4) {
  // The four parts go through "%s%s%s%s" rather than being used as the format, so a '%' inside any
  // of them is printed as it stands.
  return dlgDoMessageFmt(window, style, title.resolve().c_str(), "%s%s%s%s", t1.resolve().c_str(),
                         t2.resolve().c_str(), t3.resolve().c_str(), t4.resolve().c_str());
}

int dlgDoMessageFmtEx(DlgWindow window, unsigned style, MessageText title, int formatId, ...) {
  std::string format;
  // The format comes from the string table by id, while the title may be literal text or an id.
  formdeck::findString(formatId, format);
  va_list args;
  va_start(args, formatId);
  // The format is one of the program's own strings, never outside text.
  const int r = dlgDoMessageVFmt(window, style, title.resolve().c_str(), format.c_str(), args);
  va_end(args);
  return r;
}

int dlgDoMessageFmtExReason(DlgWindow window, unsigned style, MessageText title, int formatId,
                            const char* arg, const std::string& reason) {
  std::string format;
  formdeck::findString(formatId, format);
  // The format is one of the program's own strings, never outside text.
  const int length = std::snprintf(nullptr, 0, format.c_str(), arg);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::snprintf(text.data(), text.size() + 1, format.c_str(), arg);
  // The reason is translated and joined after ": ", so "Cannot open ttyUSB0" becomes "Cannot open
  // ttyUSB0: " plus the local wording.
  if (!reason.empty()) text += ": " + localMessage(reason);
  return dlgDoMessage(window, style, title.resolve().c_str(), text.c_str());
}

namespace {
// The port whose missing permission was last explained: once per choice, not at every keystroke.
std::string explainedPort;

// A listed cable that this user may not open: say what to do about it.
void explainPortPermission(DlgCtl* handle) {
  Bag* app = dlgAppBag(handle);
  const std::string port = app ? bagGetString(app, items::kPort1) : std::string();
  // Clearing on any other note means that going back to a forbidden port after choosing a usable
  // one explains it again.
  if (listedPortNote(app, port) != kNoPermissionNote) {
    explainedPort.clear();
    return;
  }
  if (port == explainedPort) return;
  explainedPort = port;
  auto* window = dlgWindowOf(handle);
  dlgDoMessage(window, kMbIconExclamation, uiText("Messages", "Serial Port").c_str(),
               portOpenMessage(port, EACCES).c_str());
}
}  // namespace

int CB_Port(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  // The default handling runs first. Its low byte carries the verdict, and a refusal below keeps
  // the upper bits and replaces only that byte.
  const int r = dlgCtlDefProc(handle, message, p1, p2);
  // Reset at each opening of the dialog, so the first showing of a forbidden port is always
  // explained.
  if (message == kDlgInitialised) explainedPort.clear();
  if (message == kDlgChangedShown) explainPortPermission(handle);
  if (message != kDlgValidate || (r & 0xFF) == kDlgRefused) return r;
  // Any name the cable list offers, whatever its length (ttyUSB10, ttyACM0...), or the path of a terminal
  // device this user can open.
  const int length = dlgCtlGetText(handle, nullptr, 0);
  // An empty field, or text longer than 4096 characters, is refused without being read.
  if (length <= 0 || length > 4096) return (r & ~0xFF) | kDlgRefused;
  // One extra byte for the terminator that the text copy writes; the resize then drops it.
  std::string typed(static_cast<std::size_t>(length) + 1, '\0');
  dlgCtlGetText(handle, typed.data(), length + 1);
  typed.resize(static_cast<std::size_t>(length));
  const int ports = dlgGetIndexFromTag(handle, "Ports");
  // The text is accepted when it is found in the dialog's Ports table or is a terminal path this
  // user can open; anything else is refused.
  if (dlgTableFindField(handle, ports, typed.data(), length, 0, 0) >= 0 || isOpenableTtyPath(typed)) return r;
  return (r & ~0xFF) | kDlgRefused;
}

// --- About ----------------------------------------------------------------------------------------

VersionFacts buildVersionFacts() {
  VersionFacts f;
  if (*PURLGATE_VERSION) f.productVersion = PURLGATE_VERSION;
  if (*PURLGATE_COPYRIGHT) f.legalCopyright = PURLGATE_COPYRIGHT;
  return f;
}

namespace {
// The sources the About dialog reads. setVersionSource can replace them.
std::function<VersionFacts()> versionFacts = buildVersionFacts;
std::function<std::string()> systemLine = describeRunningSystem;
}  // namespace

void setVersionSource(std::function<VersionFacts()> facts, std::function<std::string()> line) {
  // An empty function restores the default, so both sources are always callable when the dialog
  // opens.
  versionFacts = facts ? std::move(facts) : buildVersionFacts;
  systemLine = line ? std::move(line) : describeRunningSystem;
}

void fillAboutItems(Bag* app, const VersionFacts& facts, const std::string& line) {
  if (facts.readable) {
    auto put = [app](const char* item, const std::optional<std::string>& value) {
      // Empty or absent values clear the item rather than storing an empty string.
      if (value && !value->empty())
        bagSetString(app, item, value->c_str());
      else
        bagSetItem(app, item, nullptr, 0);
    };
    put("PurlgateVersion", facts.productVersion);
    put("PurlgateCopyright", facts.legalCopyright);
  }
  bagSetString(app, items::kWinVer, line.c_str());
}

int CB_PurlgateVersion(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  // The items are filled before the default handling of the initialising message, and only when
  // the dialog has an application bag.
  if (message == kDlgInitialised)
    if (Bag* app = dlgAppBag(handle)) fillAboutItems(app, versionFacts(), systemLine());
  return dlgCtlDefProc(handle, message, p1, p2);
}

// --- Help -----------------------------------------------------------------------------------------

std::string helpPagePath(const std::string& language) {
  const std::string folder = dataFolder();
  // With no data folder the path is empty, and openHelp then shows the not-found message.
  if (folder.empty()) return std::string();
  // Any other language, for example "es", falls back to the English page.
  const char* page = language == "nl"   ? "/help/PurlgateNl.html"
                     : language == "de" ? "/help/PurlgateDe.html"
                     : language == "fr" ? "/help/PurlgateFr.html"
                     : language == "it" ? "/help/PurlgateIt.html"
                                        : "/help/PurlgateEn.html";
  return folder + page;
}

namespace {
int openHelp(DlgCtl* handle, int message, intptr_t p1, intptr_t p2, const std::string& language) {
  // Only activation opens help; every other message gets the default handling.
  if (message != kDlgActivated) return dlgCtlDefProc(handle, message, p1, p2);
  auto* window = dlgWindowOf(handle);
  const std::string path = helpPagePath(language);
  struct stat st {};
  // The page must exist and be a regular file, so a directory with that name counts as missing.
  if (!path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    openPage(window, path);
  } else {
    // Said in the language of the page asked for.
    dlgDoMessage(window, kMbOk, "Purlgate",
                 language == "nl"   ? "Help bestand niet gevonden"
                 : language == "de" ? "Hilfedatei nicht gefunden"
                 : language == "fr" ? "Fichier d'aide introuvable"
                 : language == "it" ? "File della guida non trovato"
                                    : uiText("Messages", "Help file not installed").c_str());
  }
  // Reported as handled whether the page opened or the message was shown.
  return kDlgHandled;
}
}  // namespace

int CB_HelpNl(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  return openHelp(handle, message, p1, p2, "nl");
}

int CB_HelpEn(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  return openHelp(handle, message, p1, p2, "en");
}

int CB_HelpDe(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  return openHelp(handle, message, p1, p2, "de");
}

int CB_HelpFr(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  return openHelp(handle, message, p1, p2, "fr");
}

int CB_HelpIt(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  return openHelp(handle, message, p1, p2, "it");
}

// Binds each name that dialog definitions refer to onto its function. Field callbacks and
// whole-dialog procedures are registered through separate calls.
void registerProgramFunctions() {
  dlgRegisterCallback("CB_Port", CB_Port);
  dlgRegisterCallback("CB_PurlgateVersion", CB_PurlgateVersion);
  dlgRegisterCallback("CB_HelpNl", CB_HelpNl);
  dlgRegisterCallback("CB_HelpEn", CB_HelpEn);
  dlgRegisterCallback("CB_HelpDe", CB_HelpDe);
  dlgRegisterCallback("CB_HelpFr", CB_HelpFr);
  dlgRegisterCallback("CB_HelpIt", CB_HelpIt);
  dlgRegisterCallback("CB_CurrentPattern", CB_CurrentPattern);
  dlgRegisterCallback("CB_RightAlign", CB_RightAlign);
  dlgRegisterCallback("CB_Browse", CB_Browse);
  dlgRegisterCallback("CB_BrowseBack", CB_BrowseBack);
  dlgRegisterCallback("CB_ClearBack", CB_ClearBack);
  dlgRegisterCallback("CB_Close", CB_Close);
  dlgRegisterCallback("CB_Download", CB_Download);
  dlgRegisterCallback("PictureFld", PictureFld);
  dlgRegisterCallback("CB_Progress", CB_Progress);
  dlgRegisterCallback("CB_InProgress", CB_InProgress);
  dlgRegisterCallback("CB_Progress_OK", CB_Progress_OK);
  dlgRegisterCallback("CB_Cancel", CB_Cancel);
  dlgRegisterProcedure("Pattern2E8k", Pattern2E8k);
  dlgRegisterCallback("CB_Technique", CB_Technique);
  dlgRegisterProcedure("ChooseTechnique", ChooseTechnique);
  dlgRegisterCallback("CB_MethodWords", CB_MethodWords);
  // The full view and printing.
  dlgRegisterProcedure("DP_ShowFull", DP_ShowFull);
  dlgRegisterCallback("CB_Print", CB_Print);
  dlgRegisterCallback("CB_PrintChart", CB_PrintChart);
  dlgRegisterCallback("CB_Prepare", CB_Prepare);
  // The bitmap field, console software and the ROM split.
  dlgRegisterCallback("BitmapFld", BitmapFld);
  dlgRegisterCallback("CB_BrowseBin", CB_BrowseBin);
  dlgRegisterProcedure("Bin2E8k", Bin2E8k);
  dlgRegisterProcedure("SplitRom", SplitRom);
  // (end of the bitmap field, console software and the ROM split)
  setKslChooser(nullptr);
  dlgRegisterProcedure("MainProcedure", MainProcedure);
}

}  // namespace purlgate
