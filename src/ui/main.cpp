// SPDX-License-Identifier: GPL-3.0-or-later
// purlgate: the desktop program. "--simulate" offers the virtual console as the port "SIM".
#include <QApplication>
#include <csignal>
#include <cstdio>

#include "formdeck/engine.h"
#include "ui/program.h"

int main(int argc, char** argv) {
  // Before the application: "--help" and "--version" need no display.
  if (const int code = purlgate::answerInformationOptions(argc, argv, stdout); code >= 0) return code;
  // Past a file size limit (ulimit -f) a write then fails with EFBIG, which is reported, instead of
  // killing the program with its temporary file left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication app(argc, argv);
  QApplication::setApplicationName("Purlgate");
  QApplication::setOrganizationName("Hollowpine");
  purlgate::startProgramLanguage();
  purlgate::formdeck::routeCoreMessages();
  purlgate::registerProgramFunctions();
  return purlgate::runProgram(argc, argv);
}
