// SPDX-License-Identifier: GPL-3.0-or-later
#include "patterns/readers/ksl.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "patterns/byte_cursor.h"
#include "patterns/reader_io.h"
#include "patterns/text_palette.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace purlgate {

namespace {

// The directory holds kKslMaxEntries slots of kEntrySize bytes starting at kDirectoryAt, so it
// ends at 196 + 1000 * 52 = 52196, which is kKslDataStart, where the pattern rows begin.
constexpr std::size_t kCountAt = 172;
constexpr std::size_t kDirectoryAt = 196;
constexpr std::size_t kEntrySize = 52;
constexpr std::size_t kNameSize = 33;
// A 14-byte file header, a 40-byte info header and 16 four-byte palette entries give 14 + 40 + 64
// = 118, so the pixel rows follow the palette directly.
constexpr std::size_t kBmpHeaders = 118;
// Larger pictures are refused rather than built: no knitting pattern comes near this.
constexpr std::size_t kMaxBmpSize = std::size_t{16} << 20;

// The type names in flag-bit order, then the texts for flags without a known bit and for no flags.
const char* const kTypeNames[20] = {
    "Fair Isle",    "Thread Lace",      "Tuck Stitch",      "??? 0x08",         "Multicolor Tuck",
    "Double Tuck",  "Skip Stitch",      "Multicolor Skip",  "Weaving",          "Simple Lace",
    "Fashion Lace", "2 Color Jacquard", "3 Color Jacquard", "4 Color Jacquard", "Pin Tuck",
    "Terry Weave",  "Lace Effect",      "Intarsia",         "Not defined",      " ",
};

// Little-endian stores; putU32 writes the low half first, so 0x12345678 becomes the bytes 78 56 34
// 12.
void putU16(uint8_t* p, uint32_t v) {
  p[0] = v & 0xFF;
  p[1] = (v >> 8) & 0xFF;
}
void putU32(uint8_t* p, uint32_t v) {
  putU16(p, v & 0xFFFF);
  putU16(p + 2, v >> 16);
}

}  // namespace

namespace {

// The bytes are kept in lib so that the entries can be checked against them now and extracted from
// them later; entries are cleared first, so a failed parse lists nothing.
Status parseKsl(std::vector<uint8_t> bytes, KslLibrary& lib) {
  lib.bytes = std::move(bytes);
  lib.entries.clear();
  ByteCursor in(lib.bytes.data(), lib.bytes.size());
  // The magic is tested before the length, so a file without "KSL5" gives badInput even when it is
  // also short.
  if (!in.matches(0, "KSL5", 4)) return makeError(ErrorCode::badInput, "not a KSL library");
  // Past this check every directory slot lies inside the bytes, so the count, name and field reads
  // in the loop cannot run off the end.
  if (in.size() < kKslDataStart)
    return makeError(ErrorCode::truncated, "the library ends inside its directory");
  const uint32_t count = in.u32leAt(kCountAt);
  // A count above 1000 lists all 1000 slots; for example, a count of 5000 gives 1000.
  const int listed = count > static_cast<uint32_t>(kKslMaxEntries) ? kKslMaxEntries : static_cast<int>(count);
  for (int i = 0; i < listed; ++i) {
    // Slot i starts at 196 + 52 * i; its first byte is skipped, the name fills bytes 1 to 33, and
    // the fields sit at 34, 36, 38, 40 and 44.
    const std::size_t at = kDirectoryAt + kEntrySize * i;
    KslEntry e;
    e.index = i;
    // The name stops at the first NUL, or takes all 33 bytes when there is none.
    const uint8_t* name = in.span(at + 1, kNameSize);
    std::size_t length = 0;
    while (length < kNameSize && name[length] != 0) ++length;
    e.name.assign(reinterpret_cast<const char*>(name), length);
    e.bytesPerRow = in.u16leAt(at + 34);
    e.rows = in.u16leAt(at + 36);
    e.stitches = in.u16leAt(at + 38);
    // With 4-bit colours a byte holds two stitches, so a stitch count of 0 with 10 bytes per row
    // becomes 20.
    if (e.stitches == 0) e.stitches = 2u * e.bytesPerRow;
    e.offset = in.u32leAt(at + 40);
    e.techniqueFlags = in.u32leAt(at + 44);
    // Entries whose rows do not lie inside the file are not listed.
    if (!in.has(kKslDataStart + std::size_t{e.offset}, std::size_t{e.rows} * e.bytesPerRow)) continue;
    // The index keeps the directory slot, so skipped entries leave gaps in the indices and lookups
    // must go by index rather than by position.
    lib.entries.push_back(std::move(e));
  }
  // A library whose entries are all skipped still parses, with an empty list.
  return success();
}

}  // namespace

