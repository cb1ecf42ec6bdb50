// SPDX-License-Identifier: GPL-3.0-or-later
// Bounds-checked reading of outside bytes. Every pattern reader reads its input through this.
//
// Two styles, both safe:
//  - checked reads that return false when the bytes are not there (readU8(v), ...);
//  - sticky reads that return 0 past the end and mark the cursor failed (u8(), u16le(), ...), so that a
//    decoder can read a whole record and check ok() once afterwards.
// Random access (u8At, u16leAt, span) never moves the cursor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace purlgate {

class ByteCursor {
 public:
  ByteCursor() = default;
  ByteCursor(const uint8_t* data, std::size_t size) : data_(data), size_(data ? size : 0) {}

  std::size_t size() const { return size_; }
  std::size_t pos() const { return pos_; }
  std::size_t remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }
  bool atEnd() const { return pos_ >= size_; }
  bool ok() const { return ok_; }
  void fail() { ok_ = false; }
  const uint8_t* data() const { return data_; }

  // True when n bytes from offset off lie inside the input (overflow-safe).
  bool has(std::size_t off, std::size_t n) const { return off <= size_ && n <= size_ - off; }
  bool hasMore(std::size_t n) const { return has(pos_, n); }

  bool seek(std::size_t off) {
    if (off > size_) return ok_ = false;
    pos_ = off;
    return true;
  }
  bool skip(std::size_t n) {
    if (!hasMore(n)) {
      pos_ = size_;
      return ok_ = false;
    }
    pos_ += n;
    return true;
  }

  // Pointer to n bytes at off, or null when they are not all there.
  const uint8_t* span(std::size_t off, std::size_t n) const { return has(off, n) ? data_ + off : nullptr; }
  // Pointer to the next n bytes (cursor advances), or null and failed.
  const uint8_t* take(std::size_t n) {
    const uint8_t* p = span(pos_, n);
    if (!p) {
      pos_ = size_;
      ok_ = false;
      return nullptr;
    }
    pos_ += n;
    return p;
  }

  // Checked reads.
  bool readU8(uint8_t& v) { return readLe(v, 1); }
  bool readU16le(uint16_t& v) { return readLe(v, 2); }
  bool readU32le(uint32_t& v) { return readLe(v, 4); }
  bool readU16be(uint16_t& v) { return readBe(v, 2); }
  bool readU32be(uint32_t& v) { return readBe(v, 4); }
  bool readBytes(void* dst, std::size_t n) {
    const uint8_t* p = take(n);
    if (!p) return false;
    if (n) std::memcpy(dst, p, n);
    return true;
  }

  // Sticky reads: 0 past the end, and ok() turns false.
  uint8_t u8() {
    uint8_t v = 0;
    readU8(v);
    return v;
  }
  uint16_t u16le() {
    uint16_t v = 0;
    readU16le(v);
    return v;
  }
  uint32_t u32le() {
    uint32_t v = 0;
    readU32le(v);
    return v;
  }
  uint16_t u16be() {
    uint16_t v = 0;
    readU16be(v);
    return v;
  }
  uint32_t u32be() {
    uint32_t v = 0;
    readU32be(v);
    return v;
  }

  // Random access; 0 past the end (and ok() turns false).
  uint8_t u8At(std::size_t off) { return has(off, 1) ? data_[off] : failZero(); }
  uint16_t u16leAt(std::size_t off) {
    return has(off, 2) ? static_cast<uint16_t>(data_[off] | (data_[off + 1] << 8)) : failZero();
  }
  uint32_t u32leAt(std::size_t off) {
    if (!has(off, 4)) return failZero();
    return data_[off] | (data_[off + 1] << 8) | (data_[off + 2] << 16) | (uint32_t{data_[off + 3]} << 24);
  }
  uint16_t u16beAt(std::size_t off) {
    return has(off, 2) ? static_cast<uint16_t>((data_[off] << 8) | data_[off + 1]) : failZero();
  }
  uint32_t u32beAt(std::size_t off) {
    if (!has(off, 4)) return failZero();
    return (uint32_t{data_[off]} << 24) | (data_[off + 1] << 16) | (data_[off + 2] << 8) | data_[off + 3];
  }
  // True when the bytes at off equal the n bytes of text.
  bool matches(std::size_t off, const void* text, std::size_t n) const {
    return has(off, n) && std::memcmp(data_ + off, text, n) == 0;
  }
  // Position of the first byte value v at or after from, or size() when there is none.
  std::size_t find(uint8_t v, std::size_t from) const {
    for (std::size_t i = from; i < size_; ++i)
      if (data_[i] == v) return i;
    return size_;
  }
  // Position of the first byte a or b at or after from, or size() when there is none.
  std::size_t findEither(uint8_t a, uint8_t b, std::size_t from) const {
    for (std::size_t i = from; i < size_; ++i)
      if (data_[i] == a || data_[i] == b) return i;
    return size_;
  }

 private:
  uint8_t failZero() {
    ok_ = false;
    return 0;
  }
  template <typename T>
  bool readLe(T& v, int n) {
    const uint8_t* p = take(n);
    if (!p) return false;
    uint32_t x = 0;
    for (int i = n - 1; i >= 0; --i) x = (x << 8) | p[i];
    v = static_cast<T>(x);
    return true;
  }
  template <typename T>
  bool readBe(T& v, int n) {
    const uint8_t* p = take(n);
    if (!p) return false;
    uint32_t x = 0;
    for (int i = 0; i < n; ++i) x = (x << 8) | p[i];
    v = static_cast<T>(x);
    return true;
  }

  const uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace purlgate
