// SPDX-License-Identifier: GPL-3.0-or-later
// The inflaters of the PNG reader: the IDAT chunks' zlib stream read straight into rows, a batch at a time.
#pragma once

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "patterns/readers/png.h"

namespace purlgate::png_detail {

// The Adler-32 checksum that ends a zlib stream, continued over n more bytes. zlib's own loop takes one byte
// at a time and costs as much as inflating a picture of large plain areas; this one takes 16 bytes a step.
uint32_t adler32Update(uint32_t adler, const uint8_t* p, std::size_t n);

// Inflates the image data straight from the IDAT chunks with zlib, as FastInflater below does with ISA-L.
// It reads again the few streams that zlib takes and the fast inflater refuses, and the bitmap road.
class ZlibInflater {
 public:
  ZlibInflater(const std::vector<const uint8_t*>& data, const std::vector<std::size_t>& lengths)
      : data_(data), lengths_(lengths) {}
  ~ZlibInflater() {
    if (started_) inflateEnd(&z_);
  }
  // zlib's checksum test is left off: the stream's checksum is tested here, with the faster loop above.
  bool start() { return (started_ = inflateInit(&z_) == Z_OK) && inflateValidate(&z_, 0) == Z_OK; }

  enum Outcome { filled, streamEnded, failed };
  // Fills exactly n bytes; streamEnded when the stream ends before that, failed on damaged data or when
  // the data ends without the end of the stream.
  Outcome read(uint8_t* out, std::size_t n) {
    z_.next_out = out;
    z_.avail_out = static_cast<uInt>(n);
    while (z_.avail_out > 0) {
      if (ended_) return streamEnded;
      if (z_.avail_in == 0 && !feed()) return failed;
      uint8_t* const from = z_.next_out;
      const int r = inflate(&z_, Z_NO_FLUSH);
      check_ = adler32Update(check_, from, static_cast<std::size_t>(z_.next_out - from));
      if (r == Z_STREAM_END) {
        ended_ = true;
        if (!checksumMatches()) return failed;
      } else if (r != Z_OK && !(r == Z_BUF_ERROR && z_.avail_in == 0)) {
        return failed;
      }
    }
    return filled;
  }
  // Inflates what follows the rows to check the stream to its end. More than `slack` bytes beyond the
  // rows count as running out of memory, as a stream that inflates far beyond its image would.
  int finish(std::size_t slack) {
    uint8_t scratch[4096];
    std::size_t extra = 0;
    while (!ended_) {
      z_.next_out = scratch;
      z_.avail_out = sizeof scratch;
      if (z_.avail_in == 0 && !feed()) return kPngInflateFailed;
      const int r = inflate(&z_, Z_NO_FLUSH);
      check_ = adler32Update(check_, scratch, sizeof scratch - z_.avail_out);
      if (r == Z_STREAM_END) {
        ended_ = true;
        if (!checksumMatches()) return kPngInflateFailed;
      } else if (r != Z_OK && !(r == Z_BUF_ERROR && z_.avail_in == 0)) {
        return kPngInflateFailed;
      }
      extra += sizeof scratch - z_.avail_out;
      if (extra > slack) return kPngNoMemory;
    }
    return kPngOk;
  }
  // Bytes inflated so far.
  std::size_t produced() const { return z_.total_out; }

