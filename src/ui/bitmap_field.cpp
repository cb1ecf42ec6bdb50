// SPDX-License-Identifier: GPL-3.0-or-later
// The bitmap field: a picture from a Windows bitmap file painted over a control (the Help and Full
// buttons, the cable picture). Buttons and check boxes get the picture stretched over their face, other
// controls show it at its own size, centred, or its middle part. Ctrl+C copies the picture, Ctrl+V
// reloads the field's own file.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <sstream>

#include "patterns/byte_cursor.h"
#include "platform/ascii_case.h"
#include "platform/data_folder.h"
#include "platform/file_io.h"
#include "ui/program.h"

namespace purlgate {

namespace {

// Button pictures are small; nothing a dialog shows comes near these.
constexpr std::size_t kMaxBitmapFile = 16u * 1024 * 1024;
constexpr long long kMaxSide = 8192;
constexpr long long kMaxPixels = 16LL * 1024 * 1024;

bool hasBitmapExtension(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string ext = asciiLower(name.substr(dot + 1));
  return ext == "bmp" || ext == "bpt" || ext == "tmp";
}

// The device-independent bitmap after the 14-byte file header. The pixels are taken to follow the
// colour table directly; the header's sizes are checked against the bytes there are, never trusted.
QImage decodeDib(ByteCursor in) {
  const uint32_t headerSize = in.u32leAt(0);
  long long width = 0, height = 0;
  uint32_t bits = 0, compression = 0, used = 0, entrySize = 0;
  bool topDown = false;
  if (headerSize == 12) {  // the older core header
    width = in.u16leAt(4);
    height = in.u16leAt(6);
    bits = in.u16leAt(10);
    entrySize = 3;
  } else if (headerSize >= 40 && in.has(0, headerSize)) {  // the info header and its longer later forms
    width = static_cast<int32_t>(in.u32leAt(4));
    height = static_cast<int32_t>(in.u32leAt(8));
    bits = in.u16leAt(14);
    compression = in.u32leAt(16);
    used = in.u32leAt(32);
    entrySize = 4;
    if (height < 0) {
      topDown = true;
      height = -height;
    }
  } else {
    return QImage();
  }
  if (!in.ok() || compression != 0 || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      width * height > kMaxPixels)
    return QImage();
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return QImage();
  long long colours = used;
  if (colours == 0) colours = bits <= 8 ? (1LL << bits) : 0;
  if (colours > 65536) return QImage();
  const std::size_t stride = static_cast<std::size_t>((width * bits + 31) / 32 * 4);
  const std::size_t tableSize = static_cast<std::size_t>(colours) * entrySize;
  const uint8_t* entries = in.span(headerSize, tableSize);
  const uint8_t* pixels = in.span(headerSize + tableSize, stride * static_cast<std::size_t>(height));
  if (!entries || !pixels) return QImage();

  std::vector<QRgb> table(static_cast<std::size_t>(colours));
  for (std::size_t i = 0; i < table.size(); ++i) {
    const uint8_t* e = entries + i * entrySize;
    table[i] = qRgb(e[2], e[1], e[0]);
  }
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  if (image.isNull()) return QImage();
  for (long long row = 0; row < height; ++row) {
    const uint8_t* src = pixels + static_cast<std::size_t>(row) * stride;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(topDown ? row : height - 1 - row)));
    for (long long x = 0; x < width; ++x) {
      QRgb c = qRgb(0, 0, 0);
      if (bits <= 8) {
        const long long bit = x * bits;
        const unsigned index = (src[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        if (index < table.size()) c = table[index];
      } else if (bits == 16) {  // 5 bits per colour
        const uint32_t v = static_cast<uint32_t>(src[x * 2] | src[x * 2 + 1] << 8);
        c = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
      } else {
        const uint8_t* p = src + x * (bits / 8);
        c = qRgb(p[2], p[1], p[0]);
      }
      out[x] = c;
    }
  }
  return image;
}

// The picture that stands in when no file loads: one black pixel.
QImage builtinPicture() {
  QImage image(1, 1, QImage::Format_RGB32);
  image.fill(Qt::black);
  return image;
}

// What the control keeps: the picture, the name of the file it came from ("" for the built-in one),
// and, once the control's window is attached, the layer that paints it.
class BitmapLayer;
struct BitmapState {
  QImage picture;
  std::string fileName;
  int kind = 0;
  int loads = 0;
  QPointer<BitmapLayer> layer;
};

BitmapState* stateOf(DlgCtl* handle) {
  void* memory = dlgCtlMemRetrieve(handle);
  if (!memory) return nullptr;
  BitmapState* state = nullptr;
  std::memcpy(&state, memory, sizeof state);
  return state;
}

// Loads the picture from value (a file name), or the built-in picture; the name kept goes with it.
void takePicture(BitmapState& state, const std::string& name);

// A layer over the control that paints the picture after the control has drawn itself, and takes
// Ctrl+C and Ctrl+V from it.
class BitmapLayer : public QWidget {
 public:
  BitmapLayer(QWidget* control, DlgCtl* handle, BitmapState* state)
      : QWidget(control), handle_(handle), state_(state) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(control->rect());
    control->installEventFilter(this);
    show();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const QImage& picture = state_->picture;
    if (picture.isNull()) return;
    const BitmapPlacement p = placeBitmap(state_->kind, size(), picture.size());
    QPainter painter(this);
    if (state_->kind == 1 || state_->kind == 4) {
      if (p.target.width() > 0 && p.target.height() > 0) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(p.target, picture, p.source);
      }
      return;
    }
    // At its own size: the part of the window that lies on the picture.
    const QRect source = p.source.intersected(picture.rect());
    if (source.isEmpty()) return;
    painter.drawImage(p.target.topLeft() + (source.topLeft() - p.source.topLeft()), picture, source);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != parent()) return false;
    if (event->type() == QEvent::Resize) {
      setGeometry(parentWidget()->rect());
    } else if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_C) {
        copyToClipboard();
        return true;
      }
      if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_V) {
        reloadFromOwnFile();
        return true;
      }
    }
    return false;
  }

 private:
  // The picture read again from its file (nothing when that fails), as the clipboard's bitmap.
  void copyToClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    const QImage again = LoadBitmapFile(state_->fileName);
    if (!again.isNull()) clipboard->setImage(again);
  }

  // With a picture on the clipboard, the field loads its own file again (the clipboard's picture is
  // not taken over).
  void reloadFromOwnFile() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage()) return;
    const std::string name = state_->fileName;
    char tag[256] = {};
    const int index = dlgGetIndexFromHandle(handle_);
    if (dlgGetProperty(handle_, index, 1, tag, sizeof tag) > 0)
      dlgSetItem(handle_, index, name.c_str(), 0);  // the engine passes the value on (message 22)
    else
      BitmapFld(handle_, kDlgChangedShown, 0, reinterpret_cast<intptr_t>(name.c_str()));
  }

  DlgCtl* handle_;
  BitmapState* state_;
};

