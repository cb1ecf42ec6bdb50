// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the main dialog: a picture of the dialog as it stands, on the printer, or in a PDF file on a
// system without printers.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QToolBar>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>

#include "chart/chart.h"
#include "chart/pdf_file.h"
#include "console/technique.h"
#include "formdeck/definition.h"
#include "itembag/item_names.h"
#include "itembag/itembag.h"
#include "patterns/loader.h"
#include "patterns/sti_image.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/printable.h"
#include "prepare/picture_kind.h"
#include "purlgate_version.h"
#include "ui/prepare_dialog.h"
#include "ui/program.h"
#include "ui/string_ids.h"

namespace purlgate {

namespace {

// The print hooks installed by setPrintSetup; each member, when set, is used in place of the
// system's behaviour: the PDF folder, a look at the written file, whether a printer exists, and
// the printer dialog.
PrintSetup setup;
// Installed by setChartPreview; when set, PrintPatternChart calls it instead of Qt's print
// preview.
ChartPreview chartPreview;

bool systemHasPrinter() {
  return !QPrinterInfo::availablePrinters().isEmpty();
}

// An empty path, or one that stat cannot read (missing, no access), is never a folder; stat
// follows symbolic links, so a link to a folder counts.
bool isFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The Documents folder when it exists; otherwise home, which printToPdf still checks before
// writing there.
std::string systemPdfFolder() {
  const std::string documents =
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  if (isFolder(documents)) return documents;
  return QDir::homePath().toStdString();
}

// Without asking, the printer keeps Qt's defaults; a cancelled dialog answers false, which callers
// report as result 0, with no message.
bool askForPrinter(QPrinter& printer, bool ask, QWidget* parent) {
  if (!ask) return true;
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

// Draws the picture as large as the page's printable area allows, keeping its proportions.
bool paint(QPrinter& printer, const QPixmap& picture, std::string& reason) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    reason = "the printer could not be started";
    return false;
  }
  const QRect area = painter.viewport();
  QSize size = picture.size();
  // Fits the grab inside the printable area without distortion: an 800 × 600 grab in a 4000 × 5000
  // viewport becomes 4000 × 3000, drawn from the top left corner.
  size.scale(area.size(), Qt::KeepAspectRatio);
  painter.drawPixmap(QRect(area.topLeft(), size), picture);
  if (painter.end()) return true;
  reason = "the printer could not finish the page";
  return false;
}

// Paints whatever is printed on a printer: false with the reason when it could not.
using PrintPainter = std::function<bool(QPrinter& printer, std::string& reason)>;

// Answers result 1 with pdfPath, or -1 with a reason; kind goes before the date and time in the
// file name, and prepare may set the paper before anything is painted.
PrintOutcome printToPdf(const PrintPainter& paintOn, const std::string& patternPath, const char* kind = "",
                        const std::function<void(QPrinter&)>& prepare = nullptr) {
  PrintOutcome out;
  const std::string folder = setup.pdfFolder ? setup.pdfFolder() : systemPdfFolder();
  if (!isFolder(folder)) {
    out.result = -1;
    out.reason = "no folder to save it in";
    return out;
  }
  // The printer writes a private file of ours; it gets its name only when whole.
  std::string temporary = folder + "/.purlgate-print-XXXXXX";
  // mkstemp replaces the six X in place and creates the file, so the name cannot clash with
  // another file; the leading dot keeps it hidden while being written.
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    out.result = -1;
    out.reason = std::strerror(errno);
    return out;
  }
  ::close(fd);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(temporary));
  if (prepare) prepare(printer);
  bool painted = paintOn(printer, out.reason);
  // The pdfWritten hook sees the temporary file before finishPdf runs and before it gets its final
  // name.
  if (painted && setup.pdfWritten) setup.pdfWritten(temporary);
  if (painted) {
    const Status whole = finishPdf(temporary);
    if (!whole) out.reason = errorText(whole.error());
    painted = whole.ok();
  }
  if (!painted) {
    // Nothing half-written stays behind.
    ::unlink(temporary.c_str());
    out.result = -1;
    return out;
  }
  // The time is written with dots, so the file name holds no colon.
  const std::string stamp = QDateTime::currentDateTime().toString("yyyy-MM-dd HH.mm.ss").toStdString();
  // For a chart, kind is "chart ", so the date part of the name reads "chart " followed by the
  // stamp.
  const std::string name = printFileName(patternPath, kind + stamp);
  // printFileName always ends in ".pdf"; the stem lets the numbered names put " (n)" before that
  // extension.
  const std::string stem = name.substr(0, name.size() - 4);
  // Tries "name.pdf", then "stem (2).pdf" up to "stem (100).pdf"; a taken name (EEXIST) moves on,
  // and any other error ends the search with that error's text.
  for (int n = 1; n <= 100; ++n) {
    const std::string candidate = folder + "/" + (n == 1 ? name : stem + " (" + std::to_string(n) + ").pdf");
    const Status placed = placeWithoutReplacing(temporary, candidate);
    // A placed file gives 0; a failure gives the system error number it carries.
    const int error = placed ? 0 : placed.error().sysErrno;
    if (error == 0) {
      out.result = 1;
      out.pdfPath = candidate;
      return out;
    }
    if (error != EEXIST) {
      out.reason = std::strerror(error);
      break;
    }
  }
  ::unlink(temporary.c_str());
  out.result = -1;
  if (out.reason.empty()) out.reason = "every name for it is taken";
  return out;
}

