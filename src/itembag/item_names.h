// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the items that the dialogs and the transfer threads share through the bags, in one place:
// a misspelt name is a compile error, not an item nobody reads. docs/ARCHITECTURE.md says who writes and
// who reads each.
#pragma once

namespace purlgate::items {

inline constexpr char kStatus[] = "_Status";
inline constexpr char kBackPattern[] = "BackPattern";
inline constexpr char kBed[] = "Bed";
inline constexpr char kBin2Load[] = "Bin2Load";
inline constexpr char kCancelling[] = "Cancelling";
inline constexpr char kCurrentPattern[] = "CurrentPattern";
inline constexpr char kCurrentPatternBmp[] = "CurrentPatternBmp";
inline constexpr char kDebug[] = "debug";
inline constexpr char kDialogXY[] = "DialogXY";
inline constexpr char kFailedPattern[] = "FailedPattern";
inline constexpr char kFSavePalette[] = "fSavePalette";
inline constexpr char kGaugeRows[] = "GaugeRows";
inline constexpr char kGaugeStitches[] = "GaugeStitches";
inline constexpr char kHXfrThread[] = "hXfrThread";
inline constexpr char kIdle[] = "Idle";
inline constexpr char kInProgress[] = "InProgress";
inline constexpr char kKslTable[] = "KslTable";
inline constexpr char kLace[] = "Lace";
inline constexpr char kLdTable[] = "LdTable";
inline constexpr char kMethod[] = "Method";
inline constexpr char kName[] = "Name";
inline constexpr char kNRows[] = "nRows";
inline constexpr char kNStitches[] = "nStitches";
inline constexpr char kPattern2Load[] = "Pattern2Load";
inline constexpr char kPDir[] = "pDir";
inline constexpr char kPiRow[] = "piRow";
inline constexpr char kPnRows[] = "pnRows";
inline constexpr char kPnStitches[] = "pnStitches";
inline constexpr char kPort1[] = "Port1";
inline constexpr char kPorts[] = "Ports";
inline constexpr char kPrgTable[] = "PrgTable";
inline constexpr char kProgress[] = "Progress";
inline constexpr char kProgressRange[] = "ProgressRange";
inline constexpr char kRecentFiles[] = "RecentFiles";
inline constexpr char kShowPrintDialog[] = "ShowPrintDialog";
inline constexpr char kTechHdr[] = "TechHdr";
inline constexpr char kTechnique[] = "Technique";
inline constexpr char kTPTable[] = "TPTable";
inline constexpr char kWinVer[] = "WinVer";
inline constexpr char kXfrComplete[] = "XfrComplete";
inline constexpr char kXfrExitCode[] = "XfrExitCode";

}  // namespace purlgate::items