void takePicture(BitmapState& state, const std::string& name) {
  QImage picture = name.empty() ? QImage() : LoadBitmapFile(name);
  ++state.loads;
  if (picture.isNull()) {
    state.picture = builtinPicture();
    state.fileName.clear();
  } else {
    state.picture = std::move(picture);
    state.fileName = name;
  }
  if (state.layer) state.layer->update();
}

}  // namespace

std::string bitmapFilePath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return name;
  const std::string folder = dataFolder();
  return folder.empty() ? std::string() : folder + "/pictures/" + name;
}

QImage LoadBitmapFile(const std::string& name) {
  if (!hasBitmapExtension(name)) return QImage();
  const std::string path = bitmapFilePath(name);
  if (path.empty()) return QImage();
  const Result<std::vector<uint8_t>> bytes = readFileBytes(path, kMaxBitmapFile);
  if (!bytes) return QImage();
  ByteCursor file(bytes->data(), bytes->size());
  if (!file.matches(0, "BM", 2) || !file.skip(14)) return QImage();
  return decodeDib(ByteCursor(file.span(14, file.remaining()), file.remaining()));
}

BitmapPlacement placeBitmap(int kind, QSize client, QSize bitmap) {
  const int cw = client.width(), ch = client.height(), bw = bitmap.width(), bh = bitmap.height();
  const QRect whole(0, 0, bw, bh);
  if (kind == 1) return {QRect(3, 3, cw - 6, ch - 6), whole};
  if (kind == 4) return {QRect(14, 2, cw - 16, ch - 2), whole};
  const int x = std::max(2, (cw - bw) / 2), y = std::max(2, (ch - bh) / 2);
  const int w = std::min(cw - 4, 2 * bw), h = std::min(ch - 4, 2 * bh);
  if (w == 2 * bw && h == 2 * bh) return {QRect(x, y, bw, bh), whole};
  const int sx = std::max(0, (bw + 4 - cw) / 2), sy = std::max(0, (bh + 4 - ch) / 2);
  return {QRect(x, y, std::max(0, w), std::max(0, h)), QRect(sx, sy, std::max(0, w), std::max(0, h))};
}