// Only line edits and labels have text here; a null field or any other widget gives an empty
// string.
QString fieldText(QWidget* field) {
  if (auto* edit = qobject_cast<QLineEdit*>(field)) return edit->text();
  if (auto* label = qobject_cast<QLabel*>(field)) return label->text();
  return QString();
}

// A null field or another kind of widget is left as it is.
void setFieldText(QWidget* field, const QString& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(field))
    edit->setText(text);
  else if (auto* label = qobject_cast<QLabel*>(field))
    label->setText(text);
}

}  // namespace

void setChartPreview(ChartPreview preview) {
  chartPreview = std::move(preview);
}

void setPrintSetup(PrintSetup s) {
  setup = std::move(s);
}

// The extension is cut at the last dot, e.g. "Fair isle.sti" becomes "Purlgate Fair isle
// <dateTime>.pdf"; a name that is only an extension, such as ".sti", leaves the pattern empty and
// takes the fallback name.
std::string printFileName(const std::string& patternPath, const std::string& dateTime) {
  std::string pattern = fileNameOf(patternPath);
  const std::size_t dot = pattern.rfind('.');
  if (dot != std::string::npos) pattern.resize(dot);
  pattern = printableName(pattern);
  std::string name = "Purlgate " + pattern + " " + dateTime + ".pdf";
  // A name the file system cannot hold (with room for " (99)") is replaced, never cut.
  if (pattern.empty() || name.size() + 5 > 255) name = "Purlgate dialog " + dateTime + ".pdf";
  return name;
}

// The dialog is grabbed first, so any printer dialog opened later is not in the picture; without
// an app bag the pattern is "", and the PDF gets the fallback name.
PrintOutcome PrintWindowImage(QWidget* dialog, Bag* app) {
  PrintOutcome out;
  if (!dialog) {
    out.result = -1;
    out.reason = "no dialog";
    return out;
  }
  const QPixmap picture = dialog->grab();
  const std::string pattern = app ? bagGetString(app, items::kCurrentPattern) : std::string();
  const bool printer = setup.hasPrinter ? setup.hasPrinter() : systemHasPrinter();
  if (!printer)
    return printToPdf([&](QPrinter& p, std::string& reason) { return paint(p, picture, reason); }, pattern);
  QPrinter target(QPrinter::HighResolution);
  // The printer dialog is shown only when the item is exactly 1; otherwise the default printer is
  // used as it stands.
  const bool ask = app && bagGetNumeric(app, items::kShowPrintDialog) == 1;
  if (!(setup.choosePrinter ? setup.choosePrinter(target, ask, dialog)
                            : askForPrinter(target, ask, dialog))) {
    out.result = 0;
    return out;
  }
  out.result = paint(target, picture, out.reason) ? 1 : -1;
  return out;
}

