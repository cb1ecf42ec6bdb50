// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the pictures of the bitmap fields (the Help and Full buttons and the cable picture) and writes
// them as Windows bitmap files into a folder: resources/pictures holds what it made. Run it again after
// changing a drawing: purlgate_make_pictures resources/pictures
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void put16(std::vector<unsigned char>& out, unsigned v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}
void put32(std::vector<unsigned char>& out, unsigned v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// A 24-bit bitmap with the 40-byte header, rows bottom-up, the pixels right after the header.
bool writeBmp(const QImage& picture, const std::string& path) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const unsigned stride = (static_cast<unsigned>(image.width()) * 3 + 3) / 4 * 4;
  const unsigned pixels = stride * static_cast<unsigned>(image.height());
  std::vector<unsigned char> out;
  out.push_back('B');
  out.push_back('M');
  put32(out, 54 + pixels);
  put32(out, 0);
  put32(out, 54);
  put32(out, 40);
  put32(out, static_cast<unsigned>(image.width()));
  put32(out, static_cast<unsigned>(image.height()));
  put16(out, 1);
  put16(out, 24);
  put32(out, 0);
  put32(out, pixels);
  put32(out, 2835);
  put32(out, 2835);
  put32(out, 0);
  put32(out, 0);
  for (int y = image.height() - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      out.push_back(static_cast<unsigned char>(qBlue(row[x])));
      out.push_back(static_cast<unsigned char>(qGreen(row[x])));
      out.push_back(static_cast<unsigned char>(qRed(row[x])));
    }
    for (unsigned pad = static_cast<unsigned>(image.width()) * 3; pad < stride; ++pad) out.push_back(0);
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}

const QColor kFace(236, 236, 236);

QImage question() {
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(kFace);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(20, 70, 150), 1.5));
  p.setBrush(QColor(45, 110, 200));
  p.drawEllipse(QRectF(2.5, 2.5, 27, 27));
  QFont font("DejaVu Sans");
  font.setPixelSize(22);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(2, 3, 28, 27), Qt::AlignCenter, "?");
  return image;
}

// A frame with an arrow out of each corner: the whole pattern, shown large.
QImage full() {
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(kFace);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 60), 1.5));
  p.setBrush(QColor(255, 255, 255));
  p.drawRect(QRectF(9.5, 9.5, 13, 13));
  // A little knitted check inside the frame.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      if ((x + y) % 2) p.fillRect(QRectF(11 + x * 2.5, 11 + y * 2.5, 2.5, 2.5), QColor(200, 60, 60));
  p.setPen(QPen(QColor(40, 40, 40), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const QPointF corners[] = {{3, 3}, {29, 3}, {3, 29}, {29, 29}};
  for (const QPointF& c : corners) {
    const double dx = c.x() < 16 ? 1 : -1, dy = c.y() < 16 ? 1 : -1;
    p.drawLine(c + QPointF(dx * 5, dy * 5), c);
    p.drawLine(c, c + QPointF(dx * 5, 0));
    p.drawLine(c, c + QPointF(0, dy * 5));
  }
  return image;
}

// The USB serial cable: a USB plug, the cable with the converter in its moulding, and the round plug
// that goes into the console.
QImage cable() {
  QImage image(300, 180, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The cable.
  QPainterPath wire(QPointF(70, 60));
  wire.cubicTo(QPointF(130, 60), QPointF(100, 130), QPointF(150, 130));
  wire.cubicTo(QPointF(190, 130), QPointF(200, 80), QPointF(232, 80));
  p.setPen(QPen(QColor(45, 45, 45), 7, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(wire);
  // The USB plug: metal shell with its tongue, and the grip.
  p.setPen(QPen(QColor(90, 90, 90), 1.5));
  p.setBrush(QColor(200, 204, 210));
  p.drawRect(QRectF(12, 48, 30, 24));
  p.setBrush(QColor(245, 245, 245));
  p.drawRect(QRectF(16, 54, 22, 7));
  p.setBrush(QColor(60, 60, 60));
  p.drawRoundedRect(QRectF(42, 45, 30, 30), 5, 5);
  // The converter in the cable's moulding, with its light.
  p.setBrush(QColor(70, 70, 75));
  p.drawRoundedRect(QRectF(122, 112, 56, 34), 8, 8);
  p.setBrush(QColor(80, 200, 90));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(165, 118, 6, 6));
  // The console's round plug with its pins.
  p.setPen(QPen(QColor(90, 90, 90), 1.5));
  p.setBrush(QColor(60, 60, 60));
  p.drawRoundedRect(QRectF(228, 66, 26, 28), 5, 5);
  p.setBrush(QColor(200, 204, 210));
  p.drawEllipse(QRectF(252, 60, 40, 40));
  p.setBrush(QColor(40, 40, 40));
  p.drawEllipse(QRectF(258, 66, 28, 28));
  p.setBrush(QColor(230, 200, 90));
  p.setPen(Qt::NoPen);
  const QPointF pins[] = {{266, 74}, {278, 74}, {263, 83}, {272, 85}, {281, 83}};
  for (const QPointF& pin : pins) p.drawEllipse(pin, 2.2, 2.2);
  // What goes where.
  QFont font("DejaVu Sans");
  font.setPixelSize(13);
  p.setFont(font);
  p.setPen(QColor(30, 30, 30));
  p.drawText(QRectF(0, 82, 90, 20), Qt::AlignCenter, "to the PC");
  p.drawText(QRectF(190, 106, 108, 20), Qt::AlignRight | Qt::AlignVCenter, "to the console");
  p.drawText(QRectF(100, 150, 100, 20), Qt::AlignCenter, "USB serial");
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: purlgate_make_pictures FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const struct {
    const char* name;
    QImage image;
  } pictures[] = {{"question.bmp", question()}, {"full.bmp", full()}, {"knotwire1_3.bmp", cable()}};
  int status = 0;
  for (const auto& pic : pictures) {
    const std::string path = folder + "/" + pic.name;
    if (!writeBmp(pic.image, path)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      status = 1;
    } else {
      std::printf("%s\n", path.c_str());
    }
  }
  return status;
}
