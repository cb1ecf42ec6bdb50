// SPDX-License-Identifier: GPL-3.0-or-later
// purlgate-cli as a user runs it: outputs and exit statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "patterns/loader.h"
#include "patterns/reader_io.h"
#include "patterns/sti_image.h"
#include "test_support.h"

namespace purlgate {
namespace {

using CliRun = test::CommandRun;

// The trailing 2>&1 merges standard error into the captured output, so every expectation below
// reads one stream. The redirection only works when the line is run by a shell, so arguments
// holding shell characters must be quoted by the caller, as the terminal test does with single
// quotes.
CliRun cli(const std::string& args) {
  const std::string cmd = std::string(PURLGATE_CLI) + " " + args + " 2>&1";
  return test::runCommand(cmd);
}

// Ends in a slash, so example names are appended directly.
const std::string kExamples = std::string(PURLGATE_SOURCE_DIR) + "/examples/";

TEST(Cli, InfoPrintsOneJsonLine) {
  CliRun r = cli("info " + kExamples + "lace-leaves.txt");
  EXPECT_EQ(0, r.status);
  // The whole line is compared as one string, so any change to key order, spacing or the trailing
  // newline fails this test even if the values are right.
  EXPECT_EQ(
      "{\"rows\":13,\"stitches\":15,\"method\":0,\"flags\":128,\"background\":255,\"extra\":0,\"size\":1236,"
      "\"kind\":\"lace\"}\n",
      r.out);
}

TEST(Cli, FailuresNameTheFileAndTheReason) {
  test::ScratchDir dir;
  const std::string bmp16 = dir.file("deep.bmp");
  // Builds a valid 2x1 8-bit BMP, then overwrites the 2-byte bits-per-pixel field at offset 28 of
  // the header with 16, so the reader gets past the signature and refuses only the depth.
  test::Bytes b = test::makeBmp(2, 1, 8, {{1, 2}});
  test::putLe(b, 28, 16, 2);
  writeWholeFile(bmp16, b.data(), b.size());
  // Five bytes of text under a .bmp name fail the signature check rather than the extension check.
  writeWholeFile(dir.file("junk.bmp"), reinterpret_cast<const uint8_t*>("hello"), 5);
  // A directory whose name ends in a pattern extension must be refused as a directory, not read as
  // a pattern.
  std::filesystem::create_directory(dir.file("folder.pat"));
  struct Case {
    std::string args, message;
  };
  // Each message is compared whole and must start with the offending path. The picture case shows
  // that a missing input is reported before the output name is looked at.
  const Case cases[] = {
      {"info " + bmp16, bmp16 + ": unsupported bit depth 16\n"},
      {"info " + dir.file("junk.bmp"), dir.file("junk.bmp") + ": not a BMP file\n"},
      {"info " + dir.file("missing.txt"), dir.file("missing.txt") + ": No such file or directory\n"},
      {"sti " + dir.file("x.doc") + " " + dir.file("x.sti"),
       dir.file("x.doc") + ": unknown extension \"doc\"\n"},
      {"picture " + dir.file("readme.txt") + " " + dir.file("x.bmp"),
       dir.file("readme.txt") + ": No such file or directory\n"},
      {"info " + dir.path(), dir.path() + ": Is a directory\n"},
      {"info " + dir.file("folder.pat"), dir.file("folder.pat") + ": Is a directory\n"},
      {"info " + kExamples + "garden.ksl",
       kExamples + "garden.ksl: a KSL file is a library of patterns: list it with purlgate-cli ksl, and "
                   "extract a pattern with purlgate-cli ksl --extract\n"},
  };
  for (const auto& c : cases) {
    CliRun r = cli(c.args);
    EXPECT_EQ(1, r.status) << c.args;
    EXPECT_EQ(c.message, r.out) << c.args;
  }
  // Refused runs must not leave a partial output behind.
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.sti")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.bmp")));
}

TEST(Cli, StiAndPictureWriteTheirFiles) {
  test::ScratchDir dir;
  ASSERT_EQ(0, cli("sti " + kExamples + "heart.txt " + dir.file("heart.sti")).status);
  std::vector<uint8_t> sti;
  ASSERT_TRUE(readWholeFile(dir.file("heart.sti"), sti));
  // 1041 bytes before the stitches plus one byte for each of the heart's 15 rows x 16 stitches
  // gives 1281 bytes.
  EXPECT_EQ(1041u + 15 * 16, sti.size());
  // Comparing 4 bytes of "Sti" includes its terminating NUL, so the fourth byte of the file must
  // be zero.
  EXPECT_EQ(0, memcmp(sti.data(), "Sti", 4));

  ASSERT_EQ(0, cli("picture " + kExamples + "heart.txt " + dir.file("plain.bmp")).status);
  ASSERT_EQ(0, cli("picture " + kExamples + "heart.txt " + dir.file("framed.bmp") + " --framed").status);
  std::vector<uint8_t> plain, framed;
  ASSERT_TRUE(readWholeFile(dir.file("plain.bmp"), plain));
  ASSERT_TRUE(readWholeFile(dir.file("framed.bmp"), framed));
  // Offset 18 is the low byte of the little-endian BMP width, which is enough while widths stay
  // under 256.
  EXPECT_EQ(128u, plain[18]);   // 16 stitches x 8
  // The frame adds 16 pixels to the 128-pixel width.
  EXPECT_EQ(144u, framed[18]);  // with the border
}