// Only activation prints; every message, this one included, ends in the default procedure.
int CB_Print(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  if (message != kDlgActivated) return dlgCtlDefProc(handle, message, p1, p2);
  auto* window = dlgWindowOf(handle);
  Bag* app = dlgAppBag(handle);
  const int status = dlgGetIndexFromTag(handle, "_Status");
  // The status field is looked up through the _Status entry's item info; with no such entry, the
  // field is null and the text steps below do nothing.
  QWidget* field = status >= 0 ? dlgGetDlgItem(window, dlgGetItemInfo(handle, status, 2)) : nullptr;
  std::string text;
  // A missing or empty string falls back to the built-in text; anything longer than 255 bytes is
  // cut.
  if (!formdeck::findString(strings::kPrinting, text) || text.empty()) text = ">>Printing...";
  if (text.size() > 255) text.resize(255);
  // Only the field shows it, while the print runs; the item _Status stays as it is.
  const QString before = fieldText(field);
  setFieldText(field, QString::fromStdString(text));
  // repaint paints at once, so the text is on screen before the print blocks the event loop.
  if (field) field->repaint();

  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  const PrintOutcome outcome = PrintWindowImage(window, app);
  QApplication::restoreOverrideCursor();
  // The print is over: the field shows again what it showed before.
  setFieldText(field, before);

  // A printer print that succeeded, and a cancelled one (result 0), say nothing; only a PDF
  // written for want of a printer, or a failure, gets a message.
  if (outcome.result == 1 && !outcome.pdfPath.empty()) {
    const std::string where =
        "No printer is installed: the dialog was saved as a PDF file:\n" + printableName(outcome.pdfPath);
    dlgDoMessage(window, kMbOk | kMbIconInformation, "Purlgate", where.c_str());
  } else if (outcome.result < 0) {
    const std::string why = "The dialog could not be printed: " + printableName(outcome.reason);
    dlgDoMessage(window, kMbOk | kMbIconExclamation, "Purlgate", why.c_str());
  }
  // Whatever the print's outcome, the palette is offered for saving when a current pattern is set.
  if (app && bagGetType(app, items::kCurrentPattern) != 0)
    savePaletteWhenAsked(window, app, bagGetString(app, items::kCurrentPattern));
  return dlgCtlDefProc(handle, message, p1, p2);
}

// --- The knitting chart ------------------------------------------------------------------------------

