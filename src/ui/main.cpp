// SPDX-License-Identifier: GPL-3.0-or-later
// purlgate: the desktop program. "--simulate" offers the virtual console as the port "SIM".
#include <QApplication>

#include "formdeck/engine.h"
#include "ui/program.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Purlgate");
  QApplication::setOrganizationName("Hollowpine");
  purlgate::formdeck::routeCoreMessages();
  purlgate::registerProgramFunctions();
  return purlgate::runProgram(argc, argv);
}
