#include <cstdio>

#include "cli/verbs.h"

namespace purlgate::cli {
int exitStatus = 0;
}

int main(int argc, char** argv) {
  CLI::App app{"purlgate-cli: load knitting patterns and send them to the console"};
  app.require_subcommand(1);
  purlgate::cli::addPatternVerbs(app);
  purlgate::cli::addKslVerbs(app);
  purlgate::cli::addConsoleVerbs(app);
  purlgate::cli::addPortsVerbs(app);
  CLI11_PARSE(app, argc, argv);
  return purlgate::cli::exitStatus;
}