// File errors with EIO or EFBIG count as read failures and every other errno as an open failure;
// codes not named here become kKslErrEntry.
int kslCode(const Error& error) {
  switch (error.code) {
    case ErrorCode::noMemory:
      return kKslErrNoMemory;
    case ErrorCode::fileError:
      return error.sysErrno == EIO || error.sysErrno == EFBIG ? kKslErrRead : kKslErrOpen;
    case ErrorCode::badInput:
      return kKslErrMagic;
    case ErrorCode::truncated:
      return kKslErrShort;
    case ErrorCode::cancelled:
      return kKslErrCancelled;
    default:
      return kKslErrEntry;
  }
}

int parseKslLibrary(std::vector<uint8_t> bytes, KslLibrary& lib) {
  const Status parsed = parseKsl(std::move(bytes), lib);
  return parsed ? 0 : kslCode(parsed.error());
}

// An allocation failure thrown while the file is read or parsed becomes a noMemory Error with
// ENOMEM instead of leaving the function.
Result<KslLibrary> openKslLibrary(const std::string& path) {
  try {
    Result<std::vector<uint8_t>> bytes = readFileBytes(path, kMaxInputFileSize);
    if (!bytes) return std::move(bytes.error());
    KslLibrary lib;
    if (Status parsed = parseKsl(std::move(*bytes), lib); !parsed) return std::move(parsed.error());
    return lib;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return makeError(ErrorCode::noMemory, "not enough memory for the library", ENOMEM);
}

// lib is reset first, so after any failure the caller holds an empty library, not a partly filled
// one.
int readKslLibrary(const std::string& path, KslLibrary& lib) {
  lib = KslLibrary();
  Result<KslLibrary> opened = openKslLibrary(path);
  if (!opened) return kslCode(opened.error());
  lib = std::move(*opened);
  return 0;
}

// The lowest set bit among bits 0 to 17 picks the name: 0x06 gives bit 1, "Thread Lace". Flags
// with only higher bits give "Not defined", and 0 gives " ".
const char* KslTypeName(uint32_t techniqueFlags) {
  thread_local char text[256];
  int which = 19;
  if (techniqueFlags != 0) {
    which = 18;
    for (int bit = 0; bit < 18; ++bit)
      if (techniqueFlags & (uint32_t{1} << bit)) {
        which = bit;
        break;
      }
  }
  std::snprintf(text, sizeof text, "%s", kTypeNames[which]);
  return text;
}

// A 64-byte buffer suffices: the name is cut to 20 characters and the numbers are at most ten
// digits; "%3u" pads, so 5 stitches read "  5".
std::vector<std::string> kslTableFields(const KslEntry& entry) {
  char buffer[64];
  std::vector<std::string> fields;
  std::snprintf(buffer, sizeof buffer, "%-20.20s", entry.name.c_str());
  fields.emplace_back(buffer);
  std::snprintf(buffer, sizeof buffer, "%3u", static_cast<unsigned>(entry.stitches));
  fields.emplace_back(buffer);
  std::snprintf(buffer, sizeof buffer, "%3u", static_cast<unsigned>(entry.rows));
  fields.emplace_back(buffer);
  fields.emplace_back(KslTypeName(entry.techniqueFlags));
  std::snprintf(buffer, sizeof buffer, "%d", entry.index);
  fields.emplace_back(buffer);
  return fields;
}

// The search goes by directory index, because skipped entries leave gaps in the indices.
const KslEntry* findKslEntry(const KslLibrary& lib, int index) {
  for (const KslEntry& e : lib.entries)
    if (e.index == index) return &e;
  return nullptr;
}

// Two 4-bit stitches fit in a byte, and BMP rows are padded to multiples of four: 21 stitches give
// 11 bytes, padded to 12.
static int makeKslBmpBody(const KslLibrary& lib, const KslEntry& entry, std::vector<uint8_t>& bmp) {
  const std::size_t rowLength = ((std::size_t{entry.stitches} + 1) / 2 + 3) & ~std::size_t{3};
  const std::size_t size = kBmpHeaders + rowLength * entry.rows;
  if (entry.stitches > 0xFFFF || size > kMaxBmpSize) return kKslErrEntry;
  ByteCursor in(lib.bytes.data(), lib.bytes.size());
  const std::size_t libraryRowsAt = kKslDataStart + std::size_t{entry.offset};
  // The rows are checked again here, so an entry not taken from this library cannot read past its
  // bytes.
  if (!in.has(libraryRowsAt, std::size_t{entry.rows} * entry.bytesPerRow)) return kKslErrEntry;

  // The picture starts zeroed, so the header fields left unset, each palette entry's fourth byte
  // and each row's padding are all 0.
  bmp.assign(size, 0);
  uint8_t* p = bmp.data();
  p[0] = 'B';
  p[1] = 'M';
  putU32(p + 2, static_cast<uint32_t>(size));
  putU32(p + 10, kBmpHeaders);
  putU32(p + 14, 40);
  // A positive height makes the picture bottom-up, so the first stored row becomes the bottom row
  // of the image.
  putU32(p + 18, entry.stitches);
  putU32(p + 22, entry.rows);
  putU16(p + 26, 1);
  putU16(p + 28, 4);
  for (int i = 0; i < 16; ++i) {
    uint8_t* c = p + 54 + 4 * i;
    c[0] = kShiftedTextPalette[i].blue;
    c[1] = kShiftedTextPalette[i].green;
    c[2] = kShiftedTextPalette[i].red;
  }
  // The shorter of the stored row and the padded BMP row is copied: 20 stored bytes into a 12-byte
  // row copy 12, and shorter stored rows leave zeros at the end.
  const std::size_t copied = entry.bytesPerRow < rowLength ? entry.bytesPerRow : rowLength;
  for (std::size_t r = 0; r < entry.rows; ++r) {
    // This span stays inside the bytes by the check above, because copied is never more than
    // bytesPerRow.
    const uint8_t* row = in.span(libraryRowsAt + r * entry.bytesPerRow, copied);
    if (copied) std::memcpy(p + kBmpHeaders + r * rowLength, row, copied);
  }
  return 0;
}

// Allocation failures while the picture is built are reported as kKslErrEntry.
int makeKslBmp(const KslLibrary& lib, const KslEntry& entry, std::vector<uint8_t>& bmp) {
  try {
    return makeKslBmpBody(lib, entry, bmp);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return kKslErrEntry;
}

// For a library named "Motifs.ksl" and the name "Rose.pat  ", the trailing blanks and the ".pat"
// go, giving "Motifs_Rose.bmp".
std::string kslTempFileName(const std::string& libraryPath, const std::string& patternName) {
  std::string base = fileNameOf(libraryPath);
  const auto libraryDot = base.rfind('.');
  if (libraryDot != std::string::npos) base.erase(libraryDot);
  base += '_';

  // The table pads names with blanks; they are no part of the name.
  std::string name = patternName;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // Only the last dot ends the name, so "a.b.c" keeps "a.b".
  const auto dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  // The name comes from the library file: it must not reach out of the temporary folder.
  for (char& c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 32 || u == 127) c = '_';
  }
  return base + name + ".bmp";
}

// Without a chooser the default KslChoice answers cancelled; path changes only after the BMP has
// been written.
int SelectKslPattern(std::string& path, const KslChooser& chooser) {
  KslLibrary lib;
  if (const int r = readKslLibrary(path, lib); r < 0) return r;

  const KslChoice choice = chooser ? chooser(lib) : KslChoice{};
  if (choice.answer == KslChoice::Answer::cancelled) return kKslErrCancelled;
  if (choice.answer == KslChoice::Answer::nothing) return 0;

  // The chosen index is looked up again, so an index with no listed entry gives kKslErrEntry.
  const KslEntry* entry = findKslEntry(lib, choice.index);
  if (!entry) return kKslErrEntry;
  std::vector<uint8_t> bmp;
  if (const int r = makeKslBmp(lib, *entry, bmp); r < 0) return r;
  const std::string folder = tempFolder();
  if (folder.empty()) return kKslErrTemp;
  // The file name comes from the name in the choice, not from the entry's stored name.
  const std::string bmpPath = folder + "/" + kslTempFileName(path, choice.name);
  if (!writeFileBytes(bmpPath, bmp.data(), bmp.size())) return kKslErrTemp;
  path = bmpPath;
  return 0;
}

}  // namespace purlgate
