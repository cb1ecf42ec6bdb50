// SPDX-License-Identifier: GPL-3.0-or-later
// purlgate: the desktop program. "--simulate" offers the virtual console as the port "SIM".
#include <QApplication>
#include <cstdio>

#include "formdeck/engine.h"
#include "ui/program.h"

int main(int argc, char** argv) {
  // Before the application: "--help" and "--version" need no display.
  if (const int code = purlgate::answerInformationOptions(argc, argv, stdout); code >= 0) return code;
  QApplication app(argc, argv);
  QApplication::setApplicationName("Purlgate");
  QApplication::setOrganizationName("Hollowpine");
  purlgate::formdeck::routeCoreMessages();
  purlgate::registerProgramFunctions();
  return purlgate::runProgram(argc, argv);
}
