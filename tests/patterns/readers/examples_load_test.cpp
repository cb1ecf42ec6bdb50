// SPDX-License-Identifier: GPL-3.0-or-later
// The example files of the design-program, bit-row, colour-record and technique formats load through the
// loader and the command-line tool as users meet them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "patterns/loader.h"
#include "patterns/sti_image.h"
#include "test_support.h"

namespace purlgate {
namespace {

// Holds the values expected for one example file: its rows, its stitches, the byte at
// kStiColourCount, the extra flags, and the flags byte.
struct Example {
  const char* file;
  int rows, stitches, method;
  uint32_t extra;
  uint8_t flags;
};

const Example kExamples[] = {
    {"cable-cross.kt", 8, 16, 0, 0, 0},
    {"tubular-cast-on.a00", 4, 12, 0, 0, 0},
    {"tuck-diagonal.p00", 6, 16, 0, 0, 0},
    {"fair-isle-2col.dat", 12, 24, 2, 0, 0},
    {"woven-checks.cst", 8, 20, 3, 0, 0},
    {"flower.cut", 12, 16, 3, 0, 0},
    {"birds-2col.bpf", 12, 16, 2, 0, 0},
    {"stars-4col.bpf", 12, 16, 4, kExtraFeeder, 0},
    {"tulips-4bit.bpf", 10, 12, 3, 0, kStiTrailer},
    {"heart.pat", 12, 12, 2, 0, 0},
    {"diamond.stc", 16, 16, 2, 0, 0},
    {"eyelets.sbr", 8, 8, 0, 0, kStiLace},
    {"eyelet_lace.stp", 24, 24, 0, kExtraRowByte, kStiLace},
    {"checks.stp", 24, 24, 2, kExtraFeeder, 0},
};

// PURLGATE_SOURCE_DIR comes from the build and points at the source tree that holds the examples
// folder.
std::string examplePath(const char* file) {
  return std::string(PURLGATE_SOURCE_DIR) + "/examples/" + file;
}

// Each file must reach LoadOutcome::loaded with a non-negative code. SCOPED_TRACE names the file
// that failed.
TEST(Examples, LoadThroughTheLoader) {
  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.file);
    const test::LoadedFile r = test::loadFile(examplePath(e.file).c_str());
    const uint8_t* image = r.p();
    ASSERT_EQ(LoadOutcome::loaded, r.outcome);
    EXPECT_GE(r.code, 0);
    EXPECT_EQ(e.rows, stiRows(image));
    EXPECT_EQ(e.stitches, stiStitches(image));
    EXPECT_EQ(e.method, image[kStiColourCount]);
    EXPECT_EQ(e.extra, stiExtraFlags(image));
    EXPECT_EQ(e.flags, image[kStiFlags]);
  }
}

TEST(Examples, DrawnByTheCommandLineTool) {
  test::ScratchDir dir;
  for (const Example& e : kExamples) {
    const std::string out = dir.file(std::string(e.file) + ".bmp");
    const std::string cmd =
        std::string(PURLGATE_CLI) + " picture " + examplePath(e.file) + " " + out + " 2>&1";
    // Standard error is merged into standard output. A case passes only when the tool exits
    // normally with status 0 and the bitmap file exists.
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << e.file;
    EXPECT_TRUE(std::filesystem::exists(out)) << e.file;
  }
}

}  // namespace
}  // namespace purlgate