 private:
  bool feed() {
    while (next_ < data_.size() && lengths_[next_] == 0) ++next_;
    if (next_ == data_.size()) return false;
    // A chunk holds at most 2^31 - 1 bytes, so its length fits zlib's counter.
    z_.next_in = const_cast<Bytef*>(data_[next_]);
    z_.avail_in = static_cast<uInt>(lengths_[next_]);
    ++next_;
    return true;
  }
  // At the end of the stream: the checksum of everything inflated against the stream's last four bytes, the
  // last that inflate took. They may be spread over more than one chunk.
  bool checksumMatches() const {
    uint32_t stored = 0;
    int got = 0;
    std::size_t chunk = next_ - 1;
    std::size_t end = static_cast<std::size_t>(z_.next_in - data_[chunk]);
    for (;;) {
      while (end > 0 && got < 4) stored |= uint32_t{data_[chunk][--end]} << (8 * got++);
      if (got == 4) return stored == check_;
      if (chunk == 0) return false;
      end = lengths_[--chunk];
    }
  }
  const std::vector<const uint8_t*>& data_;
  const std::vector<std::size_t>& lengths_;
  std::size_t next_ = 0;
  z_stream z_{};
  bool started_ = false, ended_ = false;
  uint32_t check_ = 1;  // Adler-32 of nothing
};

// Inflates the image data straight from the IDAT chunks, one batch of rows at a time, so that neither the
// joined chunks nor the whole decompressed image are ever held. ISA-L's inflate does the work, about twice as
// fast as zlib's on photographs, and the stream is taken exactly when zlib would take it: ISA-L accepts some
// block headers that zlib refuses (code sets that do not add up, in blocks that never use the codes they
// lack), so every block header is read here first by zlib's rules, and ISA-L is stopped at the end of each
// block to read the next. ISA-L is stricter than zlib in one thing, distances beyond a window smaller than
// 32 KiB: a stream it refuses is read again with zlib (see the reader).
class FastInflater {
 public:
  FastInflater(const std::vector<const uint8_t*>& data, const std::vector<std::size_t>& lengths)
      : data_(data), lengths_(lengths) {}
  // False when the stream does not start with a zlib header that zlib would take: deflate, a window of at
  // most 32 KiB, a header check that holds and no preset dictionary.
  bool start();

  enum Outcome { filled, streamEnded, failed };
  // Fills exactly n bytes; streamEnded when the stream ends before that, failed on damaged data or when
  // the data ends without the end of the stream.
  Outcome read(uint8_t* out, std::size_t n) {
    while (n > 0) {
      if (ended_) return streamEnded;
      // At most 2^31 bytes a call: the counter is 32 bits.
      const uint32_t want = static_cast<uint32_t>(std::min<std::size_t>(n, std::size_t{1} << 31));
      uint32_t got = 0;
      if (!step(out, want, got)) return failed;
      out += got;
      n -= got;
    }
    return filled;
  }
  // Inflates what follows the rows to check the stream to its end. More than `slack` bytes beyond the
  // rows count as running out of memory, as a stream that inflates far beyond its image would.
  int finish(std::size_t slack) {
    uint8_t scratch[4096];
    std::size_t extra = 0;
    while (!ended_) {
      uint32_t got = 0;
      if (!step(scratch, sizeof scratch, got)) return kPngInflateFailed;
      extra += got;
      if (extra > slack) return kPngNoMemory;
    }
    return kPngOk;
  }
  std::size_t produced() const { return produced_; }

 private:
  bool step(uint8_t* out, uint32_t n, uint32_t& got);
  bool call();
  bool atBlockEnd();
  void remember(const uint8_t* from, std::size_t n);
  bool checkTrailer();
  bool feed();

  const std::vector<const uint8_t*>& data_;
  const std::vector<std::size_t>& lengths_;
  std::size_t next_ = 0;
  inflate_state z_{};
  std::size_t produced_ = 0;
  uint32_t check_ = 1;  // Adler-32 of nothing
  bool ended_ = false;
  bool atHeader_ = true;  // the next bits are a block header not yet checked
  bool lastBlock_ = false;
  bool stopSet_ = false;                 // the block under way ends ISA-L's call
  const uint8_t* stepStart_ = nullptr;   // where the output of the step under way starts
  uint8_t history_[ISAL_DEF_HIST_SIZE];  // the last output handed out before it
  std::size_t historyBytes_ = 0;
};

}  // namespace purlgate::png_detail
