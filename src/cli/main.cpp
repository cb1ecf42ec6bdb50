// SPDX-License-Identifier: GPL-3.0-or-later
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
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

// CLI11's help, without its note of the options an option excludes: the note ran into the option's own
// text. The descriptions say it in words.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override {
    const std::string opts = CLI::Formatter::make_option_opts(option);
    const std::size_t note = opts.find(" " + get_label("Excludes") + ":");
    return note == std::string::npos ? opts : opts.substr(0, note);
  }
};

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
  app.formatter(std::make_shared<HelpFormatter>());  // the verbs added below take it too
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
