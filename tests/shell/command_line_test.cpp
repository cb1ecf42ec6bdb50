// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <cstring>

namespace purlgate {
namespace {

TEST(CommandLine, OptionsAndWords) {
  CommandLine cl;
  splitCommandLine("/M:4294967295 one\ttwo\n/A:65537 /D three", cl);
  EXPECT_EQ(4294967295u, cl.monitor);
  EXPECT_EQ(1u, cl.appId);  // the low 16 bits
  EXPECT_TRUE(cl.debugStart);
  EXPECT_EQ((std::vector<std::string>{"one", "two", "three"}), cl.words);

  splitCommandLine("/dx /m:abc", cl);  // "/dx" is a word, not the option
  EXPECT_FALSE(cl.debugStart);
  EXPECT_EQ(0u, cl.monitor);
  EXPECT_EQ((std::vector<std::string>{"/dx"}), cl.words);
}

TEST(CommandLine, AtMost25WordsFromA256ByteCopy) {
  std::string line;
  for (int i = 1; i <= 30; ++i) line.append("w").append(std::to_string(i)).append(" ");
  CommandLine cl;
  splitCommandLine(line, cl);
  ASSERT_EQ(25u, cl.words.size());
  EXPECT_EQ("w25", cl.words.back());

  const std::string longLine = "/m:7 " + std::string(300, 'x') + " /a:9";
  splitCommandLine(longLine, cl);
  EXPECT_EQ(255u, std::strlen(cl.copy));
  EXPECT_EQ(7u, cl.monitor);
  EXPECT_EQ(0u, cl.appId);  // beyond the copy
  ASSERT_EQ(1u, cl.words.size());
  EXPECT_EQ(250u, cl.words[0].size());

  // A cut never splits a UTF-8 character.
  splitCommandLine(std::string(254, 'a') + "\xc3\xa9", cl);
  EXPECT_EQ(254u, std::strlen(cl.copy));
}

TEST(CommandLine, ArgumentLineAndPatternPath) {
  const char* argv[] = {"purlgate", "--simulate", "/home/a", "b.pat", nullptr};
  bool simulate = false;
  EXPECT_EQ("/home/a b.pat", argumentLine(4, argv, &simulate));
  EXPECT_TRUE(simulate);

  struct Case {
    const char* line;
    const char* path;
  } cases[] = {
      {"/home/knit/My Patterns/a.pat", "/home/knit/My Patterns/a.pat"},
      {"\"/home/knit/My Patterns/a.pat\"", "/home/knit/My Patterns/a.pat"},
      {"\"/home/knit/a.pat", "/home/knit/a.pat"},  // no closing quote: nothing of the name is lost
      // Relative paths, as a shell or a file manager passes them, are taken from the working folder.
      {"a.pat", "/home/knit/a.pat"},
      {"knit/My a.pat", "/home/knit/knit/My a.pat"},
      {"\"../a.pat\"", "/home/knit/../a.pat"},
      {"./a.pat", "/home/knit/a.pat"},
      {".//", ""},
      {"/m:5 /a:3", ""},
      {"/D", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.path, patternPathFromArguments(c.line, "/home/knit")) << c.line;
  EXPECT_EQ("/", patternPathFromArguments("/", "/home/knit"));
  EXPECT_EQ("/a.pat", patternPathFromArguments("a.pat", "/"));
}

}  // namespace
}  // namespace purlgate
