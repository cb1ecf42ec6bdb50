// The GUI tests run offscreen, with the settings and dialog positions in a scratch folder of their own.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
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
  const std::string cleanup = std::string("rm -rf -- '") + folder + "'";
  if (std::system(cleanup.c_str()) != 0) return result ? result : 3;
  return result;
}
