// SPDX-License-Identifier: GPL-3.0-or-later
// The two forms of the BPF pattern file, each readable on its own from bytes in memory.
#pragma once

#include "patterns/readers/readers.h"

namespace purlgate {

// The pass form: one bit row and one 4-bit yarn code per carriage pass, grouped into rows.
PURLGATE_READER(ReadBpfPasses);
// The 4-bit form: one colour number per stitch, with an optional colour trailer.
PURLGATE_READER(ReadBpfNibbles);

// The result when a merged row kept a stitch that no pass set; the image is still handed out.
constexpr int kBpfDoubtfulMerge = -64;

}  // namespace purlgate
