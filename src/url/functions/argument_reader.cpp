// Argument rules shared by the URL functions: nothing is converted to text,
// and only the path-segment index accepts numbers, booleans and numeric text.
#include "url/functions/argument_reader.h"

#include "core/values/coercions.h"
#include "url/parser/url_parser.h"

namespace quilm::url {

// Builds the text as "#VALUE! " then the function name, ": " and the message, so name URL_HOST
// with "arg #1 must be text" gives "#VALUE! URL_HOST: arg #1 must be text". It returns a copy of
// the stored failure, so a body can write `return args.fail(...)`.
HookError ArgumentReader::fail(std::string_view message) {
  failure_.message = "#VALUE! ";
  failure_.message += name_;
  failure_.message += ": ";
  failure_.message += message;
  return failure_;
}

// Arguments are 1-based. An n of 0 and an n past the end both record "missing arg #n". With two
// arguments, n = 2 reads args_[1].
const Value* ArgumentReader::argument(size_t n) {
  if (n == 0 || n > args_.size()) {
    fail("missing arg #" + std::to_string(n));
    return nullptr;
  }
  return &args_[n - 1];
}

const std::string* ArgumentReader::text(size_t n) {
  const Value* v = argument(n);
  if (v == nullptr) return nullptr;
  if (!v->is_string()) {
    fail("arg #" + std::to_string(n) + " must be text");
    return nullptr;
  }
  return &v->as_string();
}

// A value has one kind, so at most one of these checks sets d. Text that parse_decimal rejects
// leaves d empty, as does any other kind, and both record the failure.
std::optional<double> ArgumentReader::number(size_t n) {
  const Value* v = argument(n);
  if (v == nullptr) return std::nullopt;
  std::optional<double> d;
  if (v->is_number()) d = v->as_number();
  if (v->is_boolean()) d = v->as_boolean() ? 1.0 : 0.0;
  if (v->is_string()) d = parse_decimal(v->as_string());
  if (!d) fail("arg #" + std::to_string(n) + " must be a number");
  return d;
}

// When text() refuses the argument it has already recorded why, so this only adds the parser's
// reason for text that does not parse.
std::optional<Url> ArgumentReader::absolute_url(size_t n) {
  const std::string* s = text(n);
  if (s == nullptr) return std::nullopt;
  auto parsed = parse_url(*s);
  if (!parsed) {
    fail("invalid URL (" + std::string(reason_text(parsed.error())) + ")");
    return std::nullopt;
  }
  return std::move(*parsed);
}

}  // namespace quilm::url
