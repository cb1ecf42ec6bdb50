// SPDX-License-Identifier: GPL-3.0-or-later
// The README's examples, run as shown: every "    $ purlgate-cli ..." line of README.md is run in a
// folder that holds the examples (as examples/), and what it prints must be the lines shown under it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace purlgate {
namespace {

struct Example {
  int line = 0;         // of README.md, for the failure message
  std::string command;  // after "$ "
  std::string shown;    // the lines under it, each with its newline
};

// The examples of a README: an indented "$ " line and the indented lines after it, up to the next line
// that is not indented by four spaces.
std::vector<Example> readmeExamples(const std::string& path) {
  std::ifstream in(path);
  std::vector<Example> examples;
  std::string line;
  int number = 0;
  bool inExample = false;
  while (std::getline(in, line)) {
    ++number;
    if (line.rfind("    $ ", 0) == 0) {
      examples.push_back({number, line.substr(6), ""});
      inExample = true;
    } else if (inExample && line.rfind("    ", 0) == 0) {
      examples.back().shown += line.substr(4) + "\n";
    } else {
      inExample = false;
    }
  }
  return examples;
}

TEST(ReadmeExamples, EachPrintsWhatTheReadmeShows) {
  const std::vector<Example> examples = readmeExamples(PURLGATE_SOURCE_DIR "/README.md");
  ASSERT_FALSE(examples.empty()) << "README.md shows no \"$ purlgate-cli\" example";
  test::ScratchDir dir;
  std::filesystem::create_directory_symlink(PURLGATE_SOURCE_DIR "/examples", dir.file("examples"));
  for (const Example& e : examples) {
    ASSERT_EQ(0u, e.command.rfind("purlgate-cli ", 0)) << "README.md:" << e.line << ": " << e.command;
    const std::string run = "cd '" + dir.path() + "' && " + PURLGATE_CLI + e.command.substr(12);
    const test::CommandRun r = test::runCommand(run);
    EXPECT_EQ(0, r.status) << "README.md:" << e.line << ": " << e.command;
    EXPECT_EQ(e.shown, r.out) << "README.md:" << e.line << ": " << e.command;
  }
}

}  // namespace
}  // namespace purlgate
