// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the main dialog: a picture of the dialog as it stands, on the printer, or in a PDF file on a
// system without printers.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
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
#include "ui/prepare_dialog.h"
#include "ui/program.h"
#include "ui/string_ids.h"

namespace purlgate {

namespace {

PrintSetup setup;
ChartPreview chartPreview;

bool systemHasPrinter() {
  return !QPrinterInfo::availablePrinters().isEmpty();
}

bool isFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string systemPdfFolder() {
  const std::string documents =
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  if (isFolder(documents)) return documents;
  return QDir::homePath().toStdString();
}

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
  size.scale(area.size(), Qt::KeepAspectRatio);
  painter.drawPixmap(QRect(area.topLeft(), size), picture);
  if (painter.end()) return true;
  reason = "the printer could not finish the page";
  return false;
}

// Paints whatever is printed on a printer: false with the reason when it could not.
using PrintPainter = std::function<bool(QPrinter& printer, std::string& reason)>;

PrintOutcome printToPdf(const PrintPainter& paintOn, const std::string& patternPath, const char* kind = "") {
  PrintOutcome out;
  const std::string folder = setup.pdfFolder ? setup.pdfFolder() : systemPdfFolder();
  if (!isFolder(folder)) {
    out.result = -1;
    out.reason = "no folder to save it in";
    return out;
  }
  // The printer writes a private file of ours; it gets its name only when whole.
  std::string temporary = folder + "/.purlgate-print-XXXXXX";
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
  bool painted = paintOn(printer, out.reason);
  if (painted && setup.pdfWritten) setup.pdfWritten(temporary);
  if (painted) {
    out.reason = finishPdf(temporary);
    painted = out.reason.empty();
  }
  if (!painted) {
    // Nothing half-written stays behind.
    ::unlink(temporary.c_str());
    out.result = -1;
    return out;
  }
  const std::string stamp = QDateTime::currentDateTime().toString("yyyy-MM-dd HH.mm.ss").toStdString();
  const std::string name = printFileName(patternPath, kind + stamp);
  const std::string stem = name.substr(0, name.size() - 4);
  for (int n = 1; n <= 100; ++n) {
    const std::string candidate = folder + "/" + (n == 1 ? name : stem + " (" + std::to_string(n) + ").pdf");
    const int error = placeWithoutReplacing(temporary, candidate);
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

QString fieldText(QWidget* field) {
  if (auto* edit = qobject_cast<QLineEdit*>(field)) return edit->text();
  if (auto* label = qobject_cast<QLabel*>(field)) return label->text();
  return QString();
}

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
  const bool ask = app && bagGetNumeric(app, items::kShowPrintDialog) == 1;
  if (!(setup.choosePrinter ? setup.choosePrinter(target, ask, dialog)
                            : askForPrinter(target, ask, dialog))) {
    out.result = 0;
    return out;
  }
  out.result = paint(target, picture, out.reason) ? 1 : -1;
  return out;
}

int CB_Print(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  if (message != kDlgActivated) return dlgCtlDefProc(handle, message, p1, p2);
  auto* window = static_cast<DlgWindow>(dlgGetInfo(handle, 3));
  Bag* app = static_cast<Bag*>(dlgGetInfo(handle, 1));
  const int status = dlgGetIndexFromTag(handle, "_Status");
  QWidget* field = status >= 0 ? dlgGetDlgItem(window, dlgGetItemInfo(handle, status, 2)) : nullptr;
  std::string text;
  if (!formdeck::findString(strings::kPrinting, text) || text.empty()) text = ">>Printing...";
  if (text.size() > 255) text.resize(255);
  // Only the field shows it, while the print runs; the item _Status stays as it is.
  const QString before = fieldText(field);
  setFieldText(field, QString::fromStdString(text));
  if (field) field->repaint();

  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  const PrintOutcome outcome = PrintWindowImage(window, app);
  QApplication::restoreOverrideCursor();
  // The print is over: the field shows again what it showed before.
  setFieldText(field, before);

  if (outcome.result == 1 && !outcome.pdfPath.empty()) {
    const std::string where =
        "No printer is installed: the dialog was saved as a PDF file:\n" + printableName(outcome.pdfPath);
    dlgDoMessage(window, kMbOk | kMbIconInformation, "Purlgate", where.c_str());
  } else if (outcome.result < 0) {
    const std::string why = "The dialog could not be printed: " + printableName(outcome.reason);
    dlgDoMessage(window, kMbOk | kMbIconExclamation, "Purlgate", why.c_str());
  }
  if (app && bagGetType(app, items::kCurrentPattern) != 0)
    savePaletteWhenAsked(window, app, bagGetString(app, items::kCurrentPattern));
  return dlgCtlDefProc(handle, message, p1, p2);
}

// --- The knitting chart ------------------------------------------------------------------------------

namespace {

bool paintChart(QPrinter& printer, const uint8_t* image, const ChartInfo& info, std::string& reason) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    reason = "the printer could not be started";
    return false;
  }
  const int pages = drawChart(painter, printer, image, info, kChartDefaultCellMm, reason);
  if (!painter.end() && pages > 0) reason = "the printer could not finish the chart";
  return pages > 0 && reason.empty();
}

// The print preview, whose Print button opens the printer dialog.
bool previewChart(QPrinter& printer, const std::function<void(QPrinter*)>& paintOn, QWidget* parent) {
  QPrintPreviewDialog preview(&printer, parent);
  preview.setWindowTitle(QCoreApplication::translate("Print", "Purlgate - Print chart"));
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, paintOn);
  return preview.exec() == QDialog::Accepted;
}

}  // namespace

