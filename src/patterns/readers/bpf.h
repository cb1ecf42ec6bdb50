// SPDX-License-Identifier: GPL-3.0-or-later
// The two forms of the BPF pattern file, each readable on its own from bytes in memory.
#pragma once

#include "patterns/readers/readers.h"

namespace purlgate {

// The pass form: one bit row and one 4-bit yarn code per carriage pass, grouped into rows. A merged row
// that kept a stitch no pass set still gives the image, with a warning (ErrorCode::doubtful).
Result<StiImage> readBpfPasses(std::span<const uint8_t> bytes, const ReaderContext& ctx);
// The 4-bit form: one colour number per stitch, with an optional colour trailer.
Result<StiImage> readBpfNibbles(std::span<const uint8_t> bytes, const ReaderContext& ctx);

inline constexpr PatternReaderFn ReadBpfPasses = numberedReader<readBpfPasses>;
inline constexpr PatternReaderFn ReadBpfNibbles = numberedReader<readBpfNibbles>;

// The numbered result when the image came with that warning; the image is still handed out.
constexpr int kBpfDoubtfulMerge = kReadDoubtful;

}  // namespace purlgate