namespace {

// The chart's canvas on a printer (or Qt's PDF writer): millimetres from the printable area's corner.
class PainterCanvas : public ChartCanvas {
 public:
  // perMm_ turns millimetres into device pixels: at 1200 dpi, 1 mm is 1200 / 25.4 ≈ 47.24 pixels;
  // the page size answered is the printable area in millimetres.
  PainterCanvas(QPainter& painter, QPagedPaintDevice& device)
      : p_(painter), device_(device), perMm_(device.logicalDpiY() / 25.4) {
    area_ = device.pageLayout().paintRect(QPageLayout::Millimeter);
    p_.setRenderHint(QPainter::Antialiasing, false);
  }
  double pageWidth() const override { return area_.width(); }
  double pageHeight() const override { return area_.height(); }
  // QColor built from a QRgb is always opaque, so the colour's top byte has no effect.
  void fillRect(double x, double y, double w, double h, uint32_t colour) override {
    p_.fillRect(QRectF(px(x), px(y), px(w), px(h)), QColor(QRgb(colour)));
  }
  // xy holds points pairs of x, y, so it needs 2 × points values.
  void polygon(const double* xy, int points, uint32_t colour, double lineWidth) override {
    QPolygonF polygon;
    for (int i = 0; i < points; ++i) polygon << QPointF(px(xy[2 * i]), px(xy[2 * i + 1]));
    pen(colour, lineWidth);
    p_.drawPolygon(polygon);
  }
  void ellipse(double cx, double cy, double rx, double ry, uint32_t colour, double lineWidth) override {
    pen(colour, lineWidth);
    p_.drawEllipse(QPointF(px(cx), px(cy)), px(rx), px(ry));
  }
  // A flat cap ends the line exactly at its end points instead of half the line width beyond them.
  void line(double x1, double y1, double x2, double y2, uint32_t colour, double lineWidth) override {
    p_.setPen(QPen(QColor(QRgb(colour)), px(lineWidth), Qt::SolidLine, Qt::FlatCap));
    p_.drawLine(QPointF(px(x1), px(y1)), QPointF(px(x2), px(y2)));
  }
  // Measured with the printer's own font metrics, then divided back into millimetres, the unit the
  // chart lays out in.
  double textWidth(const std::string& utf8, double size, bool bold) override {
    return QFontMetricsF(font(size, bold), &device_).horizontalAdvance(QString::fromStdString(utf8)) / perMm_;
  }
  void text(const ChartText& box, const std::string& utf8) override {
    p_.setFont(font(box.size, box.bold));
    p_.setPen(QColor(QRgb(box.colour)));
    const Qt::Alignment align = Qt::AlignVCenter | (box.align == TextAlign::left    ? Qt::AlignLeft
                                                    : box.align == TextAlign::right ? Qt::AlignRight
                                                                                    : Qt::AlignHCenter);
    const QString text = QString::fromStdString(utf8);
    if (!box.upwards) {
      p_.drawText(QRectF(px(box.x), px(box.y), px(box.width), px(box.height)), align, text);
      return;
    }
    // Upward text: the origin moves to the box's bottom left corner and turns a quarter turn back,
    // so the text runs from bottom to top along the box's height; save and restore keep the turn
    // from reaching later drawing.
    p_.save();
    p_.translate(px(box.x), px(box.y + box.height));
    p_.rotate(-90);
    p_.drawText(QRectF(0, 0, px(box.height), px(box.width)), align, text);
    p_.restore();
  }
  bool newPage() override { return device_.newPage(); }

 private:
  double px(double mm) const { return mm * perMm_; }
  // The size is in millimetres; the pixel size is at least 1, so a very small size never gives
  // QFont a size of 0.
  QFont font(double size, bool bold) const {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, static_cast<int>(px(size))));
    font.setBold(bold);
    return font;
  }
  // A positive line width draws the outline only; zero or less fills the shape with no outline.
  void pen(uint32_t colour, double lineWidth) {
    if (lineWidth > 0) {
      p_.setPen(QPen(QColor(QRgb(colour)), px(lineWidth)));
      p_.setBrush(Qt::NoBrush);
    } else {
      p_.setPen(Qt::NoPen);
      p_.setBrush(QColor(QRgb(colour)));
    }
  }
  QPainter& p_;
  QPagedPaintDevice& device_;
  double perMm_;
  QRectF area_;
};

// Symbols in the cells, for black-and-white printers: the preview's check box, remembered while the
// program runs.
bool chartSymbols = true;

// options is a copy, so setting symbols from the preview's check box leaves the caller's options
// as they were; creator and name are set before painting starts.
bool paintChart(QPrinter& printer, const uint8_t* image, const ChartInfo& info, ChartOptions options,
                std::string& reason) {
  printer.setCreator(QString::fromStdString(info.creator));
  printer.setDocName(QString::fromStdString(info.name));
  QPainter painter;
  if (!painter.begin(&printer)) {
    reason = "the printer could not be started";
    return false;
  }
  options.symbols = chartSymbols;
  PainterCanvas canvas(painter, printer);
  const Result<int> pages = drawChart(canvas, image, info, options);
  // A drawing error keeps drawChart's reason; a failed end adds its own only when drawing
  // succeeded, and success needs both steps to go through.
  if (!pages) reason = pages.error().reason;
  if (!painter.end() && pages) reason = "the printer could not finish the chart";
  return pages && reason.empty();
}

