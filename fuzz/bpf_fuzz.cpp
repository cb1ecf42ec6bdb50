// SPDX-License-Identifier: GPL-3.0-or-later
// bpf pattern files from outside (see reader_fuzz.h).
#include "reader_fuzz.h"

PURLGATE_READER_FUZZ(purlgate::ReadBpf, "fuzz.bpf", false)
