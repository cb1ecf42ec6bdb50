// SPDX-License-Identifier: GPL-3.0-or-later
// The palette saved beside a pattern: read back by the CUT reader as the same colours, and never written
// over anything but a palette file.
#include "patterns/palette_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "patterns/readers/readers.h"
#include "patterns/sti_image.h"
#include "test_support.h"

namespace purlgate {
namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// A stitch image whose 256 colours all differ.
StiPtr colourfulImage() {
  StiPtr image = allocStiImage(1, 2);
  for (int i = 0; i < 256; ++i)
    stiSetColour(image.get(), i, static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                 static_cast<uint8_t>(i * 7 + 3));
  return image;
}

TEST(PaletteFile, TheCutReaderTakesEveryColourBack) {
  test::ScratchDir dir;
  // A CUT pattern of one row using the numbers 1 and 255 (an unused 255 would be made white).
  const std::string cut = dir.file("flower.cut");
  writeFile(cut, std::string("\x02\x00\x01\x00\x00\x00\x00\x00\x02\x01\xff\x00", 12));
  StiPtr image = colourfulImage();
  ASSERT_TRUE(writePaletteFile(cut, image.get()));

  const std::string bytes = readFile(dir.file("flower.pal"));
  EXPECT_EQ(1584u, bytes.size());
  EXPECT_EQ(std::string("AH\xe3", 3), bytes.substr(0, 3));
  EXPECT_EQ(paletteFileBytes(image.get()), std::vector<uint8_t>(bytes.begin(), bytes.end()));

  uint8_t* out = nullptr;
  uint32_t size = 0;
  ASSERT_GT(ReadCut(nullptr, &out, &size, cut.c_str(), nullptr, 0), 0);
  StiPtr read(out);
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    const uint8_t* want = stiPaletteEntry(image.get(), i);
    const uint8_t* got = stiPaletteEntry(read.get(), i);
    EXPECT_EQ(std::vector<uint8_t>(want, want + 3), std::vector<uint8_t>(got, got + 3));
  }
}

TEST(PaletteFile, GoesBesideThePatternAndOnlyOverAPaletteFile) {
  EXPECT_EQ("/p/heart.pal", paletteFilePath("/p/heart.cut"));
  EXPECT_EQ("/p/h.e.pal", paletteFilePath("/p/h.e.stp"));
  EXPECT_EQ("/p.q/heart.pal", paletteFilePath("/p.q/heart"));

  test::ScratchDir dir;
  StiPtr image = colourfulImage();
  const std::vector<uint8_t> bytes = paletteFileBytes(image.get());
  const std::string expected(bytes.begin(), bytes.end());
  // An older palette is replaced whole.
  writeFile(dir.file("old.pal"), std::string(4000, 'z'));
  EXPECT_TRUE(writePaletteFile(dir.file("old.stp"), image.get()));
  EXPECT_EQ(expected, readFile(dir.file("old.pal")));

  // A link (even to a palette), a folder or a FIFO under the palette's name, and the pattern itself, stay.
  writeFile(dir.file("target.pal"), "mine");
  fs::create_symlink(dir.file("target.pal"), dir.file("link.pal"));
  fs::create_directory(dir.file("folder.pal"));
  ASSERT_EQ(0, ::mkfifo(dir.file("fifo.pal").c_str(), 0600));
  writeFile(dir.file("self.pal"), "pattern");
  struct Case {
    const char* pattern;
    int error;
  };
  for (const Case& c : {Case{"link.cut", EINVAL}, Case{"folder.cut", EISDIR}, Case{"fifo.cut", EINVAL},
                        Case{"self.pal", EEXIST}}) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(c.error, test::errnoOf(writePaletteFile(dir.file(c.pattern), image.get())));
  }
  EXPECT_TRUE(fs::is_symlink(dir.file("link.pal")));
  EXPECT_EQ("mine", readFile(dir.file("target.pal")));
  EXPECT_EQ("pattern", readFile(dir.file("self.pal")));
  EXPECT_EQ(ENOENT, test::errnoOf(writePaletteFile(dir.file("missing/heart.cut"), image.get())));
}

}  // namespace
}  // namespace purlgate