// The print preview, whose Print button opens the printer dialog; its tool bar has the symbols' check box.
bool previewChart(QPrinter& printer, const std::function<void(QPrinter*)>& paintOn, QWidget* parent) {
  // paintOn runs at each paintRequested: for the preview, again whenever the symbols box is
  // toggled, and for the print itself.
  QPrintPreviewDialog preview(&printer, parent);
  preview.setWindowTitle(QCoreApplication::translate("Print", "Purlgate - Print chart"));
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, paintOn);
  // The check box is added only when the preview has a tool bar; the lambda's reference to preview
  // stays valid because the dialog outlives exec.
  if (auto* bar = preview.findChild<QToolBar*>()) {
    auto* symbols = new QCheckBox(QCoreApplication::translate("Print", "Symbols in the cells"), bar);
    symbols->setToolTip(QCoreApplication::translate(
        "Print",
        "Marks every cell with its colour's symbol, so that the chart can be followed in black and white"));
    symbols->setChecked(chartSymbols);
    bar->addSeparator();
    bar->addWidget(symbols);
    QObject::connect(symbols, &QCheckBox::toggled, &preview, [&preview](bool on) {
      chartSymbols = on;
      if (auto* view = preview.findChild<QPrintPreviewWidget*>()) view->updatePreview();
    });
  }
  return preview.exec() == QDialog::Accepted;
}

// The page layout of a PDF file written for want of a printer: the locale's paper.
void chartPaperOf(QPrinter& printer) {
  // The locale's paper, in portrait, with the same chart margin on all four sides.
  const ChartPaper paper = defaultChartPaper();
  printer.setPageLayout(
      QPageLayout(QPageSize(QSizeF(paper.width, paper.height), QPageSize::Millimeter), QPageLayout::Portrait,
                  QMarginsF(kChartPageMarginMm, kChartPageMarginMm, kChartPageMarginMm, kChartPageMarginMm),
                  QPageLayout::Millimeter));
}

// A chart of more than a thousand pages is printed only when the user says so.
bool manyPagesAccepted(QWidget* parent, const uint8_t* image, const ChartOptions& options,
                       QPrinter& printer) {
  // Pages are counted on the printer's printable area in millimetres; only an answer of Yes goes
  // on past kChartPagesWithoutAsking pages.
  const QRectF area = printer.pageLayout().paintRect(QPageLayout::Millimeter);
  const std::size_t pages = chartPagesFor(image, area.width(), area.height(), options).size();
  if (pages <= static_cast<std::size_t>(kChartPagesWithoutAsking)) return true;
  const QString question =
      QCoreApplication::translate("Print", "The chart takes %1 pages. Print it all the same?").arg(pages);
  return dlgDoMessage(parent, kMbYesNo | kMbIconQuestion, "Purlgate", question.toStdString().c_str()) ==
         kIdYes;
}

}  // namespace

