// SPDX-License-Identifier: GPL-3.0-or-later
// The least a tool that looks at a pattern file must do: read it whole, and say how long it is.
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  FILE* f = fopen(argv[1], "rb");
  if (!f) return 1;
  size_t size = 0, capacity = 1 << 16;
  unsigned char* data = malloc(capacity);
  size_t n;
  while (data && (n = fread(data + size, 1, capacity - size, f)) > 0) {
    size += n;
    if (size == capacity) data = realloc(data, capacity *= 2);
  }
  fclose(f);
  if (!data) return 1;
  printf("{\"bytes\": %zu, \"first\": %u}\n", size, size ? data[0] : 0u);
  free(data);
  return 0;
}
