/*
 * Writes a cell's canonical id into a buffer: column letters, then the one-based row.
 */
#include "grid_native/cell_address.h"

namespace quilm::grid {

char* put_cell_address(char* out, CellAddress a) {
  char letters[8];
  int n = 0;
  // Bijective base 26, reversed afterwards: col 26 gives v 27, letter A, then v 1, A: "AA".
  for (uint64_t v = uint64_t{a.col} + 1; v > 0; v = (v - 1) / 26)
    letters[n++] = static_cast<char>('A' + (v - 1) % 26);
  while (n > 0) *out++ = letters[--n];
  char digits[12];
  n = 0;
  for (uint64_t v = uint64_t{a.row} + 1; v > 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
  while (n > 0) *out++ = digits[--n];
  return out;
}

}  // namespace quilm::grid