// Turns a failed load into a null pointer, so callers test one value. On success, release() hands
// ownership of the image to the StiPtr.
StiPtr load(const std::string& path) {
  Result<StiImage> loaded = loadPatternFile(path, false);
  return loaded ? loaded->release() : StiPtr();
}

TEST(Cli, PictureAsPngHoldsTheStitchesAndTheirColours) {
  test::ScratchDir dir;
  for (const char* name : {"heart.pat", "lace-leaves.txt", "rainbow-24bit.bmp", "tulips-4bit.bpf"}) {
    SCOPED_TRACE(name);
    // The upper-case .PNG extension checks that the picture kind is matched without regard to
    // case.
    const std::string png = dir.file(std::string(name) + ".PNG");
    const CliRun r = cli("picture " + kExamples + name + " " + png);
    ASSERT_EQ(0, r.status) << r.out;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(png, bytes));
    ASSERT_GT(bytes.size(), 8u);
    // Checks the first four bytes of the PNG signature.
    EXPECT_EQ(0, std::memcmp(bytes.data(), "\x89PNG", 4));
    // Both the example and the written PNG are read back through the same loader, so the
    // comparison covers the writer and the reader together.
    const StiPtr original = load(kExamples + name), back = load(png);
    ASSERT_TRUE(original && back);
    const uint8_t *a = original.get(), *b = back.get();
    ASSERT_EQ(stiRows(a), stiRows(b));
    ASSERT_EQ(stiStitches(a), stiStitches(b));
    // Widening to size_t before the multiplication keeps rows x stitches from being computed in
    // the narrower type.
    const std::size_t count = std::size_t{stiRows(a)} * stiStitches(a);
    EXPECT_EQ(0, std::memcmp(stiStitchData(a), stiStitchData(b), count)) << "the same stitches, row for row";
    for (std::size_t i = 0; i < count; ++i) {
      const uint8_t v = stiStitchData(a)[i];
      if (v == 255) continue;  // a read picture keeps 255 for its white
      // Only the first three bytes of each used palette entry, the colour channels, must match.
      ASSERT_EQ(0, std::memcmp(stiPaletteEntry(a, v), stiPaletteEntry(b, v), 3)) << "colour of " << int(v);
    }
  }
}

TEST(Cli, PictureRefusesANameOfAnotherKind) {
  test::ScratchDir dir;
  struct Case {
    std::string args, message;
  } cases[] = {
      {dir.file("heart.gif"), "give the picture the extension .bmp or .png"},
      {dir.file("heart"), "give the picture the extension .bmp or .png"},
      {dir.file("png"), "give the picture the extension .bmp or .png"},
      {dir.file("heart.png") + " --framed", "--framed draws only into a BMP picture"},
  };
  for (const Case& c : cases) {
    const CliRun r = cli("picture " + kExamples + "heart.txt " + c.args);
    // Status 2 marks a usage error, which is decided from the output name before anything is
    // written. Status 1 is used for failures with the files themselves.
    EXPECT_EQ(2, r.status) << c.args;
    EXPECT_NE(std::string::npos, r.out.find(c.message)) << r.out;
  }
  // The bare name "png" has no dot, so it counts as no extension at all.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "nothing is written";
}

std::string contentOf(const std::string& path) {
  std::vector<uint8_t> bytes;
  // The result of readWholeFile is ignored, so a missing or unreadable file reads as an empty
  // string.
  readWholeFile(path, bytes);
  return std::string(bytes.begin(), bytes.end());
}

