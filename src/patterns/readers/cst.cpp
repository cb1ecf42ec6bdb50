// Placeholder until this format's reader is written: refuses every input.
#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"

namespace purlgate {

int ReadCst(const char*, uint8_t**, uint32_t*, const char*, uint8_t*, uint32_t) { return kErrFormat; }

}  // namespace purlgate
