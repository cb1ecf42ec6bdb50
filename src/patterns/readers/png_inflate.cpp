// SPDX-License-Identifier: GPL-3.0-or-later
#include "patterns/readers/png_inflate.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace purlgate::png_detail {

// The Adler-32 checksum that ends a zlib stream, continued over n more bytes. zlib's own loop takes one byte
// at a time and costs as much as inflating a picture of large plain areas; this one takes 16 bytes a step.
uint32_t adler32Update(uint32_t adler, const uint8_t* p, std::size_t n) {
#if defined(__SSE2__)
  constexpr uint32_t kBase = 65521;
  constexpr std::size_t kGroup = 16, kBlockGroups = 256;  // the lane sums of a block stay within 32 bits
  uint64_t a = adler & 0xFFFF, b = adler >> 16;
  const __m128i zero = _mm_setzero_si128();
  const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  while (n >= kGroup) {
    // Over G groups of 16 bytes x[g][j], a grows by the sum of the bytes and b by 16 G a plus the sum of
    // x[g][j] (16 (G - 1 - g) + 16 - j). `earlier` adds up, group by group, the byte sums of the groups
    // before, which makes the part with G - 1 - g; `weighted` the part with 16 - j.
    const std::size_t groups = std::min(n / kGroup, kBlockGroups);
    __m128i sum = zero, earlier = zero, weighted = zero;
    for (std::size_t g = 0; g < groups; ++g, p += kGroup) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      earlier = _mm_add_epi32(earlier, sum);
      sum = _mm_add_epi32(sum, _mm_sad_epu8(x, zero));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(x, zero), weightsLow));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(x, zero), weightsHigh));
    }
    alignas(16) uint32_t s[4], e[4], w[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(s), sum);
    _mm_store_si128(reinterpret_cast<__m128i*>(e), earlier);
    _mm_store_si128(reinterpret_cast<__m128i*>(w), weighted);
    const uint64_t bytes = uint64_t{s[0]} + s[2];  // the two sums of eight bytes
    const uint64_t later = uint64_t{e[0]} + e[2];
    b = (b + groups * kGroup * a + kGroup * later + uint64_t{w[0]} + w[1] + w[2] + w[3]) % kBase;
    a = (a + bytes) % kBase;
    n -= groups * kGroup;
  }
  for (std::size_t i = 0; i < n; ++i) {
    a += p[i];
    b += a;
  }
  return static_cast<uint32_t>(((b % kBase) << 16) | (a % kBase));
#else
  return static_cast<uint32_t>(adler32_z(adler, p, n));
#endif
}

}  // namespace purlgate::png_detail
