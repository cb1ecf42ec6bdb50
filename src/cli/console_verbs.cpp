#include "cli/verbs.h"

namespace purlgate::cli {

void addConsoleVerbs(CLI::App&) {}

}  // namespace purlgate::cli
