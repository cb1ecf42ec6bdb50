// SPDX-License-Identifier: GPL-3.0-or-later
#include "patterns/loader.h"

#include <strings.h>

#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"

namespace purlgate {

extern const unsigned char kBuiltinSampleText[];
extern const std::size_t kBuiltinSampleTextSize;

namespace {

int readKswForLoader(const char* outPath, uint8_t** outImage, uint32_t* outSize, const char* inPath,
                     uint8_t* inData, uint32_t inSize) {
  return ReadKsw(outPath, outImage, outSize, inPath, inData, inSize, 1);
}

struct ExtensionRow {
  const char* extension;
  PatternReaderFn reader;
};

// Tried in this order.
constexpr ExtensionRow kExtensionTable[] = {
    {"pat", ReadPat}, {"bpt", ReadBmp}, {"bmp", ReadBmp}, {"stc", ReadStc}, {"sbr", ReadStc},
    {"dat", ReadDat}, {"cut", ReadCut}, {"pcx", ReadPcx}, {"cst", ReadCst}, {"bpf", ReadBpf},
    {"stp", ReadStp}, {"txt", ReadTxt}, {"kt", ReadKt},   {"a00", ReadKt},  {"p00", ReadKt},
    {"nit", ReadNit}, {"pbm", ReadPnm}, {"pgm", ReadPnm}, {"ppm", ReadPnm}, {"ksw", readKswForLoader},
    {"qpa", ReadPcx}, {"mt", ReadMt},   {"mtf", ReadMtf}, {"png", ReadPng}, {"gif", ReadGif},
};

bool isReadmeName(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return false;
  const std::string name = path.substr(slash + 1);
  for (const char* readme : {"readme.txt", "liesmich.txt", "lisezmoi.txt"})
    if (strcasecmp(name.c_str(), readme) == 0) return true;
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
  const auto dot = path.rfind('.');
  return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

PatternReaderFn findPatternReader(const std::string& extension) {
  for (const auto& row : kExtensionTable)
    if (strcasecmp(row.extension, extension.c_str()) == 0) return row.reader;
  return nullptr;
}

LoadResult loadPatternFile(const char* path, uint8_t** image, uint32_t* size, bool useSample) {
  LoadResult result;
  clearReadFailure();  // a reason noted by an earlier load must not be taken for this one's
  *image = nullptr;
  *size = 0;
  const std::string p = path ? path : "";
  if (p.find('.') == std::string::npos) return result;
  const std::string extension = patternExtension(p);
  PatternReaderFn reader = findPatternReader(extension);
  if (!reader) {
    result.outcome = LoadOutcome::unknownExtension;
    return result;
  }
  result.code = reader(nullptr, image, size, p.c_str(), nullptr, 0);
  if (!*image && useSample && strcasecmp(extension.c_str(), "txt") == 0 && isReadmeName(p)) {
    // The sample is only read, never changed, by the text reader.
    result.code = ReadTxt(nullptr, image, size, nullptr, const_cast<uint8_t*>(kBuiltinSampleText),
                          static_cast<uint32_t>(kBuiltinSampleTextSize));
  }
  result.outcome = *image ? LoadOutcome::loaded : LoadOutcome::readerFailed;
  return result;
}

}  // namespace purlgate
