#include "patterns/sti_to_bmp.h"

#include "patterns/reader_io.h"

namespace purlgate {

int StiToBmp(const char*, uint8_t**, uint32_t*, const char*, const uint8_t*, uint32_t, int) { return 4; }

}  // namespace purlgate
