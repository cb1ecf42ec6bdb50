// SPDX-License-Identifier: GPL-3.0-or-later
// The chart as a PDF file, drawn through cairo's PDF surface: text stays text (fonts embedded as subsets,
// searchable and copyable), shapes stay shapes. cairo is opened when a chart is written, not when the
// program starts: linked in, it and the twenty libraries it needs (X11, fontconfig, freetype ...) would
// be loaded by every run of the command-line tool, most of which never draw.
#include <cairo-pdf.h>
#include <cairo.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "chart/chart.h"
#include "chart/pdf_file.h"
#include "platform/file_io.h"

namespace purlgate {

namespace {

// The functions of cairo the chart uses, found in the library when it is first needed.
#define PURLGATE_CAIRO_FUNCTIONS(F)                                                                        \
  F(cairo_pdf_surface_create_for_stream)                                                                   \
  F(cairo_pdf_surface_set_size)                                                                            \
  F(cairo_pdf_surface_set_metadata)                                                                        \
  F(cairo_surface_finish)                                                                                  \
  F(cairo_surface_status)                                                                                  \
  F(cairo_surface_destroy)                                                                                 \
  F(cairo_create)                                                                                          \
  F(cairo_destroy) F(cairo_status) F(cairo_show_page) F(cairo_save) F(cairo_restore) F(cairo_translate)    \
      F(cairo_rotate) F(cairo_scale) F(cairo_set_source_rgb) F(cairo_set_line_width) F(cairo_set_line_cap) \
          F(cairo_rectangle) F(cairo_move_to) F(cairo_line_to) F(cairo_close_path) F(cairo_new_path)       \
              F(cairo_arc) F(cairo_fill) F(cairo_stroke) F(cairo_select_font_face) F(cairo_set_font_size)  \
                  F(cairo_font_extents) F(cairo_text_extents) F(cairo_show_text)                           \
                      F(cairo_debug_reset_static_data)

struct Cairo {
  void (*fontconfigFini)() = nullptr;
#define PURLGATE_CAIRO_MEMBER(name) decltype(&::name) name = nullptr;
  PURLGATE_CAIRO_FUNCTIONS(PURLGATE_CAIRO_MEMBER)
#undef PURLGATE_CAIRO_MEMBER
};

// cairo, or null with the reason.
const Cairo* openCairo(std::string& reason) {
  static Cairo cairo;
  static std::string failed;
  static bool tried = false;
  if (!tried) {
    tried = true;
    void* library = ::dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      failed = std::string("cairo could not be loaded: ") + ::dlerror();
    } else {
#define PURLGATE_CAIRO_FIND(name)                                            \
  cairo.name = reinterpret_cast<decltype(&::name)>(::dlsym(library, #name)); \
  if (!cairo.name && failed.empty()) failed = "cairo lacks " #name " (version 1.16 or later is needed)";
      PURLGATE_CAIRO_FUNCTIONS(PURLGATE_CAIRO_FIND)
#undef PURLGATE_CAIRO_FIND
      // fontconfig, which cairo brings, keeps its caches until told to let them go.
      cairo.fontconfigFini = reinterpret_cast<void (*)()>(::dlsym(library, "FcFini"));
    }
  }
  reason = failed;
  return failed.empty() ? &cairo : nullptr;
}

void setColour(const Cairo& k, cairo_t* cr, uint32_t colour) {
  k.cairo_set_source_rgb(cr, (colour >> 16 & 0xff) / 255.0, (colour >> 8 & 0xff) / 255.0,
                         (colour & 0xff) / 255.0);
}

class CairoCanvas : public ChartCanvas {
 public:
  CairoCanvas(const Cairo& k, cairo_t* cr, double width, double height, double margin)
      : k_(k), cr_(cr), width_(width), height_(height), margin_(margin) {
    startPage();
  }
  double pageWidth() const override { return width_; }
  double pageHeight() const override { return height_; }
  void fillRect(double x, double y, double w, double h, uint32_t colour) override {
    setColour(k_, cr_, colour);
    k_.cairo_rectangle(cr_, x, y, w, h);
    k_.cairo_fill(cr_);
  }
  void polygon(const double* xy, int points, uint32_t colour, double lineWidth) override {
    setColour(k_, cr_, colour);
    k_.cairo_move_to(cr_, xy[0], xy[1]);
    for (int i = 1; i < points; ++i) k_.cairo_line_to(cr_, xy[2 * i], xy[2 * i + 1]);
    k_.cairo_close_path(cr_);
    finish(lineWidth);
  }
  void ellipse(double cx, double cy, double rx, double ry, uint32_t colour, double lineWidth) override {
    setColour(k_, cr_, colour);
    k_.cairo_save(cr_);
    k_.cairo_translate(cr_, cx, cy);
    k_.cairo_scale(cr_, rx, ry);
    k_.cairo_new_path(cr_);
    k_.cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    k_.cairo_restore(cr_);
    finish(lineWidth);
  }
  void line(double x1, double y1, double x2, double y2, uint32_t colour, double lineWidth) override {
    setColour(k_, cr_, colour);
    k_.cairo_move_to(cr_, x1, y1);
    k_.cairo_line_to(cr_, x2, y2);
    k_.cairo_set_line_width(cr_, lineWidth);
    k_.cairo_stroke(cr_);
  }
  double textWidth(const std::string& utf8, double size, bool bold) override {
    font(size, bold);
    cairo_text_extents_t e;
    k_.cairo_text_extents(cr_, utf8.c_str(), &e);
    return e.x_advance;
  }
  void text(const ChartText& box, const std::string& utf8) override {
    font(box.size, box.bold);
    cairo_text_extents_t e;
    k_.cairo_text_extents(cr_, utf8.c_str(), &e);
    cairo_font_extents_t f;
    k_.cairo_font_extents(cr_, &f);
    k_.cairo_save(cr_);
    // Upright, the box runs along x for `along` and across y for `across`.
    double along = box.width, across = box.height;
    if (box.upwards) {
      k_.cairo_translate(cr_, box.x, box.y + box.height);
      k_.cairo_rotate(cr_, -M_PI / 2);
      along = box.height;
      across = box.width;
    } else {
      k_.cairo_translate(cr_, box.x, box.y);
    }
    const double x = box.align == TextAlign::left    ? 0
                     : box.align == TextAlign::right ? along - e.x_advance
                                                     : (along - e.x_advance) / 2;
    const double baseline = across / 2 + (f.ascent - f.descent) / 2;
    setColour(k_, cr_, box.colour);
    k_.cairo_move_to(cr_, x, baseline);
    k_.cairo_show_text(cr_, utf8.c_str());
    k_.cairo_new_path(cr_);
    k_.cairo_restore(cr_);
  }
  bool newPage() override {
    k_.cairo_restore(cr_);
    k_.cairo_show_page(cr_);
    startPage();
    return k_.cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
  }

 private:
  void startPage() {
    k_.cairo_save(cr_);
    // Points to millimetres, from the printable area's corner.
    k_.cairo_scale(cr_, 72 / 25.4, 72 / 25.4);
    k_.cairo_translate(cr_, margin_, margin_);
    k_.cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
  }
  void finish(double lineWidth) {
    if (lineWidth > 0) {
      k_.cairo_set_line_width(cr_, lineWidth);
      k_.cairo_stroke(cr_);
    } else {
      k_.cairo_fill(cr_);
    }
  }
  void font(double size, bool bold) {
    if (size != size_ || bold != bold_) {
      k_.cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                                bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
      k_.cairo_set_font_size(cr_, size);
      size_ = size;
      bold_ = bold;
    }
  }
  const Cairo& k_;
  cairo_t* cr_;
  double width_, height_, margin_;
  double size_ = -1;
  bool bold_ = false;
};

// cairo writes the file through this; the first failure is kept and ends the writing.
struct Sink {
  int fd = -1;
  int error = 0;
};

cairo_status_t writeTo(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<Sink*>(closure);
  while (length > 0 && !sink->error) {
    const ssize_t n = ::write(sink->fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      sink->error = n < 0 ? errno : ENOSPC;
      break;
    }
    data += n;
    length -= static_cast<unsigned>(n);
  }
  return sink->error ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
}

}  // namespace

Result<int> writeChartPdf(const std::string& path, const uint8_t* image, const ChartInfo& info,
                          const ChartOptions& options, int maxPages) {
  // The same rule as every other output: a link of the user's own is written through, a read-only file
  // is left alone.
  const Result<std::string> output = outputFile(path);
  if (!output) {
    const int refused = output.error().sysErrno;
    if (refused == EISDIR) return fileWriteError(EINVAL);  // a folder too is "not a regular file"
    return output.error();
  }
  const std::string& target = *output;
  const double width = options.paper.width - 2 * kChartPageMarginMm,
               height = options.paper.height - 2 * kChartPageMarginMm;
  const std::size_t count = chartPagesFor(image, width, height, options).size();
  if (maxPages > 0 && count > static_cast<std::size_t>(maxPages))
    return makeError(ErrorCode::tooLarge, "the chart takes " + std::to_string(count) + " pages");
  std::string reason;
  const Cairo* k = openCairo(reason);
  if (!k) return makeError(ErrorCode::unsupported, reason);
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  // The chart goes into a private file of ours; it takes the name only when whole.
  std::string temporary = folder + "/.purlgate-chart-XXXXXX";
  Sink sink;
  sink.fd = ::mkstemp(temporary.data());
  if (sink.fd < 0) return fileWriteError(errno);
  int drawn = 0;
  {
    const double points = 72 / 25.4;
    cairo_surface_t* surface = k->cairo_pdf_surface_create_for_stream(
        writeTo, &sink, options.paper.width * points, options.paper.height * points);
    k->cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, info.name.c_str());
    k->cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, info.creator.c_str());
    k->cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_SUBJECT, chartSubject(image, info).c_str());
    cairo_t* cr = k->cairo_create(surface);
    {
      CairoCanvas canvas(*k, cr, width, height, kChartPageMarginMm);
      const Result<int> pages = drawChart(canvas, image, info, options);
      if (pages)
        drawn = *pages;
      else
        reason = pages.error().reason;
    }
    // A failed write stops cairo, and the drawing with it: the write's error is the reason.
    if (sink.error) reason = std::strerror(sink.error);
    k->cairo_destroy(cr);
    k->cairo_surface_finish(surface);
    if (reason.empty() && k->cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
      reason = sink.error ? std::strerror(sink.error) : "the PDF file could not be written";
    k->cairo_surface_destroy(surface);
    // Nothing of cairo's is alive now: its caches and the fonts' go, and come back for another chart.
    k->cairo_debug_reset_static_data();
    if (k->fontconfigFini) k->fontconfigFini();
  }
  if (reason.empty() && sink.error) reason = std::strerror(sink.error);
  if (::close(sink.fd) != 0 && reason.empty()) reason = std::strerror(errno);
  if (reason.empty())
    if (const Status whole = finishPdf(temporary); !whole) reason = errorText(whole.error());
  if (reason.empty() && ::rename(temporary.c_str(), target.c_str()) != 0) reason = std::strerror(errno);
  if (!reason.empty()) {
    ::unlink(temporary.c_str());
    return makeError(ErrorCode::fileError, reason);
  }
  return drawn;
}

}  // namespace purlgate
