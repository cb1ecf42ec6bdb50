// SPDX-License-Identifier: GPL-3.0-or-later
// Every example and every corpus file keeps giving the very same stitch image and picture, byte for byte,
// whatever is done to the readers' speed. The table holds, per input file (known by the checksum of its
// bytes, so that moving a file changes nothing), the checksums of its stitch image and of its picture.
//
// After a change that is meant to alter an image, rewrite the table with
//   PURLGATE_UPDATE_CHECKSUMS=1 build/test/purlgate_tests --gtest_filter='StitchChecksums*'
// and say in the commit why the images changed.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "patterns/loader.h"
#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"
#include "patterns/sti_image.h"
#include "patterns/sti_to_bmp.h"
#include "test_support.h"

namespace purlgate {
namespace {

namespace fs = std::filesystem;

const std::string kSource = PURLGATE_SOURCE_DIR;
const std::string kTable = kSource + "/tests/patterns/stitch_checksums.txt";

uint32_t crcOf(const uint8_t* data, std::size_t size) {
  uLong crc = crc32(0, nullptr, 0);
  while (size > 0) {
    const uInt n = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
    crc = crc32(crc, data, n);
    data += n;
    size -= n;
  }
  return static_cast<uint32_t>(crc);
}

std::string hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%08x", v);
  return b;
}

// "<file crc>:<file size>" -> "<image crc> <picture crc>", or "refused <code>".
std::string outcomeOf(const std::string& path) {
  const test::LoadedFile r = test::loadFile(path);
  if (!r.image) return "refused " + std::to_string(r.code);
  uint8_t* image = r.image.get();
  const uint32_t size = r.size;
  uint8_t* picture = nullptr;
  uint32_t pictureSize = 0;
  std::string out = hex(crcOf(image, size)) + " ";
  if (StiToBmp(nullptr, &picture, &pictureSize, nullptr, image, size, 0) == 0 && picture) {
    out += hex(crcOf(picture, pictureSize));
    std::free(picture);
  } else {
    out += "no-picture";
  }
  return out;
}

struct Entry {
  std::string key, outcome, name;
};

// Every file that the loader has a reader for, in the examples and the outside corpora.
std::vector<Entry> currentEntries() {
  std::vector<Entry> entries;
  for (const char* folder : {"examples", "tests/data"}) {
    const fs::path root = fs::path(kSource) / folder;
    if (!fs::exists(root)) continue;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file() && findPatternReader(patternExtension(e.path().filename().string())))
        files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      std::vector<uint8_t> bytes;
      if (!readWholeFile(f.string(), bytes)) continue;
      const std::string key = hex(crcOf(bytes.data(), bytes.size())) + ":" + std::to_string(bytes.size());
      entries.push_back({key, outcomeOf(f.string()), fs::relative(f, kSource).string()});
    }
  }
  return entries;
}

TEST(StitchChecksums, EveryKnownFileGivesTheSameImageAndPicture) {
  const std::vector<Entry> entries = currentEntries();
  ASSERT_FALSE(entries.empty());
  if (std::getenv("PURLGATE_UPDATE_CHECKSUMS")) {
    std::ofstream out(kTable);
    out << "# file-crc:size image-crc picture-crc (or: refused code) file\n";
    for (const Entry& e : entries) out << e.key << " " << e.outcome << " " << e.name << "\n";
    GTEST_SKIP() << "table rewritten: " << kTable;
  }
  std::ifstream in(kTable);
  ASSERT_TRUE(in) << kTable;
  std::map<std::string, std::string> known;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string key, a, b;
    fields >> key >> a >> b;
    known[key] = a + " " + b;
  }
  int compared = 0;
  for (const Entry& e : entries) {
    // A file added since the table was written has nothing to be compared with.
    const auto it = known.find(e.key);
    if (it == known.end()) continue;
    ++compared;
    EXPECT_EQ(it->second, e.outcome) << e.name;
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace purlgate
