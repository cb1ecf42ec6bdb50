// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG reader's two inflaters side by side on damaged zlib streams: picture-like rows, text, noise and
// runs, compressed at every level and strategy and with small windows, then changed a little (a bit
// flipped, a byte set, the end cut off) and split into chunks at random places. Every stream goes through
// both inflaters read in the same pieces; the fast one must refuse every stream that zlib refuses and give
// zlib's bytes for every stream it takes. Reproducible: the same count and seed give the same streams.
//
//   purlgate_inflate_diff [COUNT] [SEED] [FOLDER]
//
// With a folder, every stream on which the two disagree is written there (the chunks joined), named by its
// number; the exit status is 1 when the fast inflater took a stream that zlib refuses or gave other bytes.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "patterns/readers/png_inflate.h"

namespace {

using purlgate::png_detail::FastInflater;
using purlgate::png_detail::ZlibInflater;
using Bytes = std::vector<uint8_t>;

struct Verdict {
  bool taken = false;
  Bytes out;
};

constexpr std::size_t kCap = std::size_t{4} << 20;

template <typename Inflater>
Verdict inflateAll(const std::vector<const uint8_t*>& data, const std::vector<std::size_t>& lengths,
                   std::size_t piece) {
  Verdict v;
  Inflater z(data, lengths);
  if (!z.start()) return v;
  for (;;) {
    const std::size_t before = z.produced();
    v.out.resize(before + piece);
    const auto r = z.read(v.out.data() + before, piece);
    if (r == Inflater::failed) return v;
    if (r == Inflater::streamEnded) {
      v.out.resize(z.produced());
      v.taken = true;
      return v;
    }
    if (v.out.size() > kCap) return v;
  }
}

// What is compressed: filtered picture rows of a noisy gradient, words, noise or long runs.
Bytes makeSource(std::mt19937& rng) {
  const std::size_t n = std::uniform_int_distribution<std::size_t>(0, 40000)(rng);
  Bytes b(n);
  switch (rng() % 4) {
    case 0: {
      const std::size_t row = 1 + rng() % 600;
      for (std::size_t i = 0; i < n; ++i)
        b[i] = i % row == 0 ? static_cast<uint8_t>(rng() % 5)
                            : static_cast<uint8_t>((i % row) / 3 + (rng() % 7 == 0 ? rng() % 16 : 0));
      break;
    }
    case 1: {
      static const char* const kWords[] = {"knit ", "purl ", "row ", "stitch ", "colour ", "pattern\n"};
      for (std::size_t i = 0; i < n;)
        for (const char* w = kWords[rng() % 6]; *w && i < n; ++w) b[i++] = static_cast<uint8_t>(*w);
      break;
    }
    case 2:
      for (auto& x : b) x = static_cast<uint8_t>(rng());
      break;
    default:
      for (std::size_t i = 0; i < n;) {
        const uint8_t v = static_cast<uint8_t>(rng() % 4);
        for (std::size_t k = 1 + rng() % 300; k > 0 && i < n; --k) b[i++] = v;
      }
      break;
  }
  return b;
}

Bytes compress(const Bytes& src, std::mt19937& rng) {
  static const int kStrategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
  const int level = static_cast<int>(rng() % 10);
  const int window = rng() % 3 == 0 ? 9 + static_cast<int>(rng() % 7) : 15;
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, window, 8, kStrategies[rng() % 5]);
  // Each flush adds at most a few bytes of empty stored block and a block header.
  const uInt step = rng() % 4 == 0 ? 1 + static_cast<uInt>(rng() % 3000) : 0;
  Bytes out(deflateBound(&z, src.size()) + 16 + (step ? 16 * (src.size() / step + 1) : 0));
  z.next_in = const_cast<Bytef*>(src.data());
  z.avail_in = static_cast<uInt>(src.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  // Some streams flushed now and then, so that they hold empty stored and short blocks.
  if (step) {
    while (z.avail_in > step && z.avail_out > 64) {
      const uInt left = z.avail_in - step;
      z.avail_in = step;
      deflate(&z, rng() % 2 ? Z_SYNC_FLUSH : Z_FULL_FLUSH);
      z.avail_in += left;
    }
  }
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

void damage(Bytes& s, std::mt19937& rng) {
  if (s.empty()) return;
  const int changes = static_cast<int>(rng() % 4);  // none in a quarter of the streams
  for (int i = 0; i < changes; ++i) {
    // Most changes fall in the first bytes, where the block headers of short streams are.
    const std::size_t span = rng() % 2 ? std::min<std::size_t>(s.size(), 64) : s.size();
    const std::size_t at = rng() % span;
    switch (rng() % 4) {
      case 0:
      case 1:
        s[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 2:
        s[at] = static_cast<uint8_t>(rng());
        break;
      default:
        s.resize(at);
        if (s.empty()) return;
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned long count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200000;
  const unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1;
  const std::string folder = argc > 3 ? argv[3] : "";
  std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
  unsigned long zlibTook = 0, bothTook = 0, onlyZlib = 0, onlyFast = 0, different = 0;
  for (unsigned long i = 0; i < count; ++i) {
    Bytes s = compress(makeSource(rng), rng);
    damage(s, rng);
    // Up to four chunks, cut at random places (some empty).
    std::vector<const uint8_t*> data;
    std::vector<std::size_t> lengths;
    std::size_t at = 0;
    for (int c = static_cast<int>(rng() % 4); c > 0 && at < s.size(); --c) {
      const std::size_t n = rng() % (s.size() - at + 1);
      data.push_back(s.data() + at);
      lengths.push_back(n);
      at += n;
    }
    data.push_back(s.data() + at);
    lengths.push_back(s.size() - at);
    static const std::size_t kPieces[] = {333, 1000, 4096, 16384, 65536};
    const std::size_t piece = kPieces[rng() % 5];
    const Verdict slow = inflateAll<ZlibInflater>(data, lengths, piece);
    const Verdict fast = inflateAll<FastInflater>(data, lengths, piece);
    zlibTook += slow.taken;
    bool bad = false;
    if (slow.taken && fast.taken) {
      ++bothTook;
      if (slow.out != fast.out) ++different, bad = true;
    } else if (slow.taken) {
      ++onlyZlib;
      bad = true;  // not wrong, but worth a look
    } else if (fast.taken) {
      ++onlyFast;
      bad = true;
    }
    if (bad && !folder.empty()) {
      const std::string name = folder + "/" + std::to_string(i) + (fast.taken ? "-fast" : "-zlib") + ".z";
      if (FILE* f = std::fopen(name.c_str(), "wb")) {
        std::fwrite(s.data(), 1, s.size(), f);
        std::fclose(f);
      }
    }
  }
  std::printf(
      "%lu streams (seed %lu): zlib took %lu, both %lu; only zlib %lu; only the fast inflater %lu; "
      "different bytes %lu\n",
      count, seed, zlibTook, bothTook, onlyZlib, onlyFast, different);
  return onlyFast || different ? 1 : 0;
}
