// purlgate-cli as a user runs it: outputs and exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "patterns/reader_io.h"
#include "test_support.h"

namespace purlgate {
namespace {

struct CliRun {
  int status = -1;
  std::string out;  // standard output and standard error together
};

CliRun cli(const std::string& args) {
  CliRun r;
  const std::string cmd = std::string(PURLGATE_CLI) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

const std::string kExamples = std::string(PURLGATE_SOURCE_DIR) + "/examples/";

TEST(Cli, InfoPrintsOneJsonLine) {
  CliRun r = cli("info " + kExamples + "lace-leaves.txt");
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(
      "{\"rows\":13,\"stitches\":15,\"method\":0,\"flags\":128,\"background\":255,\"extra\":0,\"size\":1236,"
      "\"kind\":\"lace\"}\n",
      r.out);
}

TEST(Cli, FailuresNameTheFileAndTheReason) {
  test::ScratchDir dir;
  const std::string bmp16 = dir.file("deep.bmp");
  test::Bytes b = test::makeBmp(2, 1, 8, {{1, 2}});
  test::putLe(b, 28, 16, 2);
  writeWholeFile(bmp16, b.data(), b.size());
  writeWholeFile(dir.file("junk.bmp"), reinterpret_cast<const uint8_t*>("hello"), 5);
  struct Case {
    std::string args, message;
  };
  const Case cases[] = {
      {"info " + bmp16, bmp16 + ": unsupported bit depth 16\n"},
      {"info " + dir.file("junk.bmp"), dir.file("junk.bmp") + ": not a BMP file\n"},
      {"info " + dir.file("missing.txt"), dir.file("missing.txt") + ": cannot read the file\n"},
      {"sti " + dir.file("x.doc") + " " + dir.file("x.sti"),
       dir.file("x.doc") + ": unknown extension \"doc\"\n"},
      {"picture " + dir.file("readme.txt") + " " + dir.file("x.bmp"),
       dir.file("readme.txt") + ": cannot read the file\n"},
  };
  for (const auto& c : cases) {
    CliRun r = cli(c.args);
    EXPECT_EQ(1, r.status) << c.args;
    EXPECT_EQ(c.message, r.out) << c.args;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.sti")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.bmp")));
}

TEST(Cli, StiAndPictureWriteTheirFiles) {
  test::ScratchDir dir;
  ASSERT_EQ(0, cli("sti " + kExamples + "heart.txt " + dir.file("heart.sti")).status);
  std::vector<uint8_t> sti;
  ASSERT_TRUE(readWholeFile(dir.file("heart.sti"), sti));
  EXPECT_EQ(1041u + 15 * 16, sti.size());
  EXPECT_EQ(0, memcmp(sti.data(), "Sti", 4));

  ASSERT_EQ(0, cli("picture " + kExamples + "heart.txt " + dir.file("plain.bmp")).status);
  ASSERT_EQ(0, cli("picture " + kExamples + "heart.txt " + dir.file("framed.bmp") + " --framed").status);
  std::vector<uint8_t> plain, framed;
  ASSERT_TRUE(readWholeFile(dir.file("plain.bmp"), plain));
  ASSERT_TRUE(readWholeFile(dir.file("framed.bmp"), framed));
  EXPECT_EQ(128u, plain[18]);   // 16 stitches x 8
  EXPECT_EQ(144u, framed[18]);  // with the border
}

}  // namespace
}  // namespace purlgate
