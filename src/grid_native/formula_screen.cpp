#include "grid_native/formula_screen.h"

namespace quilm::grid {
namespace {

constexpr uint64_t kBig = uint64_t{1} << 40;  // larger than any index

bool is_digit(char c) { return c >= '0' && c <= '9'; }
int letter_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  if (c >= 'a' && c <= 'z') return c - 'a' + 1;
  return 0;
}

}  // namespace

bool rows_all_before(std::string_view f, uint64_t first_affected) {
  for (size_t i = 0; i < f.size();) {
    if (!is_digit(f[i])) {
      ++i;
      continue;
    }
    uint64_t v = 0;
    for (; i < f.size() && is_digit(f[i]); ++i) v = v < kBig ? v * 10 + static_cast<uint64_t>(f[i] - '0') : kBig;
    if (v > first_affected) return false;
  }
  return true;
}

bool cols_all_before(std::string_view f, uint64_t first_affected) {
  for (size_t i = 0; i < f.size();) {
    if (!letter_value(f[i])) {
      ++i;
      continue;
    }
    uint64_t v = 0;
    for (; i < f.size() && letter_value(f[i]); ++i) v = v < kBig ? v * 26 + static_cast<uint64_t>(letter_value(f[i])) : kBig;
    if (i < f.size() && f[i] == '(') continue;
    if (v > first_affected) return false;
  }
  return true;
}

}  // namespace quilm::grid
