// SPDX-License-Identifier: GPL-3.0-or-later
// The GUI tests run offscreen, with the settings and dialog positions in a scratch folder of their own.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "formdeck/engine.h"
#include "ui/program.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char folder[] = "/tmp/purlgate-gui-tests-XXXXXX";
  if (!mkdtemp(folder)) return 2;
  setenv("XDG_CONFIG_HOME", folder, 1);
  setenv("XDG_STATE_HOME", folder, 1);
  QApplication app(argc, argv);
  purlgate::formdeck::routeCoreMessages();
  purlgate::registerProgramFunctions();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return result;
}
