// SPDX-License-Identifier: GPL-3.0-or-later
// mtf pattern files from outside (see reader_fuzz.h).
#include "reader_fuzz.h"

PURLGATE_READER_FUZZ(purlgate::ReadMtf, "fuzz.mtf", true)
