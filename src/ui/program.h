// SPDX-License-Identifier: GPL-3.0-or-later
// The program's side of the dialogs: its exported callbacks and procedures, the message wrappers that
// take their texts from the string table, and the start of the process.
#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formdeck/engine.h"
#include "patterns/loader.h"
#include "platform/result.h"
#include "ports/cable_detection.h"

class QPrinter;

namespace purlgate {

struct Bag;
struct DownloadSession;
struct DownloadStart;

// Makes the program's callbacks and procedures known to the dialog engine by their names.
void registerProgramFunctions();

// The language of the environment: its catalogues installed and the program's messages shown in it.
// Answers the language ("nl", "de"), or "" for English (also when its catalogue is missing).
std::string startProgramLanguage();
// A message or status line of the program or its core (written in English) in the user's language.
std::string localMessage(const std::string& text);
// A text of the program in the user's language (lupdate reads it as QCoreApplication::translate).
std::string uiText(const char* context, const char* source);

// A text of a message: an entry of the string table, or the text itself.
struct MessageText {
  int id = 0;
  const char* text = nullptr;
  MessageText(int stringId) : id(stringId) {}
  MessageText(const char* literal) : text(literal) {}
  std::string resolve() const;  // the string table's text (an unknown id gives ""), or the text
};

int dlgDoMessageEx(DlgWindow window, unsigned style, MessageText title, MessageText text);
// The title and up to four pieces (id 0 gives an empty piece), joined in order.
int dlgDoMessageEx4(DlgWindow window, unsigned style, MessageText title, MessageText t1, MessageText t2,
                    MessageText t3, MessageText t4);
// Title and printf format from the string table; the arguments fill the format.
int dlgDoMessageFmtEx(DlgWindow window, unsigned style, MessageText title, int formatId, ...);
// The same with one %s filled by arg, and ": " and the reason (in the user's language) after it when
// there is one.
int dlgDoMessageFmtExReason(DlgWindow window, unsigned style, MessageText title, int formatId,
                            const char* arg, const std::string& reason);

// "Cannot load file %s; no conversion" for a pattern that did not load, with the reader's reason after it
// when the reader failed.
void sayPatternNotLoaded(DlgWindow window, const std::string& path, LoadOutcome outcome, const Error& error);

// Control callbacks named in the definitions.
int CB_Port(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
int CB_PurlgateVersion(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
int CB_HelpNl(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
int CB_HelpEn(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
int CB_HelpDe(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
int CB_HelpFr(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
int CB_HelpIt(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);

// The pattern field and the browse buttons.
int CB_CurrentPattern(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
int CB_RightAlign(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
int CB_Browse(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
int CB_BrowseBack(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
// The picture field: the picture file named by the item, at its natural size.
int PictureFld(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);

// Where a picture goes in a field of the client size: the field point of its top left and the part of the
// picture shown (the whole picture when it fits, else the middle part that fits, per axis).
struct PicturePlacement {
  QPoint at;
  QRect source;
};
PicturePlacement placePicture(QSize client, QSize picture);
// What a picture field (the frame's window) holds: for tests and the screenshot tool.
struct PictureFieldInfo {
  bool hasPicture = false;
  int width = 0, height = 0;
  int loads = 0;            // pictures read so far
  int zoom = 1;             // times the picture's own pixels; 0 when drawn one block a stitch
  int pixelsPerStitch = 1;  // across
  bool knittedLook = false;
  int offsetX = 0, offsetY = 0;  // the scrolled part's top left, in field pixels
  int outlinedEdges = 0;         // edges drawn between stitches of colours too close to tell apart
};
PictureFieldInfo pictureFieldInfo(QWidget* frame);
// Colours closer than this (CIE76 colour difference in CIELAB) are hard to tell apart on a screen.
constexpr double kCloseColourDifference = 12.0;
double colourDifference(QRgb a, QRgb b);
// Where two colours of a picture that are too close meet, pixel by pixel and, for a picture of stitch cells
// (cell x cell pixels), cell by cell: each edge runs from the picture point x, y down (vertical) or to the
// right over length pixels. Drawn in the colour that stands out most from the close ones.
struct CloseColourOutline {
  struct Edge {
    int x, y, length;
    bool vertical;
    int unit;  // the pixels of the cell it borders: a larger cell is outlined thicker
  };
  std::vector<Edge> edges;
  QRgb colour = 0;
};
CloseColourOutline outlineCloseColours(const QImage& picture, int cell);
void zoomPictureField(QWidget* frame, int step);
// Ctrl+0, Ctrl+1 and the knitted look, as the keys do.
void fitPictureField(QWidget* frame);
void setPictureFieldPixelsPerStitch(QWidget* frame, int pixels);
void setPictureFieldKnittedLook(QWidget* frame, bool on);
// The row (from the bottom) and stitch under a point of the frame.
bool pictureFieldStitchAt(QWidget* frame, QPoint point, int& row, int& stitch);

// The patterns loaded last, newest first (the item "RecentFiles", one a line), at most kRecentFiles.
constexpr std::size_t kRecentFiles = 8;
std::vector<std::string> recentFiles(Bag* app);
// The back pattern's clear button.
int CB_ClearBack(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);

// The download button and the progress dialog.
int Pattern2E8k(DlgWindow window, int argc, const char* const* argv, Bag* stage, Bag* app);
int CB_Progress(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
int CB_InProgress(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
int CB_Progress_OK(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
int CB_Cancel(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
// The Technique field (keeps a refused typed value), the catalogue to choose from, and the method's words.
int CB_Technique(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
int ChooseTechnique(DlgWindow window, int argc, const char* const* argv, Bag* stage, Bag* app);
int CB_MethodWords(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
// A typed technique that the field refused stops a download, with a message naming it: true then.
bool refuseTypedTechnique(DlgWindow window, Bag* app);

// The filter list of the pattern file dialog: each entry's text and patterns, each followed by a zero
// byte, and one more zero byte at the end.
std::string BuildPatternFilter();
std::vector<DlgFileFilter> patternFilterList();
// The open-file dialog for a pattern; true with the chosen path. The filter entry used is remembered for
// every later file dialog.
bool ChoosePatternFile(std::string& path, DlgWindow window = nullptr);
int& rememberedFilterPosition();  // 0 while none is remembered
// A file named no_file.txt (any letter case) whose first seven bytes are "no_file" (any letter case).
bool isMarkerFile(const std::string& path);
// Where the picture of the current pattern is written ("" without a private temporary folder).
std::string currentPatternBmpPath();
// Who picks a pattern of a library: by default the "KslSelect" dialog; answers 1 (chosen) or 2.
void setKslChooser(std::function<int(Bag*)> chooser);

// --- The bitmap field, console software and the ROM split --------------------------------------------

// The bitmap field: a picture file painted over its control (callback text "BitmapFld <file>").
int BitmapFld(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
// Where a picture file named without a folder is found: the pictures folder of the data folder.
// Names with a folder are used as they are.
std::string bitmapFilePath(const std::string& name);
// A Windows bitmap file (extension bmp, bpt or tmp in any letter case, "BM" first); a null image when
// the file is missing, unreadable, of another extension or damaged.
QImage LoadBitmapFile(const std::string& name);
// Where the picture goes on a control of an item kind (1 button, 4 check box: stretched over the face;
// others at its own size): the control's rectangle that receives it and the part of the picture.
struct BitmapPlacement {
  QRect target;
  QRect source;
};
BitmapPlacement placeBitmap(int kind, QSize client, QSize bitmap);
// What a bitmap field holds: for tests and the screenshot tool.
struct BitmapFieldInfo {
  bool builtin = true;   // the one-pixel stand-in
  std::string fileName;  // the file loaded ("" for the stand-in)
  int width = 0, height = 0;
  int loads = 0;
  bool attached = false;  // painted over its control
  QImage picture;
};
BitmapFieldInfo bitmapFieldInfo(DlgCtl* handle);

// Console software: the procedure behind the menu entry and service code 5757, the browse buttons of
// "LoadSoftware", and the ROM split of service code 7070.
int Bin2E8k(DlgWindow window, int argc, const char* const* argv, Bag* stage, Bag* app);
// Follows a started transfer of the download session with "XfrProgress" until the user closes it (the
// transfer is stopped if it still runs then). A transfer that did not start: its reason is shown under
// caption, and the answer is false.
bool followTransfer(DlgWindow window, DownloadSession& session, const DownloadStart& start,
                    const char* caption, Bag* stage, Bag* app);
int CB_BrowseBin(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
int SplitRom(DlgWindow window, int argc, const char* const* argv, Bag* stage, Bag* app);
// Where the console software files are looked for: the data folder (the program's own folder when
// there is none), ending in "/".
std::string softwareFolder();

// --- end of the bitmap field, console software and the ROM split ------------------------------------

// The program's version facts, from the build; a value that is missing is nullopt.
struct VersionFacts {
  bool readable = true;
  std::optional<std::string> productVersion;
  std::optional<std::string> legalCopyright;
};
VersionFacts buildVersionFacts();
// Where CB_PurlgateVersion takes its facts and its system line from (tests replace them).
void setVersionSource(std::function<VersionFacts()> facts, std::function<std::string()> systemLine);
// PurlgateVersion and PurlgateCopyright from the facts (each missing or empty one cleared; unreadable
// facts leave both as they are), and WinVer from the system line.
void fillAboutItems(Bag* app, const VersionFacts& facts, const std::string& systemLine);

// The help page of a language ("" when the data folder is unknown).
// language "nl", "de", or anything else for English.
std::string helpPagePath(const std::string& language);

// --- The full view and printing -------------------------------------------------------------------

// The full view of the current pattern: its framed picture and a page showing it in the private temporary
// folder, opened in the browser; the lace text beside the pattern on the way. 1, or -1 with no pattern.
int DP_ShowFull(DlgWindow window, int argc, const char* const* argv, Bag* stage, Bag* app);
// The lace text of a two-colour lace pattern, written beside it (laceTextPath): 0 written; 1 a row with
// more than two stitch values; 2 a row without a background stitch; 3 a hole without a plain partner;
// 4 the file cannot be written.
int WriteLaceText(const char* patternPath, const uint8_t* image, uint32_t size);
// The pattern's path with the extension of its file name replaced by "lace.txt" (appended without one).
std::string laceTextPath(const std::string& patternPath);
// The page of the full view for the pattern path and its size, escaped for HTML: the picture scaled up to
// the page's width with numbered rulers, or in its place the problem that kept it from being drawn.
std::string fullViewPage(const std::string& patternPath, int rows, int stitches,
                         const std::string& problem = "");
std::string htmlEscape(const std::string& text);
// Where the full view's files go ("" without a private temporary folder). The page refers to the picture
// in small letters; the picture is written under that name too.
std::string fullViewPagePath();
std::string fullViewPicturePath();
std::string fullViewPictureLinkPath();

// A configured browser command (the setting "BrowserCommand") given the page, as the program and its
// arguments, the page one whole argument: it takes the place of a "%1" (quoted or not); else, for a program
// named in double quotes, of the last option; else it is added at the end. Empty when no program is left.
std::vector<std::string> browserCommandArguments(const std::string& configured, const std::string& page);
// Words of a command text: blanks separate, double quotes group and are dropped, nothing is escaped.
std::vector<std::string> splitCommandWords(const std::string& text);
// What opens the page: the configured command when there is one, else $BROWSER (its first entry, "%s"
// standing for the page), else xdg-open.
std::vector<std::string> browserArguments(const std::string& configured, const char* browserVariable,
                                          const std::string& page);
// Starts a program with its arguments, never through a shell, and does not wait for it; false when it
// could not be started.
bool startDetachedProgram(const std::vector<std::string>& argv);
// Opens a page (the full view, a help page) in the browser; a browser that cannot be started is reported
// in a message box over the window, and the answer is false.
bool openPage(DlgWindow window, const std::string& page);
// What starts the browser (the default starts the program); tests replace it.
void setPageOpener(std::function<bool(const std::vector<std::string>& argv)> opener);

// With "Save Palette" ticked (the item fSavePalette is 1), the pattern's colours are written beside it as
// a palette file (writePaletteFile); the image is loaded when none is given. A failure is said over window.
void savePaletteWhenAsked(DlgWindow window, Bag* app, const std::string& patternPath,
                          const uint8_t* image = nullptr);

// The Print button: "Printing..." in the status field and the wait cursor around the print.
int CB_Print(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
// The print of a dialog's picture: on the printer (the printer dialog first when the item ShowPrintDialog
// is 1), or, on a system without printers, into a new PDF file in the documents folder.
struct PrintOutcome {
  int result = 0;       // 1 printed, 0 cancelled by the user, -1 failed
  std::string pdfPath;  // the PDF file written for want of a printer
  std::string reason;   // why it failed
  // The chart's pattern did not load (result -1): which step stopped, and the reader's Error.
  std::optional<LoadOutcome> notLoaded;
  Error loadError;
};
PrintOutcome PrintWindowImage(QWidget* dialog, Bag* app);
// "Print chart...": the current pattern as a knitting chart, through the print preview and the printer
// dialog, or as a PDF file when no printer is installed.
PrintOutcome PrintPatternChart(QWidget* parent, Bag* app);
int CB_PrintChart(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
// The PDF file's name: "Purlgate <pattern name or dialog> <date and time>.pdf".
std::string printFileName(const std::string& patternPath, const std::string& dateTime);
// What printing uses from outside; tests replace the parts (null parts: the system's).
struct PrintSetup {
  std::function<bool()> hasPrinter;        // some printer is installed
  std::function<std::string()> pdfFolder;  // the folder for PDF files
  // Readies the printer, with the printer dialog when ask is set; false when the user cancelled.
  std::function<bool(QPrinter& printer, bool ask, QWidget* parent)> choosePrinter;
  // Called with the PDF file's temporary name once the printer is done with it, before it is checked
  // (tests cut the file short there, as a full disk does).
  std::function<void(const std::string& temporary)> pdfWritten;
};
void setPrintSetup(PrintSetup setup);
// Shows the chart's print preview, whose paint function draws the chart on a printer; false when the user
// closed it without printing. Null restores the print preview dialog (tests put their own in its place).
using ChartPreview =
    std::function<bool(QPrinter& printer, const std::function<void(QPrinter*)>& paint, QWidget* parent)>;
void setChartPreview(ChartPreview preview);

// What start-up uses from outside: tests replace the cable detection and look at what happened.
struct StartupContext {
  std::string argumentLine;         // the arguments after the program's name, without "--simulate"
  std::string workingFolder;        // where a relative pattern path is taken from ("": the process's)
  bool simulate = false;            // "--simulate": the virtual console is the port "SIM"
  std::function<int(Bag*)> detect;  // null: the real cable detection
  bool systemSupported = true;
  std::string applicationBagName;  // the bag the runner opened (for tests)
  bool mainProcedureRan = false;
  bool withoutCable = false;  // the knitter chose to go on without the machine
};
StartupContext& startupContext();
// Looks for the cables (the context's detection, else the real one, through storeCablePorts): 1 when one
// was found, else -1.
int findCables(Bag* app);
// Stores the cables' ports as the table `Ports` (fields "Port1" and "PortNote", one row a port, in their
// order) and answers 1; with none, answers -1 and leaves `Ports` alone.
int storeCablePorts(Bag* app, const std::vector<CablePort>& ports);
// The note beside a port of `Ports` ("" for one without a note, or not listed).
std::string listedPortNote(Bag* app, const std::string& port);

// The main procedure: settings, pattern path, Idle, cable detection, the first dialog, settings stored.
int MainProcedure(DlgWindow window, int argc, const char* const* argv, Bag* stage, Bag* app);

// The whole run of the process from its arguments (argv[0] is the program); answers the exit code.
int runProgram(int argc, const char* const* argv);

// "--help" (or "-h") and "--version" among the arguments: the usage or the version is written to out and
// the answer is the exit code (0); without either the answer is -1 and nothing is written. Looked at before
// the application starts, so that both work without a display.
int answerInformationOptions(int argc, const char* const* argv, std::FILE* out);

}  // namespace purlgate