BitmapFieldInfo bitmapFieldInfo(DlgCtl* handle) {
  BitmapFieldInfo info;
  if (BitmapState* s = stateOf(handle)) {
    info.builtin = s->fileName.empty();
    info.fileName = s->fileName;
    info.width = s->picture.width();
    info.height = s->picture.height();
    info.loads = s->loads;
    info.attached = !s->layer.isNull();
    info.picture = s->picture;
  }
  return info;
}

int BitmapFld(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  switch (message) {
    case kDlgCreated: {
      auto* state = new BitmapState;
      void* memory = dlgCtlMemAlloc(handle, sizeof state);
      if (!memory) {
        delete state;
        return 1;
      }
      std::memcpy(memory, &state, sizeof state);
      // The file is the second word of the callback text ("BitmapFld question.bmp").
      char text[128] = {};
      dlgGetProperty(handle, dlgGetIndexFromHandle(handle), 2, text, sizeof text);
      std::string callbackName, name;
      std::istringstream(text) >> callbackName >> name;
      takePicture(*state, name);
      return dlgCtlDefProc(handle, message, p1, p2);
    }
    case kDlgDestroyed: {
      if (BitmapState* state = stateOf(handle)) {
        delete state->layer.data();
        delete state;
        std::memset(dlgCtlMemRetrieve(handle), 0, sizeof state);
      }
      return dlgCtlDefProc(handle, message, p1, p2);
    }
    case kDlgInitialised: {
      BitmapState* state = stateOf(handle);
      QWidget* control = dlgCtlWindow(handle);
      if (state && control && !state->layer) {
        state->kind = dlgGetItemInfo(handle, dlgGetIndexFromHandle(handle), 1);
        state->layer = new BitmapLayer(control, handle, state);
      }
      return dlgCtlDefProc(handle, message, p1, p2);
    }
    case 5:
    case 6: {
      const int r = dlgCtlDefProc(handle, message, p1, p2);
      if (BitmapState* state = stateOf(handle))
        if (state->layer) state->layer->update();
      return r;
    }
    case kDlgChangedShown: {
      BitmapState* state = stateOf(handle);
      const char* value = reinterpret_cast<const char*>(p2);
      if (!state || !value || !*value) return 0;
      std::string name = value;
      if (name.size() >= 6 && asciiStartsWithNoCase(name, "_table")) {
        // "_table <tag>": the first field of the selected row of that table.
        const int table = dlgGetIndexFromTag(handle, name.size() > 7 ? name.c_str() + 7 : "");
        if (table < 0) return 0;
        const int row = dlgTableGetSelection(handle, table);
        name.clear();
        if (row >= 0) {
          const int length = dlgTableGetField(handle, table, row, 0, nullptr, 0);
          if (length > 0) {
            std::string field(static_cast<std::size_t>(length) + 1, '\0');
            dlgTableGetField(handle, table, row, 0, field.data(), length + 1);
            field.resize(static_cast<std::size_t>(length));
            name = field;
          }
        }
      }
      takePicture(*state, name);
      return 0;
    }
    case 23: {
      // The file name into the caller's buffer, as strncpy does (no zero byte when the name fills it).
      BitmapState* state = stateOf(handle);
      const std::string name = state ? state->fileName : std::string();
      const auto size = static_cast<std::size_t>(std::max<intptr_t>(p1, 0));
      char* buffer = reinterpret_cast<char*>(p2);
      if (size == 0 || !buffer) return static_cast<int>(name.size());
      std::strncpy(buffer, name.c_str(), size);
      return static_cast<int>(std::min(name.size(), size));
    }
    default:
      return dlgCtlDefProc(handle, message, p1, p2);
  }
}

}  // namespace purlgate
