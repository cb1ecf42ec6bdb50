// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern field of the main dialog: loading the chosen pattern, its picture file and its numbers;
// choosing a pattern with the browse buttons or by dropping files; the file field of the configuration.
#include <QCoreApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "formdeck/definition.h"
#include "itembag/item_names.h"
#include "itembag/itembag.h"
#include "patterns/loader.h"
#include "patterns/readers/ksl.h"
#include "patterns/sti_image.h"
#include "patterns/sti_to_bmp.h"
#include "platform/ascii_case.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/printable.h"
#include "prepare/picture_kind.h"
#include "shell/settings_store.h"
#include "ui/editor.h"
#include "ui/prepare_dialog.h"
#include "ui/program.h"
#include "ui/string_ids.h"

namespace purlgate {

namespace {

struct FilterEntry {
  int id;
  const char* patterns;
};
constexpr FilterEntry kFilterTable[] = {
    {3063,
     "*.PAT;*.BPT;*.BMP;*.STC;*.SBR;*.DAT;*.CUT;*.PCX;*.KT;*.A00;*.P00;*.CST;*.STP;*.TXT;*.NIT;*.PBM;*.PGM;*."
     "PPM;"
     "*.KSW;*.KSL;*.QPA;*.MT;*.MTF;*.PNG;*.GIF"},
    {3064, "*.PAT"},
    {3065, "*.BPT"},
    {3068, "*.BMP"},
    {3079, "*.STC"},
    {3080, "*.SBR"},
    {3081, "*.DAT"},
    {3082, "*.CUT"},
    {3083, "*.PCX"},
    {3123, "*.KT"},
    {3124, "*.A00"},
    {3125, "*.P00"},
    {3084, "*.CST"},
    {3085, "*.STP"},
    {3091, "*.TXT"},
    {3093, "*.NIT"},
    {3095, "*.PBM"},
    {3096, "*.PGM"},
    {3097, "*.PPM"},
    {3098, "*.KSW"},
    {3099, "*.KSL"},
    {3120, "*.QPA"},
    {3121, "*.MT"},
    {3122, "*.MTF"},
    {3126, "*.PNG"},
    {3127, "*.GIF"},
    // Photos and drawings go to prepare; any other file is tried by its content.
    {3128, "*.JPG;*.JPEG;*.PNG;*.GIF;*.BMP;*.WEBP;*.TIF;*.TIFF;*.HEIC;*.HEIF;*.PBM;*.PGM;*.PPM"},
    {3129, "*"},
};

// One number for every file dialog of the process: the filter entry last used (0: none yet).
int rememberedFilter = 0;

std::function<int(Bag*)> kslChooser;

std::string lower(const std::string& s) {
  return asciiLower(s);
}

void clearItems(Bag* app, std::initializer_list<const char*> items) {
  for (const char* item : items) bagSetItem(app, item, nullptr, 0);
}

// Selects the whole text once the engine has shown it: the caret then stands at the end.
void selectWholeText(DlgCtl* handle) {
  QPointer<QLineEdit> e = qobject_cast<QLineEdit*>(dlgCtlWindow(handle));
  if (!e) return;
  QTimer::singleShot(0, e, [e] {
    if (e) e->setSelection(0, static_cast<int>(e->text().size()));
  });
}

// Dropped files set a field's item; with several files the last one stays. Installed on the field itself,
// or on the whole window for the pattern field.
class DropTarget : public QObject {
 public:
  DropTarget(QWidget* watched, DlgCtl* handle, int index)
      : QObject(watched), handle_(handle), index_(index) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      auto* e = static_cast<QDropEvent*>(event);
      if (!e->mimeData()->hasUrls()) return false;
      e->acceptProposedAction();
      return true;
    }
    if (event->type() != QEvent::Drop) return false;
    auto* e = static_cast<QDropEvent*>(event);
    std::string last;
    for (const QUrl& url : e->mimeData()->urls()) {
      if (!url.isLocalFile()) continue;
      const std::string path = url.toLocalFile().toStdString();
      if (!path.empty()) last = path;
    }
    // The field's item takes the last file, and the field shows (and loads) it even when it is the same.
    if (!last.empty()) dlgSetItem(handle_, index_, last.c_str(), 0);
    e->acceptProposedAction();
    return true;
  }