PrintOutcome PrintPatternChart(QWidget* parent, Bag* app) {
  PrintOutcome out;
  // An unset current pattern gives an empty path, reported as not loaded, before any file is read.
  const std::string path =
      app && bagGetType(app, items::kCurrentPattern) != 0 ? bagGetString(app, items::kCurrentPattern) : "";
  if (path.empty()) {
    out.result = -1;
    out.reason = "the pattern could not be loaded";
    return out;
  }
  LoadOutcome outcome = LoadOutcome::noExtension;
  Result<StiImage> loaded = loadPatternFile(path, true, &outcome);
  // On failure the load outcome and error go back to the caller, which reports them in its own
  // words.
  if (!loaded) {
    out.result = -1;
    out.notLoaded = outcome;
    out.loadError = std::move(loaded.error());
    return out;
  }
  // The image stays owned until the function returns, so sti stays valid for every paint, preview
  // and PDF below.
  StiPtr image = loaded->release();
  ChartInfo info;
  info.name = printableName(fileNameOf(path));
  info.creator = "Purlgate " PURLGATE_VERSION;
  // The technique of the field, when it is one of the catalogue's.
  const std::string typed = app ? bagGetString(app, items::kTechnique) : std::string();
  // The field must be all digits, 0 to 9999, and known to the catalogue: "12" becomes "12 <name>",
  // while "12a" (end not at the terminator) or an empty field (end stays null) adds no technique.
  char* end = nullptr;
  const long technique = typed.empty() ? -1 : std::strtol(typed.c_str(), &end, 10);
  if (end && *end == '\0' && technique >= 0 && technique <= 9999 &&
      catalogueTechniqueFlags(static_cast<int>(technique)) >= 0) {
    info.technique = std::to_string(technique);
    if (const char* name = catalogueTechniqueName(static_cast<int>(technique)))
      info.technique += std::string(" ") + name;
  }
  // A prepared pattern's own gauge gives the cells the knitted proportions.
  ChartOptions options;
  if (const std::optional<Gauge> gauge = readPatternGaugeFile(path)) {
    options.gaugeStitches = gauge->stitches;
    options.gaugeRows = gauge->rows;
  }
  const uint8_t* sti = image.get();
  const auto paintOn = [&](QPrinter& printer, std::string& reason) {
    return paintChart(printer, sti, info, options, reason);
  };
  const bool printer = setup.hasPrinter ? setup.hasPrinter() : systemHasPrinter();
  if (!printer) {
    // A throwaway printer with the PDF's paper counts the pages before asking; printToPdf then
    // sets the same paper on the real one.
    QPrinter probe(QPrinter::HighResolution);
    chartPaperOf(probe);
    if (!manyPagesAccepted(parent, sti, options, probe)) {
      out.result = 0;
      return out;
    }
    return printToPdf(paintOn, path, "chart ", chartPaperOf);
  }
  QPrinter target(QPrinter::HighResolution);
  if (!manyPagesAccepted(parent, sti, options, target)) {
    out.result = 0;
    return out;
  }
  std::string reason;
  bool painted = true;
  // The preview may paint several times; the reason is cleared each time, so painted and reason
  // hold only the last run's outcome.
  const auto paintRequested = [&](QPrinter* p) {
    reason.clear();
    painted = paintOn(*p, reason);
  };
  // A closed or cancelled preview is result 0, with nothing reported.
  if (!(chartPreview ? chartPreview(target, paintRequested, parent)
                     : previewChart(target, paintRequested, parent))) {
    out.result = 0;
    return out;
  }
  out.result = painted ? 1 : -1;
  out.reason = reason;
  return out;
}

int CB_PrintChart(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  if (message != kDlgActivated) return dlgCtlDefProc(handle, message, p1, p2);
  auto* window = dlgWindowOf(handle);
  Bag* app = dlgAppBag(handle);
  // A picture shown in place of a pattern has no chart until it is prepared.
  if (offerPreparingInstead(window, app)) return dlgCtlDefProc(handle, message, p1, p2);
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  const PrintOutcome outcome = PrintPatternChart(window, app);
  QApplication::restoreOverrideCursor();
  if (outcome.result == 1 && !outcome.pdfPath.empty()) {
    const std::string where =
        "No printer is installed: the chart was saved as a PDF file:\n" + printableName(outcome.pdfPath);
    dlgDoMessage(window, kMbOk | kMbIconInformation, "Purlgate", where.c_str());
  } else if (outcome.notLoaded) {
    sayPatternNotLoaded(window, bagGetString(app, items::kCurrentPattern), *outcome.notLoaded,
                        outcome.loadError);
  } else if (outcome.result < 0) {
    const std::string why = "The chart could not be printed: " + printableName(outcome.reason);
    dlgDoMessage(window, kMbOk | kMbIconExclamation, "Purlgate", why.c_str());
  }
  return dlgCtlDefProc(handle, message, p1, p2);
}

}  // namespace purlgate
