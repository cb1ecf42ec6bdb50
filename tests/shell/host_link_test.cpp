// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/host_link.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "itembag/itembag.h"

namespace purlgate {
namespace {

TEST(DialogPositions, KeptBetweenRunsAndOnlyPlainEntriesComeBack) {
  std::filesystem::remove(dialogPositionsFilePath());
  Bag* first = bagOpen("stage-test-1");
  bagSetString(first, "DialogXY", "PURLGATE 120 80\nCONFIGURATION -5 300\nbad line\nX/Y 1 2\n");
  EXPECT_EQ(1, stageSaveDialogXY(first));
  bagClose(first);

  // A file edited by hand: an absurd place and a name that no dialog has are left out.
  {
    std::ofstream f(dialogPositionsFilePath(), std::ios::app);
    f << "FAR=99999999 1\n";
  }
  Bag* second = bagOpen("stage-test-2");
  EXPECT_EQ(1, stageGetDialogXY(second));
  const std::string lines = bagGetString(second, "DialogXY");
  EXPECT_NE(std::string::npos, lines.find("PURLGATE 120 80\n"));
  EXPECT_NE(std::string::npos, lines.find("CONFIGURATION -5 300\n"));
  EXPECT_EQ(std::string::npos, lines.find("FAR"));
  EXPECT_EQ(std::string::npos, lines.find("bad"));
  bagClose(second);
}

}  // namespace
}  // namespace purlgate
