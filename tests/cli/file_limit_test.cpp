// SPDX-License-Identifier: GPL-3.0-or-later
// purlgate-cli under a file size limit (ulimit -f): a write past it fails and is reported, the tool is not
// killed by SIGXFSZ, and no temporary file is left where it wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace purlgate {
namespace {

struct Outcome {
  int status = -1;  // the exit code, or -1 when a signal ended the tool
  std::string out;
};

// Runs purlgate-cli with args under `ulimit -f 0`, with its settings in config.
Outcome limitedCli(const std::string& config, const std::string& args) {
  const std::string cmd = "XDG_CONFIG_HOME='" + config + "' sh -c 'ulimit -f 0; exec " +
                          std::string(PURLGATE_CLI) + " " + args + "' 2>&1";
  Outcome r;
  FILE* p = popen(cmd.c_str(), "r");
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
  return names;
}

const std::string kHeart = std::string(PURLGATE_SOURCE_DIR) + "/examples/heart.txt";

TEST(FileSizeLimit, AWritePastTheLimitFailsWithAMessageAndLeavesNoTemporaryFile) {
  test::ScratchDir dir;
  const std::string config = dir.file("config");
  const std::string settings = config + "/Hollowpine";
  std::filesystem::create_directories(settings);
  std::filesystem::create_directories(dir.file("out"));

  // The shell reports 128 + SIGXFSZ (153) for a tool the signal killed; sh -c passes on the exit code.
  Outcome r = limitedCli(config, "picture " + kHeart + " " + dir.file("out/heart.bmp"));
  EXPECT_NE(0, r.status) << r.out;
  EXPECT_NE(153, r.status) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("File too large")) << r.out;
  EXPECT_EQ(std::vector<std::string>{}, namesIn(dir.file("out")));

  // The settings that a download stores cannot be written either: the download still succeeds.
  r = limitedCli(config, "send " + kHeart + " --simulate --sim-speed 50 --technique 300");
  EXPECT_EQ(0, r.status) << r.out;
  EXPECT_EQ(std::vector<std::string>{}, namesIn(settings));
}

}  // namespace
}  // namespace purlgate
