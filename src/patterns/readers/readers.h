// SPDX-License-Identifier: GPL-3.0-or-later
// Every pattern reader keeps one contract:
//   outPath  - file to write the stitch image to (may be null)
//   outImage - receives the stitch image block (may be null); the caller releases it with freeStiImage
//   outSize  - receives the block's size whenever outImage is given
//   inPath   - the pattern file; also the base of the side file name
//   inData, inSize - when inData is given, these bytes are the pattern and inPath is not opened
// With neither outPath nor outImage the image goes to the side file "<inPath minus extension>.sti".
// Result: 0 or more on success, a negative code on failure (see reader_io.h); on failure nothing is
// handed out or written.
#pragma once

#include <cstdint>

namespace purlgate {

#define PURLGATE_READER(name)                                                                    \
  int name(const char* outPath, uint8_t** outImage, uint32_t* outSize, const char* inPath, \
           uint8_t* inData, uint32_t inSize)

PURLGATE_READER(ReadPat);
PURLGATE_READER(ReadBmp);
PURLGATE_READER(ReadStc);
PURLGATE_READER(ReadDat);
PURLGATE_READER(ReadCut);
PURLGATE_READER(ReadPcx);
PURLGATE_READER(ReadCst);
PURLGATE_READER(ReadBpf);
PURLGATE_READER(ReadStp);
PURLGATE_READER(ReadTxt);
PURLGATE_READER(ReadKt);
PURLGATE_READER(ReadNit);
PURLGATE_READER(ReadPnm);
PURLGATE_READER(ReadMt);
PURLGATE_READER(ReadMtf);
PURLGATE_READER(ReadPng);
PURLGATE_READER(ReadGif);

// The KSW reader takes a seventh argument; the loader passes 1.
int ReadKsw(const char* outPath, uint8_t** outImage, uint32_t* outSize, const char* inPath, uint8_t* inData,
            uint32_t inSize, int option);

}  // namespace purlgate
