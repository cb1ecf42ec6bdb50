// SPDX-License-Identifier: GPL-3.0-or-later
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/verbs.h"
#include "platform/printable.h"

#ifndef PURLGATE_VERSION
#define PURLGATE_VERSION "unknown"
#endif

namespace purlgate::cli {
int exitStatus = 0;
}

namespace {

constexpr int kUsageError = 2;

// The first word that is not an option, when it names no verb.
const char* unknownVerb(const CLI::App& app, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') return nullptr;
    for (const CLI::App* verb : app.get_subcommands({}))
      if (verb->check_name(argv[i])) return nullptr;
    return argv[i];
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file size limit (ulimit -f) a write then fails with EFBIG, which is reported, instead of
  // killing the tool with its temporary file left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  // Named, so that the usage line says purlgate-cli however the tool was started.
  CLI::App app{"purlgate-cli: load knitting patterns and send them to the console", "purlgate-cli"};
  app.require_subcommand(1);
  app.set_version_flag("--version", "purlgate-cli " PURLGATE_VERSION);
  purlgate::cli::addPatternVerbs(app);
  purlgate::cli::addKslVerbs(app);
  purlgate::cli::addConsoleVerbs(app);
  purlgate::cli::addPortsVerbs(app);
  purlgate::cli::addPrepareVerbs(app);
  purlgate::cli::addChartVerbs(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help, --version
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    if (const char* verb = unknownVerb(app, argc, argv)) {
      std::fprintf(stderr, "purlgate-cli: unknown verb \"%s\"; run purlgate-cli --help for the verbs\n",
                   purlgate::printableName(verb).c_str());
      return kUsageError;
    }
    app.exit(e);  // CLI11 names the option or argument it did not take
    return kUsageError;
  }
  return purlgate::cli::exitStatus;
}
