// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern readers. Each takes the pattern's bytes and a context (the path, for side files beside the
// pattern; a reader's option) and gives back the stitch image or the Error; reader_io.h runs them on a
// file and catches running out of memory.
//
// The numbered entry points (ReadPat ...) keep one contract over them:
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
#include <span>

#include "patterns/reader_io.h"

namespace purlgate {

Result<StiImage> readPat(std::span<const uint8_t> bytes, const ReaderContext& ctx);
Result<StiImage> readBmp(std::span<const uint8_t> bytes, const ReaderContext& ctx);
Result<StiImage> readStc(std::span<const uint8_t> bytes, const ReaderContext& ctx);
Result<StiImage> readDat(std::span<const uint8_t> bytes, const ReaderContext& ctx);
Result<StiImage> readCut(std::span<const uint8_t> bytes, const ReaderContext& ctx);
Result<StiImage> readPcx(std::span<const uint8_t> bytes, const ReaderContext& ctx);
Result<StiImage> readCst(std::span<const uint8_t> bytes, const ReaderContext& ctx);
Result<StiImage> readBpf(std::span<const uint8_t> bytes, const ReaderContext& ctx);
Result<StiImage> readStp(std::span<uint8_t> bytes, const ReaderContext& ctx);  // works in place
Result<StiImage> readTxt(std::span<const uint8_t> bytes, const ReaderContext& ctx);
Result<StiImage> readKt(std::span<const uint8_t> bytes, const ReaderContext& ctx);
Result<StiImage> readNit(std::span<const uint8_t> bytes, const ReaderContext& ctx);
Result<StiImage> readPnm(std::span<const uint8_t> bytes, const ReaderContext& ctx);
Result<StiImage> readMt(std::span<const uint8_t> bytes, const ReaderContext& ctx);
Result<StiImage> readMtf(std::span<const uint8_t> bytes, const ReaderContext& ctx);
Result<StiImage> readPng(std::span<const uint8_t> bytes, const ReaderContext& ctx);
Result<StiImage> readGif(std::span<const uint8_t> bytes, const ReaderContext& ctx);
// ctx.option is the KSW reader's option; the loader reads with 1.
Result<StiImage> readKsw(std::span<const uint8_t> bytes, const ReaderContext& ctx);

// The head checks (see HeadCheck in reader_io.h) of the readers whose header tells the picture's size: each
// gives the Error its reader would give for the same header, so the loader refuses such a file from its
// first bytes. The readers run them first on their own bytes.
Status checkPngHead(std::span<const uint8_t> head, std::size_t fileSize);
Status checkBmpHead(std::span<const uint8_t> head, std::size_t fileSize);
Status checkPcxHead(std::span<const uint8_t> head, std::size_t fileSize);
Status checkPnmHead(std::span<const uint8_t> head, std::size_t fileSize);
Status checkGifHead(std::span<const uint8_t> head, std::size_t fileSize);
Status checkPatHead(std::span<const uint8_t> head, std::size_t fileSize);
Status checkStpHead(std::span<const uint8_t> head, std::size_t fileSize);

// The numbered form of a reader.
using PatternReaderFn = int (*)(const char* outPath, uint8_t** outImage, uint32_t* outSize,
                                const char* inPath, uint8_t* inData, uint32_t inSize);

template <auto reader, HeadCheck check = nullptr>
int numberedReader(const char* outPath, uint8_t** outImage, uint32_t* outSize, const char* inPath,
                   uint8_t* inData, uint32_t inSize) {
  return runReader(reader, outPath, outImage, outSize, inPath, inData, inSize, 0, check);
}

inline constexpr PatternReaderFn ReadPat = numberedReader<readPat, checkPatHead>;
inline constexpr PatternReaderFn ReadBmp = numberedReader<readBmp, checkBmpHead>;
inline constexpr PatternReaderFn ReadStc = numberedReader<readStc>;
inline constexpr PatternReaderFn ReadDat = numberedReader<readDat>;
inline constexpr PatternReaderFn ReadCut = numberedReader<readCut>;
inline constexpr PatternReaderFn ReadPcx = numberedReader<readPcx, checkPcxHead>;
inline constexpr PatternReaderFn ReadCst = numberedReader<readCst>;
inline constexpr PatternReaderFn ReadBpf = numberedReader<readBpf>;
inline constexpr PatternReaderFn ReadStp = numberedReader<readStp, checkStpHead>;
inline constexpr PatternReaderFn ReadTxt = numberedReader<readTxt>;
inline constexpr PatternReaderFn ReadKt = numberedReader<readKt>;
inline constexpr PatternReaderFn ReadNit = numberedReader<readNit>;
inline constexpr PatternReaderFn ReadPnm = numberedReader<readPnm, checkPnmHead>;
inline constexpr PatternReaderFn ReadMt = numberedReader<readMt>;
inline constexpr PatternReaderFn ReadMtf = numberedReader<readMtf>;
inline constexpr PatternReaderFn ReadPng = numberedReader<readPng, checkPngHead>;
inline constexpr PatternReaderFn ReadGif = numberedReader<readGif, checkGifHead>;

// The KSW reader's numbered form takes its option as a seventh argument; the loader passes 1.
inline int ReadKsw(const char* outPath, uint8_t** outImage, uint32_t* outSize, const char* inPath,
                   uint8_t* inData, uint32_t inSize, int option) {
  return runReader(readKsw, outPath, outImage, outSize, inPath, inData, inSize, option);
}

}  // namespace purlgate
