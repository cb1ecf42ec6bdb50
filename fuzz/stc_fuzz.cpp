// SPDX-License-Identifier: GPL-3.0-or-later
// stc pattern files from outside (see reader_fuzz.h).
#include "reader_fuzz.h"

PURLGATE_READER_FUZZ(purlgate::ReadStc, "fuzz.stc", false)