 private:
  DlgCtl* handle_;
  int index_;
};

void acceptDrops(QWidget* widget, DlgCtl* handle, int index) {
  if (!widget || index < 0 || widget->property("purlgateDrop").toBool()) return;
  widget->setProperty("purlgateDrop", true);
  widget->setAcceptDrops(true);
  widget->installEventFilter(new DropTarget(widget, handle, index));
}

// The folder of a path with its "/", or "" when it names none.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The newest first, each once, at most kRecentFiles.
void rememberRecent(Bag* app, const std::string& path) {
  if (path.empty() || path.find('\n') != std::string::npos || path.find('\r') != std::string::npos) return;
  std::vector<std::string> list = recentFiles(app);
  list.erase(std::remove(list.begin(), list.end(), path), list.end());
  list.insert(list.begin(), path);
  if (list.size() > kRecentFiles) list.resize(kRecentFiles);
  std::string joined;
  for (const std::string& p : list) joined += p + "\n";
  bagSetString(app, items::kRecentFiles, joined.c_str());
}

// The selection dialog's table "KslTable": one row a listed pattern, with the columns "Name", "Sts",
// "Rows", "Type" and "pDir".
constexpr const char* kKslColumns[5] = {"Name", "Sts", "Rows", "Type", "pDir"};

void putKslTable(Bag* bag, const KslLibrary& lib) {
  Table* table = tableCreate(5, 0);
  for (int i = 0; i < 5; ++i) tableSetField(table, kTableFieldRow, i, kKslColumns[i]);
  for (const KslEntry& e : lib.entries) {
    std::string record;
    for (const std::string& field : kslTableFields(e)) {
      record += field;
      record += '\0';
    }
    tableAddRow(table, kTableAppend);
    tableSetRow(table, tableRowCount(table) - 1, record.data(), static_cast<int>(record.size()));
  }
  bagSetTable(bag, items::kKslTable, table);
  tableDestroy(table);
}

// The library's list goes to the selection dialog in the bag "PermBag"; the dialog leaves the chosen
// row's fields there as items named after the columns (or answers 2 when cancelled).
KslChoice chooseInLibraryBag(const KslLibrary& lib) {
  Bag* bag = bagOpen("PermBag");
  struct Closer {
    Bag* bag;
    ~Closer() { bagClose(bag); }
  } closer{bag};
  putKslTable(bag, lib);
  // A choice left from an earlier selection must not be taken for this one.
  for (const char* column : kKslColumns) bagSetItem(bag, column, nullptr, 0);

  KslChoice choice;
  if ((kslChooser ? kslChooser(bag) : 2) == 2) return choice;
  if (bagGetType(bag, items::kName) == 0) {
    choice.answer = KslChoice::Answer::nothing;
    return choice;
  }
  choice.answer = KslChoice::Answer::chosen;
  choice.index = bagGetNumeric(bag, items::kPDir);
  char name[128];
  bagGetString(bag, items::kName, name, sizeof name);
  choice.name = name;
  return choice;
}

// The library dialog lists "KslTable"; OK leaves the chosen row's fields in the bag.
int chooseFromLibrary(Bag* bag) {
  // OK needs a row picked in this dialog, not one left from an earlier choice.
  bagSetItem(bag, items::kName, nullptr, 0);
  const int code = dlgDoDialog(nullptr, "KslSelect", nullptr, bag);
  return code == kIdOk ? 1 : 2;
}

