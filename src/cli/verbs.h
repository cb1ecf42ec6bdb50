// SPDX-License-Identifier: GPL-3.0-or-later
// The verbs of purlgate-cli; each group adds its subcommands to the app.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

#include "patterns/sti_image.h"

namespace purlgate::cli {

void addPatternVerbs(CLI::App& app);  // info, sti, picture
void addKslVerbs(CLI::App& app);      // ksl
void addConsoleVerbs(CLI::App& app);  // encode, send, send-software, split-rom, techniques
void addPortsVerbs(CLI::App& app);    // ports
void addPrepareVerbs(CLI::App& app);  // prepare
void addChartVerbs(CLI::App& app);    // chart

// Loads without the sample fallback; prints the reason and returns null on failure.
StiPtr loadOrComplain(const std::string& path, uint32_t& size);
// True (and says so) when the output names the pattern file itself, under any name.
bool outputIsInput(const std::string& output, const std::string& input);
// The pattern loaded for a verb that writes `output` from it; null (exit status 1, the reason printed) when
// the output is the pattern itself or the pattern cannot be loaded.
StiPtr loadForOutput(const std::string& pattern, const std::string& output, uint32_t& size);

// Validators for a numeric option, run on its text before CLI11 converts it: digits with an optional sign
// (and, for a decimal number, one point). NaN, infinities, hexadecimal, exponents, separators and
// trailing text are refused as usage errors that name the option.
bool isPlainNumber(const std::string& text, bool fraction);
CLI::Validator wholeNumber();
CLI::Validator decimalNumber();
// "30/40", "28.5/36": stitches and rows per 10 cm, each 1 to 200 (prepare's and chart's --gauge).
bool parseGaugeText(const std::string& text, double& stitches, double& rows);

// Exit status of the verb that ran.
extern int exitStatus;

}  // namespace purlgate::cli
