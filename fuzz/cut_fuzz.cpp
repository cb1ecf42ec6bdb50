// SPDX-License-Identifier: GPL-3.0-or-later
// cut pattern files from outside (see reader_fuzz.h).
#include "reader_fuzz.h"

PURLGATE_READER_FUZZ(purlgate::ReadCut, "fuzz.cut", false)
