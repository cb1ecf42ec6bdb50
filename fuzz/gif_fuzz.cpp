// SPDX-License-Identifier: GPL-3.0-or-later
// gif pictures from outside (see reader_fuzz.h).
#include "reader_fuzz.h"

PURLGATE_READER_FUZZ(purlgate::ReadGif, "fuzz.gif", true)