// The shared steps of the two browse buttons: choose, the marker file, a library, then store.
int browse(DlgCtl* handle, int message, intptr_t p1, intptr_t p2, bool front) {
  if (message != kDlgActivated) return dlgCtlDefProc(handle, message, p1, p2);
  Bag* app = dlgAppBag(handle);
  auto* window = dlgWindowOf(handle);
  // The dialog opens in the folder of the pattern shown (for the back pattern, of that one first).
  std::string path;
  if (app) {
    path = folderOf(bagGetString(app, front ? "CurrentPattern" : "BackPattern"));
    if (path.empty() && !front) path = folderOf(bagGetString(app, items::kCurrentPattern));
  }
  if (!ChoosePatternFile(path, window)) {
    dlgDoMessageEx(window, 0, strings::kBrowse, strings::kNoPatternFileSelected);
    return dlgCtlDefProc(handle, message, p1, p2);
  }
  if (isMarkerFile(path)) {
    if (front)
      clearItems(app, {"CurrentPattern", "CurrentPatternBmp", "nStitches", "nRows", "Method"});
    else
      clearItems(app, {"BackPattern"});
    return dlgCtlDefProc(handle, message, p1, p2);
  }
  if (lower(patternExtension(path)) == "ksl") {
    if (SelectKslPattern(path, chooseInLibraryBag) != 0) {
      dlgDoMessageEx(window, 0, strings::kBrowse, strings::kNoPatternFileSelected);
      return dlgCtlDefProc(handle, message, p1, p2);
    }
  }
  const int r = dlgCtlDefProc(handle, message, p1, p2);
  // Through the engine, so that the field shows the path and loads it again even when it is the same.
  const char* item = front ? "CurrentPattern" : "BackPattern";
  const int field = dlgGetIndexFromTag(handle, item);
  if (field >= 0)
    dlgSetItem(handle, field, path.c_str(), 0);
  else if (app)
    bagSetString(app, item, path.c_str());
  return r;
}

}  // namespace

std::string BuildPatternFilter() {
  std::string filter;
  for (const FilterEntry& e : kFilterTable) {
    std::string text;
    formdeck::findString(e.id, text);
    if (text.size() > 255) text.resize(255);
    filter += text;
    filter += '\0';
    filter += e.patterns;
    filter += '\0';
  }
  filter += '\0';
  return filter;
}

std::vector<DlgFileFilter> patternFilterList() {
  std::vector<DlgFileFilter> list;
  const std::string all = BuildPatternFilter();
  std::size_t at = 0;
  while (at < all.size() && all[at] != '\0') {
    const std::size_t textEnd = all.find('\0', at);
    const std::size_t patternsEnd = all.find('\0', textEnd + 1);
    list.push_back({all.substr(at, textEnd - at), all.substr(textEnd + 1, patternsEnd - textEnd - 1)});
    at = patternsEnd + 1;
  }
  return list;
}

int& rememberedFilterPosition() {
  return rememberedFilter;
}

bool ChoosePatternFile(std::string& path, DlgWindow) {
  std::string title;
  formdeck::findString(strings::kSelectPatternFile, title);
  if (title.size() > 63) title.resize(63);
  int position = rememberedFilter > 0 ? rememberedFilter : 1;
  // A folder given ("/.../") is where the dialog opens.
  std::string chosen = !path.empty() && path.back() == '/' ? path : std::string();
  // The dialog has no owner, as the browse buttons have always opened it.
  if (!dlgChooseOpenFile(nullptr, title, patternFilterList(), position, chosen)) return false;
  if (chosen.empty()) return false;
  path = chosen;
  rememberedFilter = position;
  return true;
}

bool isMarkerFile(const std::string& path) {
  if (lower(fileNameOf(path)) != "no_file.txt") return false;
  // Only the first seven bytes count; a marker larger than a page is no marker anyway.
  const Result<std::vector<uint8_t>> bytes = readFileBytes(path, 4096);
  if (!bytes || bytes->size() < 7) return false;
  return lower(std::string(bytes->begin(), bytes->begin() + 7)) == "no_file";
}

std::string currentPatternBmpPath() {
  const std::string folder = tempFolder();
  return folder.empty() ? std::string() : folder + "/CurrentPattern.Bmp";
}

void setKslChooser(std::function<int(Bag*)> chooser) {
  kslChooser = chooser ? std::move(chooser) : chooseFromLibrary;
}

void sayPatternNotLoaded(DlgWindow window, const std::string& path, LoadOutcome outcome, const Error& error) {
  if (outcome == LoadOutcome::noExtension) {
    dlgDoMessageFmtEx(window, 0, strings::kPatternLoad, strings::kCannotLoadNoExtension,
                      printableName(path).c_str());
    return;
  }
  // The reader's reason after the message, as purlgate-cli info gives it.
  std::string formatName = patternExtension(path);
  for (char& c : formatName) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  dlgDoMessageFmtExReason(
      window, 0, strings::kPatternLoad, strings::kCannotLoadNoConversion, printableName(path).c_str(),
      outcome == LoadOutcome::readerFailed ? printableName(errorText(error, formatName)) : "");
}

