// SPDX-License-Identifier: GPL-3.0-or-later
// The verbs of purlgate-cli; each group adds its subcommands to the app.
#pragma once

#include <CLI/CLI.hpp>

namespace purlgate::cli {

void addPatternVerbs(CLI::App& app);  // info, sti, picture
void addKslVerbs(CLI::App& app);      // ksl
void addConsoleVerbs(CLI::App& app);  // encode, send, send-software, split-rom, techniques
void addPortsVerbs(CLI::App& app);    // ports
void addPrepareVerbs(CLI::App& app);  // prepare

// Exit status of the verb that ran.
extern int exitStatus;

}  // namespace purlgate::cli
