#include "cli/verbs.h"

namespace purlgate::cli {

void addKslVerbs(CLI::App&) {}

}  // namespace purlgate::cli
