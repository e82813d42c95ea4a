#include "grid_native/digit_runs.h"

#include <cstring>

namespace quilm::grid {

void append_digit_runs(std::string_view text, std::vector<DigitRun>& runs) {
  for_each_digit_run(text, [&](const DigitRun& run) {
    runs.push_back(run);
    return true;
  });
}

void class_key(std::string_view text, std::span<const DigitRun> runs, const AxisEdit& edit, std::string& key) {
  size_t digits = 0;
  for (const DigitRun& r : runs) digits += r.length;
  const size_t n = runs.size();
  // The skeleton's length first, so that no text can pose as features.
  const size_t skeleton_length = text.size() - digits + n;
  key.resize(sizeof(size_t) + skeleton_length + n + n * (n - 1) / 2);
  char* out = key.data();
  std::memcpy(out, &skeleton_length, sizeof(size_t));
  out += sizeof(size_t);
  size_t at = 0;
  for (const DigitRun& r : runs) {
    std::memcpy(out, text.data() + at, r.offset - at);
    out += r.offset - at;
    *out++ = '0';
    at = r.offset + r.length;
  }
  std::memcpy(out, text.data() + at, text.size() - at);
  out += text.size() - at;
  constexpr uint64_t kMaxRow = uint64_t{kMaxIndex} + 1;
  for (const DigitRun& r : runs) {
    const bool valid = r.value >= 1 && r.value <= kMaxRow;
    const int piece = valid ? edit.row_piece(r.value - 1) : 0;
    *out++ = static_cast<char>(1 + valid + 2 * (r.value == 0) + 4 * (r.length > 1 && text[r.offset] == '0') +
                               8 * piece);
  }
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      *out++ = runs[i].value < runs[j].value ? '<' : runs[i].value == runs[j].value ? '=' : '>';
}

}  // namespace quilm::grid
