// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers of the texts in the dialog definitions' string table that the program's code asks for.
#pragma once

namespace purlgate::strings {

constexpr int kBrowse = 3004;                  // "Browse"
constexpr int kNoPatternFileSelected = 3005;   // "No pattern file selected"
constexpr int kPatternLoad = 3006;             // "Pattern Load"
constexpr int kCannotLoadNoExtension = 3007;   // "Cannot load file %s; no (known) extension"
constexpr int kCannotLoadNoConversion = 3008;  // "Cannot load file %s; no conversion"
constexpr int kPrinting = 3009;                // "Printing..."
constexpr int kSelectPatternFile = 3071;       // "Select pattern file"

}  // namespace purlgate::strings
