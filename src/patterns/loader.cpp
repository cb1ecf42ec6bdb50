// SPDX-License-Identifier: GPL-3.0-or-later
#include "patterns/loader.h"

#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"
#include "platform/ascii_case.h"

namespace purlgate {

// The bytes of the built-in sample that readTxt reads in place of a readme that could not be read.
extern const unsigned char kBuiltinSampleText[];
extern const std::size_t kBuiltinSampleTextSize;

namespace {

// One extension and its reader. In the table, only stp has its reader in the second, in-place
// slot, and only ksw passes option 1.
struct ExtensionRow {
  const char* extension;
  PatternReader reader;
};

// Tried in this order.
const ExtensionRow kExtensionTable[] = {
    {"pat", {readPat, nullptr, 0, checkPatHead}},
    {"bpt", {readBmp, nullptr, 0, checkBmpHead}},
    {"bmp", {readBmp, nullptr, 0, checkBmpHead}},
    {"stc", {readStc}},
    {"sbr", {readStc}},
    {"dat", {readDat}},
    {"cut", {readCut}},
    {"pcx", {readPcx, nullptr, 0, checkPcxHead}},
    {"cst", {readCst}},
    {"bpf", {readBpf}},
    {"stp", {nullptr, readStp, 0, checkStpHead}},
    {"txt", {readTxt}},
    {"kt", {readKt}},
    {"a00", {readKt}},
    {"p00", {readKt}},
    {"nit", {readNit}},
    {"pbm", {readPnm, nullptr, 0, checkPnmHead}},
    {"pgm", {readPnm, nullptr, 0, checkPnmHead}},
    {"ppm", {readPnm, nullptr, 0, checkPnmHead}},
    {"ksw", {readKsw, nullptr, 1}},
    {"qpa", {readPcx, nullptr, 0, checkPcxHead}},
    {"mt", {readMt}},
    {"mtf", {readMtf}},
    {"png", {readPng, nullptr, 0, checkPngHead}},
    {"gif", {readGif, nullptr, 0, checkGifHead}},
};

// A bare name without any '/' never counts as a readme. The comparison ignores ASCII case, so
// "ReadMe.TXT" matches.
bool isReadmeName(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return false;
  const std::string name = path.substr(slash + 1);
  for (const char* readme : {"readme.txt", "liesmich.txt", "lisezmoi.txt"})
    if (asciiEqualNoCase(name, readme)) return true;
  return false;
}

}  // namespace

const unsigned char* builtinSampleText() {
  return kBuiltinSampleText;
}
std::size_t builtinSampleSize() {
  return kBuiltinSampleTextSize;
}

std::string patternExtension(const std::string& path) {
  // Everything after the last dot: "a.tar.gz" gives "gz", and "name." gives "".
  const auto dot = path.rfind('.');
  return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

int PatternReader::run(const char* outPath, uint8_t** outImage, uint32_t* outSize, const char* inPath,
                       uint8_t* inData, uint32_t inSize) const {
  // A copying reader is preferred. Otherwise the in-place reader is run without the head check.
  if (read) return runReader(read, outPath, outImage, outSize, inPath, inData, inSize, option, checkHead);
  return runReader(InPlaceReader(readInPlace), outPath, outImage, outSize, inPath, inData, inSize, option);
}

PatternReader findPatternReader(const std::string& extension) {
  // Matching ignores ASCII case and the first row wins. An unknown extension gives an empty
  // PatternReader, which tests false.
  for (const auto& row : kExtensionTable)
    if (asciiEqualNoCase(row.extension, extension)) return row.reader;
  return {};
}

Result<StiImage> loadPatternFile(const std::string& path, bool useSample, LoadOutcome* outcome) {
  LoadOutcome ignored;
  LoadOutcome& said = outcome ? *outcome : ignored;
  // Set first, so the return for a path without a dot reports noExtension.
  said = LoadOutcome::noExtension;
  // The dot may lie anywhere in the path. For "dir.v2/file" the extension becomes "v2/file", and
  // the outcome is unknownExtension.
  if (path.find('.') == std::string::npos) return makeError(ErrorCode::unsupported, "");
  const std::string extension = patternExtension(path);
  const PatternReader reader = findPatternReader(extension);
  if (!reader) {
    said = LoadOutcome::unknownExtension;
    return makeError(ErrorCode::unsupported, "");
  }
  const ReaderContext ctx{path, reader.option, false};
  Result<StiImage> image = reader.read
                               ? readPatternFile(reader.read, ctx, reader.checkHead)
                               : readPatternFile(InPlaceReader(reader.readInPlace), ctx, reader.checkHead);
  // The sample is used only when reading failed, useSample is set, the extension is txt and the
  // name is a readme name. A sample that reads counts as loaded.
  if (!image && useSample && asciiEqualNoCase(extension, "txt") && isReadmeName(path))
    image = readPatternBytes(readTxt, std::span<const uint8_t>(kBuiltinSampleText, kBuiltinSampleTextSize),
                             ReaderContext{});  // the sample is only read, never changed
  said = image ? LoadOutcome::loaded : LoadOutcome::readerFailed;
  return image;
}

}  // namespace purlgate