void put(const std::string& path, const std::string& text) {
  // ASSERT_TRUE inside this void helper returns only from put. The test records the failure but
  // carries on.
  ASSERT_TRUE(writeWholeFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// A KSL library of one two-stitch pattern by the given name.
std::string kslLibrary(const std::string& name, int rows = 1) {
  // A zero-filled buffer with values set at fixed offsets. Everything not set here stays zero.
  std::string b(52196, '\0');
  b.replace(0, 4, "KSL5");
  b[172] = 1;  // patterns listed
  // The name is written from offset 197 onward without a terminator of its own; the zero fill
  // supplies one.
  b.replace(197, name.size(), name);
  b[196 + 34] = 1;  // bytes per row
  // The cast to char keeps only the low byte, so rows must stay below 256. The 200 used later is
  // stored as the byte 0xC8.
  b[196 + 36] = static_cast<char>(rows);
  b[196 + 38] = 2;  // stitches
  b[196 + 44] = 1;  // technique flags
  // Appends one stitch-data byte per row, matching the 1 byte per row set above.
  return b + std::string(static_cast<std::size_t>(rows), '\x21');
}

TEST(Cli, OutputOverItsInputIsRefused) {
  test::ScratchDir dir;
  const std::string pat = dir.file("x.txt"), bmp = dir.file("x.bmp"), lib = dir.file("lib.ksl");
  ASSERT_EQ(0, cli("picture " + kExamples + "heart.txt " + bmp).status);
  std::vector<uint8_t> heart;
  ASSERT_TRUE(readWholeFile(kExamples + "heart.txt", heart));
  put(pat, std::string(heart.begin(), heart.end()));
  put(lib, kslLibrary("ROSE.KSW"));
  // The hard link gives the input a second name with a different extension. Refusal must therefore
  // rest on both names being the same file, not on the names being alike.
  ASSERT_EQ(0, link(pat.c_str(), dir.file("hard.sti").c_str()));
  std::filesystem::create_symlink(bmp, dir.file("soft.bmp"));
  // A link named like a picture that leads to the library checks that the refusal follows the link
  // and ignores the extension it shows.
  std::filesystem::create_symlink(lib, dir.file("soft.bmp.ksl"));
  // Snapshots of all three inputs prove afterwards that no refused run touched them.
  const std::string before[] = {contentOf(pat), contentOf(bmp), contentOf(lib)};
  struct Case {
    std::string args, message;
  } cases[] = {
      {"sti " + pat + " " + pat, pat + ": this is the pattern itself; give another file for the output\n"},
      {"sti " + pat + " " + dir.path() + "/./x.txt", dir.path() + "/./x.txt: this is the pattern itself"},
      {"sti " + pat + " " + dir.file("hard.sti"), dir.file("hard.sti") + ": this is the pattern itself"},
      {"picture " + bmp + " " + bmp, bmp + ": this is the pattern itself"},
      {"picture " + bmp + " " + dir.file("soft.bmp"), dir.file("soft.bmp") + ": this is the pattern itself"},
      {"ksl " + lib + " --extract 0 " + lib, lib + ": this is the library itself"},
      {"ksl " + lib + " --extract 0 " + dir.file("soft.bmp.ksl"), "soft.bmp.ksl: this is the library itself"},
  };
  for (const Case& c : cases) {
    const CliRun r = cli(c.args);
    EXPECT_EQ(1, r.status) << c.args;
    EXPECT_NE(std::string::npos, r.out.find(c.message)) << r.out;
  }
  EXPECT_EQ(before[0], contentOf(pat));
  EXPECT_EQ(before[1], contentOf(bmp));
  EXPECT_EQ(before[2], contentOf(lib));
  // The link itself must survive the refusal and not be replaced by a file.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("soft.bmp")));
}

TEST(Cli, FailedWritesKeepTheOldFileAndSayWhy) {
  test::ScratchDir dir;
  put(dir.file("old.sti"), "old stitch image");
  put(dir.file("old.bmp"), "old picture");
  // With 200 one-byte rows, the extracted picture is larger than the 512 bytes the limit below
  // allows.
  put(dir.file("lib.ksl"), kslLibrary("ROSE.KSW", 200));  // a picture of over 512 bytes
  put(dir.file("old-rose.bmp"), "old rose");
  // This FIFO must not be opened for writing, since a write to a FIFO with no reader would block
  // the test.
  ASSERT_EQ(0, mkfifo(dir.file("fifo.bmp").c_str(), 0600));
  // A full disk as the shell's file size limit shows it (512 bytes; its signal ignored).
  const std::string full = "trap '' XFSZ; ulimit -f 1; " + std::string(PURLGATE_CLI) + " ";
  struct Case {
    std::string command, output, message, old;
  } cases[] = {
      {full + "sti " + kExamples + "heart.txt", "old.sti", "cannot write the file: File too large",
       "old stitch image"},
      {full + "picture " + kExamples + "heart.txt", "old.bmp", "cannot write the picture: File too large",
       "old picture"},
      {full + "ksl " + dir.file("lib.ksl") + " --extract 0", "old-rose.bmp",
       "cannot write the file: File too large", "old rose"},
  };
  for (const Case& c : cases) {
    // The output name is added after the command, and 2>&1 makes the shell's ulimit and the
    // program's messages land in one stream.
    const std::string command = c.command + " " + dir.file(c.output) + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    const int status = pclose(p);
    // A run killed by a signal maps to -1, so a SIGXFSZ that was not ignored fails this check
    // instead of passing as an ordinary exit.
    EXPECT_EQ(1, WIFEXITED(status) ? WEXITSTATUS(status) : -1) << command;
    EXPECT_EQ(dir.file(c.output) + ": " + c.message + "\n", out);
    // After the failed write, the earlier content of the named output must still be there.
    EXPECT_EQ(c.old, contentOf(dir.file(c.output)));
  }
  // What is not a regular file is refused and left where it is.
  ASSERT_EQ(0, mkfifo(dir.file("fifo.png").c_str(), 0600));
  // Both picture kinds must refuse a FIFO, and with the same message.
  for (const std::string& out : {dir.file("fifo.bmp"), dir.file("fifo.png")}) {
    const CliRun r = cli("picture " + kExamples + "heart.txt " + out);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(out + ": cannot write the picture: not a regular file\n", r.out);
  }
  // /dev/null has no extension, so the usage check answers with 2 before any write is tried, and
  // the device is left as it is.
  EXPECT_EQ(2, cli("picture " + kExamples + "heart.txt /dev/null").status) << "a name without extension";
  EXPECT_TRUE(std::filesystem::is_fifo(dir.file("fifo.bmp")));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

// The outputs the knitter names follow one rule: written through a link of their own to a file of their
// own (the link stays, the file it leads to is replaced), and a read-only file is left alone with a word.
TEST(Cli, OutputsFollowTheKnittersOwnLinksAndLeaveReadOnlyFilesAlone) {
  test::ScratchDir dir;
  // Gives the owner full rights on the scratch folder, so that only the locked file's own mode can
  // make a write fail.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  const std::string heart = kExamples + "heart.txt", flowers = kExamples + "flowers.gif";
  struct Case {
    std::string verb, extension;
  } cases[] = {{"picture " + heart, "bmp"},
               {"picture " + heart, "png"},
               {"sti " + heart, "sti"},
               {"prepare " + flowers, "png"},
               {"chart " + heart, "pdf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verb + " ." + c.extension);
    const std::string real = dir.file("real." + c.extension), link = dir.file("link." + c.extension),
                      locked = dir.file("locked." + c.extension);
    put(real, "mine");
    put(locked, "kept");
    // The picture and prepare cases both use png, so link.png left by an earlier case is removed
    // first; create_symlink would throw on an existing name.
    std::filesystem::remove(link);
    std::filesystem::create_symlink(real, link);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    // Each verb string already holds its input, so the link is the only output argument.
    CliRun r = cli(c.verb + " " + link);
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // The run must replace the file the link leads to, not the link.
    EXPECT_NE("mine", contentOf(real));
    r = cli(c.verb + " " + locked);
    EXPECT_EQ(1, r.status) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("read-only")) << r.out;
    EXPECT_EQ("kept", contentOf(locked));
    // The read-only file is removed so that a later case with the same extension can create it
    // again with put.
    std::filesystem::remove(locked);
    std::filesystem::remove(real);
  }
}

TEST(Cli, OutsideNamesCannotPlayTricksOnTheTerminal) {
  test::ScratchDir dir;
  // The name has 14 characters: ESC ] 0 ; o w n e d BEL ESC [ 2 J.
  put(dir.file("lib.ksl"), kslLibrary("\x1b]0;owned\x07\x1b[2J"));
  const std::string hostile = dir.file("a\x1b[2Jb.txt");
  put(hostile, "not a pattern");
  const CliRun listed = cli("ksl " + dir.file("lib.ksl"));
  EXPECT_EQ(0, listed.status);
  // The name is padded to 20 characters before it is made visible.
  EXPECT_EQ("0  \\x1b]0;owned\\x07\\x1b[2J" + std::string(6, ' ') + "    2    1  Fair Isle\n", listed.out);
  // The single quotes keep the shell from reading the brackets and escape bytes in the name.
  const CliRun failed = cli("info '" + hostile + "'");
  EXPECT_EQ(1, failed.status);
  // No raw ESC byte may reach the output; the name must appear only in its escaped form.
  EXPECT_EQ(std::string::npos, failed.out.find('\x1b')) << failed.out;
  EXPECT_NE(std::string::npos, failed.out.find("a\\x1b[2Jb.txt")) << failed.out;
}

}  // namespace
}  // namespace purlgate