int CB_CurrentPattern(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  Bag* app = dlgAppBag(handle);
  if (message == kDlgInitialised) {
    // Settings that could not be stored at the end are said now, while the knitter can still act.
    if (app) {
      const std::string problem = settingsStoreProblem();
      if (!problem.empty()) bagSetString(app, items::kStatus, problem.c_str());
    }
    auto* field = qobject_cast<QLineEdit*>(dlgCtlWindow(handle));
    if (field && app) {
      const int own = dlgGetIndexFromHandle(handle);
      acceptDrops(field, handle, own);
      // A pattern dropped anywhere on the window; the back pattern on its own field.
      acceptDrops(field->window(), handle, own);
      const int back = dlgGetIndexFromTag(handle, "BackPattern");
      if (back >= 0)
        acceptDrops(dlgGetDlgItem(field->window(), dlgGetItemInfo(handle, back, 2)), handle, back);
    }
    return dlgCtlDefProc(handle, message, p1, p2);
  }
  if (message != kDlgChangedShown) return dlgCtlDefProc(handle, message, p1, p2);
  const int r = dlgCtlDefProc(handle, message, p1, p2);
  if (!app || bagGetType(app, items::kCurrentPattern) == 0) {
    closePictureToPrepare(handle);
    editorPatternLoaded(handle, "", nullptr, 0);  // the pattern editor has nothing to edit
    selectWholeText(handle);
    return r;
  }
  auto* window = dlgWindowOf(handle);
  // The path is used whole: a shortened one would name another file.
  const std::string path = bagGetString(app, items::kCurrentPattern);
  // The pattern editor asks about unsaved changes first, and may keep the edited pattern.
  if (!editorAllowsLoad(handle, path)) {
    selectWholeText(handle);
    return r;
  }
  const auto clearPicture = [app] { clearItems(app, {"CurrentPatternBmp", "nRows", "nStitches", "Method"}); };
  // A pattern that does not load is never kept: the field goes back to the last one that did (and
  // without one, the path is marked so that it is not stored for the next start).
  const auto failed = [&] {
    bagSetString(app, items::kFailedPattern, path.c_str());
    QWidget* field = dlgCtlWindow(handle);
    const std::string good = field ? field->property("purlgateLastGood").toString().toStdString() : "";
    if (good.empty() || good == path) {
      if (field) field->setProperty("purlgateLastGood", QVariant());
      closePictureToPrepare(handle);
      clearPicture();
      selectWholeText(handle);
      return;
    }
    dlgSetItem(handle, dlgGetIndexFromHandle(handle), good.c_str(), 0);
  };
  const auto loaded = [&] {
    if (QWidget* field = dlgCtlWindow(handle))
      field->setProperty("purlgateLastGood", QString::fromStdString(path));
    bagSetItem(app, items::kFailedPattern, nullptr, 0);
    rememberRecent(app, path);
  };
  // A picture the console cannot knit as it is is shown as the picture it is, on its way to prepare; the
  // reader's numbering of it is never shown as the pattern. Its kind is told by its content.
  std::string problem;
  const auto showPicture = [&] {
    if (!openPictureToPrepare(handle, path, problem)) return false;
    editorPatternLoaded(handle, "", nullptr, 0);  // a photo is not a pattern to edit
    loaded();
    selectWholeText(handle);
    return true;
  };
  const Result<PictureFormat> sniffed = sniffPictureFile(path);
  const PictureFormat format = sniffed ? *sniffed : PictureFormat::unknown;
  if (isPhotoFormat(format)) {
    if (!showPicture()) {
      const std::string text =
          QCoreApplication::translate("PrepareDialog", "Cannot read the picture %1: %2")
              .arg(QString::fromStdString(printableName(path)), QString::fromStdString(localMessage(problem)))
              .toStdString();
      dlgDoMessageEx(window, 0, strings::kPatternLoad, text.c_str());
      failed();
    }
    return r;
  }
  if (path.find('.') == std::string::npos) {
    // Without an extension only a picture's content can say what it is.
    if (format != PictureFormat::unknown && showPicture()) return r;
    dlgDoMessageFmtEx(window, 0, strings::kPatternLoad, strings::kCannotLoadNoExtension,
                      printableName(path).c_str());
    failed();
    return r;
  }
  LoadOutcome outcome;
  Result<StiImage> read = loadPatternFile(path, true, &outcome);
  // A picture the reader of its name cannot read may still be one by its content (a PNG named .jpg).
  if (!read && format != PictureFormat::unknown && showPicture()) return r;
  if (!read) {
    sayPatternNotLoaded(window, path, outcome, read.error());
    failed();
    return r;
  }
  // What the reader passed over is said once, here.
  for (const ReaderRemark& remark : read->remarks())
    dlgDoMessage(nullptr, kMbOk | kMbIconExclamation, remark.caption.c_str(),
                 printableName(remark.text).c_str());
  const uint32_t size = static_cast<uint32_t>(read->size());
  StiPtr image = read->release();
  if (needsPreparing(format, mostColoursInARow(image.get()), stiStitches(image.get())) && showPicture())
    return r;
  closePictureToPrepare(handle);
  loaded();
  uint8_t* sti = image.get();
  if (sti[kStiFlags] & kStiLace)
    bagSetNumeric(app, items::kLace, 1);
  else
    bagSetItem(app, items::kLace, nullptr, 0);
  bagSetNumeric(app, items::kNRows, stiRows(sti));
  bagSetNumeric(app, items::kNStitches, stiStitches(sti));
  bagSetNumeric(app, items::kMethod, sti[kStiColourCount]);
  // The pattern editor takes the pattern (the file it has just saved keeps its history).
  const bool saved = editorPatternLoaded(handle, path, sti, size);
  // The picture as loaded, without the frame of the full view.
  sti[kStiFlags] = static_cast<uint8_t>(sti[kStiFlags] & ~kStiFramed);
  const std::string bmpPath = currentPatternBmpPath();
  uint8_t* bmp = nullptr;
  uint32_t bmpSize = 0;
  if (!bmpPath.empty() && StiToBmp(nullptr, &bmp, &bmpSize, nullptr, sti, size, 0) == 0 && bmp) {
    writeFileBytes(bmpPath, bmp, bmpSize);  // no picture file: the field shows the grey pixel
    std::free(bmp);
  }
  // The picture file keeps its name: the picture field is told that it was written again.
  const int picture = dlgGetIndexFromTag(handle, "CurrentPatternBmp");
  if (picture >= 0)
    dlgSetItem(handle, picture, bmpPath.c_str(), 0);
  else
    bagSetString(app, items::kCurrentPatternBmp, bmpPath.c_str());
  selectWholeText(handle);
  if (!saved) offerPrepare(handle, path, sti);
  return r;
}

int CB_RightAlign(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  const int r = dlgCtlDefProc(handle, message, p1, p2);
  if (message == kDlgChangedShown) selectWholeText(handle);
  return r;
}

int CB_Browse(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  return browse(handle, message, p1, p2, true);
}

int CB_BrowseBack(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  return browse(handle, message, p1, p2, false);
}

}  // namespace purlgate

namespace purlgate {

std::vector<std::string> recentFiles(Bag* app) {
  std::vector<std::string> list;
  const std::string all = app ? bagGetString(app, items::kRecentFiles) : std::string();
  std::size_t at = 0;
  while (at < all.size() && list.size() < kRecentFiles) {
    std::size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    if (end > at) list.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return list;
}

int CB_ClearBack(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  if (message != kDlgActivated) return dlgCtlDefProc(handle, message, p1, p2);
  const int back = dlgGetIndexFromTag(handle, "BackPattern");
  if (back >= 0) dlgSetItem(handle, back, "", 0);
  if (Bag* app = dlgAppBag(handle)) bagSetItem(app, items::kBackPattern, nullptr, 0);
  return kDlgHandled;
}

}  // namespace purlgate
