// SPDX-License-Identifier: GPL-3.0-or-later
// The stage bag's DialogXY: where each dialog was last shown, one line a dialog, "NAME x y" or, for a
// dialog that grows, "NAME x y w h m" (m: 1 when it was maximised, else 0). The dialog engine reads and
// writes it; start-up fills it from the stored positions and stores it back at the end.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace purlgate {

// Places and sizes beyond these are no screen's.
constexpr int kDialogPlaceLimit = 100000;

struct DialogPlace {
  std::string name;
  int x = 0, y = 0;
  int width = 0, height = 0;  // 0 and 0: no size kept (a dialog that does not grow)
  bool maximised = false;     // only with a size
  bool operator==(const DialogPlace&) const = default;
};

// The numbers of a place, "x y [w h [m]]", separated by blanks, into place (its name is left alone).
// False when x or y is missing, not a whole number or beyond ±kDialogPlaceLimit. A size that is missing,
// not a number or outside 1..kDialogPlaceLimit is left out; anything after the numbers read is ignored.
bool parseDialogPlaceNumbers(std::string_view numbers, DialogPlace& place);

// One line "NAME x y [w h [m]]"; none for a line without a name or without a place.
std::optional<DialogPlace> parseDialogPlace(std::string_view line);

// Every place of a DialogXY text, in order; lines that are not places are passed over.
std::vector<DialogPlace> parseDialogXY(std::string_view text);

// A place's numbers, "x y" or "x y w h m": the size only when there is one.
std::string dialogPlaceNumbers(const DialogPlace& place);
// A place as its DialogXY line, "NAME " and its numbers, with the line end.
std::string dialogXYLine(const DialogPlace& place);

}  // namespace purlgate
