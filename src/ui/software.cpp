// SPDX-License-Identifier: GPL-3.0-or-later
// Console software from the desktop program: choosing a software file in "LoadSoftware", getting the
// console ready with "ProgramBinMsg" and sending it through the download session under the progress
// dialog; and the ROM split of the service code.
#include <string>

#include "console/download_session.h"
#include "console/transfer.h"
#include "formdeck/definition.h"
#include "itembag/item_names.h"
#include "itembag/itembag.h"
#include "platform/data_folder.h"
#include "platform/debug_log.h"
#include "platform/file_io.h"
#include "platform/printable.h"
#include "ui/program.h"
#include "ui/string_ids.h"

namespace purlgate {

namespace {

constexpr std::size_t kRomSize = 512 * 1024;
constexpr int kPrgButton = 1023, kLdButton = 1033, kTpButton = 1034;

std::string fileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string softwareFolder() {
  std::string folder = dataFolder();
  if (folder.empty()) folder = programFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

int Bin2E8k(DlgWindow window, int, const char* const*, Bag* stage, Bag* app) {
  bagSetItem(app, items::kBin2Load, nullptr, 0);
  int result = dlgDoDialog(window, "LoadSoftware", stage, app);
  if (result == kIdOk) {
    bagSetNumeric(app, items::kCancelling, 0);
    result = dlgDoDialog(window, "ProgramBinMsg", stage, app);
    if (result != kIdCancel && result != 5) {
      std::string file = bagGetString(app, items::kBin2Load);
      if (bagGetType(app, items::kBin2Load) == 0) file = bagGetString(app, items::kCurrentPattern);
      DownloadSession session;
      session.request.port = bagGetString(app, items::kPort1);
      if (!followTransfer(window, session, startSoftwareTransfer(session, file), "Load Software", stage, app))
        result = -1;
    }
  }
  bagSetItem(app, items::kStatus, nullptr, 0);
  return result;
}

int CB_BrowseBin(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  if (message != kDlgActivated) return dlgCtlDefProc(handle, message, p1, p2);
  Bag* app = dlgAppBag(handle);
  auto* window = dlgWindowOf(handle);
  const int r = dlgCtlDefProc(handle, message, p1, p2);
  if (!app) return r;
  // The program files (PRG) and loaders (LD) lie in the Code folder, the technique data (T&P) in TecPat.
  const int id = dlgGetItemInfo(handle, dlgGetIndexFromHandle(handle), 2);
  const char* sub = nullptr;
  if ((id == kPrgButton && bagGetType(app, items::kPrgTable) != 0) ||
      (id == kLdButton && bagGetType(app, items::kLdTable) != 0))
    sub = "Upgrade_Disk/Code/";
  else if (id == kTpButton && bagGetType(app, items::kTPTable) != 0)
    sub = "Upgrade_Disk/TecPat/";
  if (!sub) return r;
  std::string path = softwareFolder() + sub + bagGetString(app, items::kName);
  std::string title;
  formdeck::findString(strings::kSelectPatternFile, title);
  if (title.size() > 63) title.resize(63);
  log("%s\n", printableName(path).c_str());
  // One remembered filter position serves every file dialog; this one has a single entry.
  int& remembered = rememberedFilterPosition();
  int filterIndex = remembered > 0 ? remembered : 1;
  if (dlgChooseOpenFile(window, title, {{uiText("Messages", "All binary files"), "*.bin"}}, filterIndex,
                        path) &&
      !path.empty()) {
    remembered = filterIndex;
    // Through the engine, so that the field and the OK button follow at once.
    const int field = dlgGetIndexFromTag(handle, "Bin2Load");
    if (field >= 0)
      dlgSetItem(handle, field, path.c_str(), 0);
    else
      bagSetString(app, items::kBin2Load, path.c_str());
  } else
    dlgDoMessageEx(window, 0, strings::kBrowse, strings::kNoPatternFileSelected);
  for (const char* table : {items::kPrgTable, items::kLdTable, items::kTPTable})
    bagSetItem(app, table, nullptr, 0);
  return r;
}

int SplitRom(DlgWindow window, int, const char* const*, Bag*, Bag* app) {
  const std::string path = bagGetString(app, items::kCurrentPattern);
  if (splitRomFile(path) == 1) return 1;
  // Nothing was written; say why rather than leave the knitter looking for files that never came.
  const Result<std::size_t> size = checkFileForReading(path);
  std::string reason;
  if (path.empty())
    reason = "No file selected";
  else if (!size)
    reason = errorText(size.error());
  else if (*size < kRomSize)
    reason = std::to_string(*size) + " bytes; a console ROM image holds 524288";
  else if (fileNameOf(path).find('.') == std::string::npos)
    reason = "the name needs an extension (it is replaced by -tecpat.e8v and -code.bin)";
  else
    reason = "cannot write the output files";
  const std::string text = printableName(path) + ": " + reason;
  dlgDoMessage(window, kMbIconExclamation, "Split ROM", text.c_str());
  return -1;
}

}  // namespace purlgate
