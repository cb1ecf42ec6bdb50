// SPDX-License-Identifier: GPL-3.0-or-later
// PNG pictures from outside: the chunk walk, inflating, filters, interlacing and the bitmap hand-over.
//
// Random changes almost never keep a chunk's CRC or the zlib checksum right, so the decoder would refuse
// nearly every input at the first check. The first input byte therefore picks how the rest is fed:
//   bit 0 clear: the bytes as they are, with the CRC of every complete chunk recomputed;
//   bit 0 set:   IDAT chunks hold uncompressed image data; it is joined, compressed into one IDAT chunk
//                where the first one stood, and every CRC recomputed.
// Bit 1 set leaves the CRCs as they are, so that the checks themselves are reached too.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "patterns/readers/readers.h"
#include "patterns/sti_image.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
void putBe32(Bytes& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back((v >> (8 * i)) & 0xFF);
}

void appendChunk(Bytes& out, const char* type, const uint8_t* data, std::size_t n, bool fixCrc,
                 const uint8_t* oldCrc) {
  putBe32(out, static_cast<uint32_t>(n));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + n);
  if (fixCrc || !oldCrc) {
    uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, data, static_cast<uInt>(n));
    putBe32(out, crc);
  } else {
    out.insert(out.end(), oldCrc, oldCrc + 4);
  }
}

Bytes prepare(const uint8_t* data, std::size_t size) {
  const uint8_t mode = data[0];
  const bool rawIdat = mode & 1, fixCrc = !(mode & 2);
  ++data;
  --size;
  if (size < 8) return Bytes(data, data + size);
  Bytes out(data, data + 8);
  Bytes idat;
  std::size_t idatAt = 0;
  bool sawIdat = false;
  std::size_t pos = 8;
  while (size - pos >= 12) {
    const uint32_t n = be32(data + pos);
    if (n > size - pos - 12) break;
    const char* type = reinterpret_cast<const char*>(data + pos + 4);
    const uint8_t* body = data + pos + 8;
    if (rawIdat && std::memcmp(type, "IDAT", 4) == 0) {
      if (!sawIdat) idatAt = out.size();
      sawIdat = true;
      idat.insert(idat.end(), body, body + n);
    } else {
      appendChunk(out, type, body, n, fixCrc, body + n);
    }
    pos += 12 + std::size_t{n};
  }
  out.insert(out.end(), data + pos, data + size);  // whatever does not form a chunk
  if (sawIdat) {
    uLongf z = compressBound(static_cast<uLong>(idat.size()));
    Bytes packed(z);
    compress(packed.data(), &z, idat.data(), static_cast<uLong>(idat.size()));
    Bytes chunk;
    appendChunk(chunk, "IDAT", packed.data(), z, true, nullptr);
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(idatAt), chunk.begin(), chunk.end());
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Bytes bytes = prepare(data, size);
  uint8_t* image = nullptr;
  uint32_t imageSize = 0;
  purlgate::ReadPng(nullptr, &image, &imageSize, "fuzz.png", bytes.data(),
                    static_cast<uint32_t>(bytes.size()));
  purlgate::freeStiImage(image);
  return 0;
}
