// URL_PATH_SEGMENT: one segment of a hierarchical path, counted from 1 at the
// front or from -1 at the back, percent-decoded. Positions are compared as
// doubles first, so any whole index is safe, however large.
#include <cmath>

#include "url/functions/families.h"
#include "url/functions/url_arguments.h"
#include "url/parser/percent_encoding.h"
#include "url/parser/utf8_decode.h"

namespace quilm::url {
namespace {

CallAnswer url_path_segment(ArgumentReader& args) {
  const auto url = absolute_url(args, 1);
  if (!url) return args.failure();
  const auto index = args.number(2);
  if (!index) return args.failure();
  const double k = *index;
  if (!std::isfinite(k) || k == 0 || k != std::trunc(k)) return args.fail("index must be a non-zero whole number");

  const std::string_view path = url->path;
  if (path.empty() || path[0] != '/') return Value::string("");
  const std::string_view body = path.substr(1);
  size_t count = 1;
  for (char c : body) count += c == '/';
  const double n = static_cast<double>(count);
  if (k > n || -k > n) return Value::string("");
  const size_t position = k > 0 ? static_cast<size_t>(k) : count + 1 - static_cast<size_t>(-k);

  size_t start = 0;
  for (size_t i = 1; i < position; ++i) start = body.find('/', start) + 1;
  size_t end = body.find('/', start);
  if (end == std::string_view::npos) end = body.size();
  std::string decoded = percent_decode(body.substr(start, end - start));
  if (!is_valid_utf8(decoded)) return args.fail("segment is not valid UTF-8");
  return Value::string(std::move(decoded));
}

constexpr NativeSpec kRows[] = {{"URL_PATH_SEGMENT", nullptr, 2, 2, kTwoArgs, url_path_segment}};

}  // namespace

std::span<const NativeSpec> path_segment_rows() { return kRows; }

}  // namespace quilm::url