PrintOutcome PrintPatternChart(QWidget* parent, Bag* app) {
  PrintOutcome out;
  const std::string path =
      app && bagGetType(app, items::kCurrentPattern) != 0 ? bagGetString(app, items::kCurrentPattern) : "";
  uint8_t* raw = nullptr;
  uint32_t size = 0;
  if (!path.empty()) loadPatternFile(path.c_str(), &raw, &size, true);
  StiPtr image(raw);
  if (!image) {
    out.result = -1;
    out.reason = "the pattern could not be loaded";
    return out;
  }
  ChartInfo info;
  info.name = printableName(fileNameOf(path));
  // The technique of the field, when it is one of the catalogue's.
  const std::string typed = app ? bagGetString(app, items::kTechnique) : std::string();
  char* end = nullptr;
  const long technique = typed.empty() ? -1 : std::strtol(typed.c_str(), &end, 10);
  if (end && *end == '\0' && technique >= 0 && technique <= 9999 &&
      catalogueTechniqueFlags(static_cast<int>(technique)) >= 0) {
    info.technique = std::to_string(technique);
    if (const char* name = catalogueTechniqueName(static_cast<int>(technique)))
      info.technique += std::string(" ") + name;
  }
  const uint8_t* sti = image.get();
  const auto paintOn = [&](QPrinter& printer, std::string& reason) {
    return paintChart(printer, sti, info, reason);
  };
  const bool printer = setup.hasPrinter ? setup.hasPrinter() : systemHasPrinter();
  if (!printer) return printToPdf(paintOn, path, "chart ");
  QPrinter target(QPrinter::HighResolution);
  std::string reason;
  bool painted = true;
  const auto paintRequested = [&](QPrinter* p) {
    reason.clear();
    painted = paintOn(*p, reason);
  };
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
  auto* window = static_cast<DlgWindow>(dlgGetInfo(handle, 3));
  Bag* app = static_cast<Bag*>(dlgGetInfo(handle, 1));
  // A picture shown in place of a pattern has no chart until it is prepared.
  if (offerPreparingInstead(window, app)) return dlgCtlDefProc(handle, message, p1, p2);
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  const PrintOutcome outcome = PrintPatternChart(window, app);
  QApplication::restoreOverrideCursor();
  if (outcome.result == 1 && !outcome.pdfPath.empty()) {
    const std::string where =
        "No printer is installed: the chart was saved as a PDF file:\n" + printableName(outcome.pdfPath);
    dlgDoMessage(window, kMbOk | kMbIconInformation, "Purlgate", where.c_str());
  } else if (outcome.result < 0) {
    const std::string why = "The chart could not be printed: " + printableName(outcome.reason);
    dlgDoMessage(window, kMbOk | kMbIconExclamation, "Purlgate", why.c_str());
  }
  return dlgCtlDefProc(handle, message, p1, p2);
}

}  // namespace purlgate
