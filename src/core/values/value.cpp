// Display texts of values and errors, and the recognition of error texts.
#include "core/values/value.h"

#include "core/values/number_text.h"
#include "core/values/unicode.h"

namespace quilm {

namespace {

// Indexed by the numeric value of ErrorKind, so the order must follow the enum from DivZero to
// Size; Other has no entry and never indexes it.
constexpr std::string_view kFixedCodes[] = {"#DIV/0!", "#REF!", "#NAME?", "#SPILL!", "#LOADING!",
                                            "#N/A",    "#CIRCULAR!", "#VALUE!", "#SIZE!"};

}  // namespace

std::string error_display(const ErrorCode& e) {
  switch (e.kind) {
    case ErrorKind::Other:
      return e.text;
    case ErrorKind::InvalidValue:
    case ErrorKind::Size: {
      // The message follows one space, so "#VALUE! bad input" reads back through recognize_error
      // as the same code.
      std::string out(kFixedCodes[static_cast<int>(e.kind)]);
      if (!e.text.empty()) {
        out += ' ';
        out += e.text;
      }
      return out;
    }
    default:
      return std::string(kFixedCodes[static_cast<int>(e.kind)]);
  }
}

ErrorCode recognize_error(std::string_view text) {
  // Exact matches for the kinds from DivZero to NotAvailable, which never carry a message.
  for (int k = 0; k <= static_cast<int>(ErrorKind::NotAvailable); ++k) {
    if (k == static_cast<int>(ErrorKind::Circular)) continue;
    if (text == kFixedCodes[k]) return ErrorCode::of(static_cast<ErrorKind>(k));
  }
  if (text == "#VALUE!") return ErrorCode::of(ErrorKind::InvalidValue);
  if (text == "#SIZE!") return ErrorCode::of(ErrorKind::Size);
  // 10 is the length of "#CIRCULAR!"; a tail of white space alone still gives plain Circular, and
  // any other tail keeps the whole text as Other.
  if (text.starts_with("#CIRCULAR!")) {
    if (trim_leading_white_space(text.substr(10)).empty()) return ErrorCode::of(ErrorKind::Circular);
    return ErrorCode::other(std::string(text));
  }
  // The message is what follows the code with leading white space trimmed; an all-white-space tail
  // gives the empty message, equal to ErrorCode::of.
  if (text.starts_with("#VALUE!"))
    return ErrorCode::invalid_value(std::string(trim_leading_white_space(text.substr(7))));
  if (text.starts_with("#SIZE!")) return ErrorCode::size(std::string(trim_leading_white_space(text.substr(6))));
  return ErrorCode::other(std::string(text));
}

std::string display_text(const Value& v) {
  switch (v.kind()) {
    case ValueKind::Number:
      return format_number(v.as_number());
    case ValueKind::String:
      return v.as_string();
    case ValueKind::Boolean:
      return v.as_boolean() ? "TRUE" : "FALSE";
    case ValueKind::Empty:
      return {};
    case ValueKind::Error:
      return error_display(v.as_error());
    case ValueKind::Custom:
      return v.as_custom().data;
  }
  return {};
}

}  // namespace quilm
