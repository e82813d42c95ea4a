// Compile-time reading of an entry point's docstring. CPython derives
// `__text_signature__` from the docstring's first line ("name(a, b=None)"
// followed by "--" and a blank line), so that line is the one source of the
// parameter names: the argument matcher reads them from here, and a mismatch
// between the documented and the implemented parameters fails to compile.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace quilm::py {

// A string literal usable as a template argument.
template <std::size_t N>
struct FixedString {
  char data[N]{};
  consteval FixedString(const char (&s)[N]) { std::copy_n(s, N, data); }
  constexpr std::string_view view() const { return {data, N - 1}; }
};

// One parameter: its name and whether it has a default (always None here).
struct ParamSpec {
  std::string_view name;
  bool optional = false;
};

namespace signature_detail {

// Index-based text helpers: GCC's sanitizer builds cannot constant-evaluate
// the pointer tests inside std::string_view::find on template argument objects.
inline constexpr std::size_t npos = std::string_view::npos;

constexpr bool equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

constexpr std::size_t find(std::string_view text, std::string_view needle) {
  for (std::size_t i = 0; i + needle.size() <= text.size(); ++i) {
    if (equal(text.substr(i, needle.size()), needle)) return i;
  }
  return npos;
}

constexpr std::string_view first_line(std::string_view doc) {
  auto end = find(doc, "\n");
  if (end == npos) throw "docstring needs a signature line, then \"--\" and a blank line";
  if (!equal(doc.substr(end, 5), "\n--\n\n")) throw "the signature line must be followed by \"--\" and a blank line";
  return doc.substr(0, end);
}

constexpr std::string_view function_name(std::string_view line) { return line.substr(0, find(line, "(")); }

constexpr std::string_view param_list(std::string_view line) {
  auto open = find(line, "(");
  if (open == npos || line[line.size() - 1] != ')') throw "signature line must be name(params)";
  return line.substr(open + 1, line.size() - open - 2);
}

constexpr bool is_method(std::string_view params) { return equal(params.substr(0, 5), "$self"); }

// Calls f(piece) for every ", "-separated piece, "$self" excluded.
template <class F>
constexpr void for_each_piece(std::string_view params, F f) {
  while (!params.empty()) {
    auto comma = find(params, ", ");
    auto piece = params.substr(0, comma);
    if (!equal(piece, "$self")) f(piece);
    if (comma == npos) break;
    params = params.substr(comma + 2);
  }
}

constexpr std::size_t count_params(std::string_view params) {
  std::size_t n = 0;
  for_each_piece(params, [&](std::string_view) { ++n; });
  return n;
}

template <std::size_t N>
constexpr std::array<ParamSpec, N> parse_params(std::string_view params) {
  std::array<ParamSpec, N> out{};
  std::size_t i = 0;
  bool seen_optional = false;
  for_each_piece(params, [&](std::string_view piece) {
    auto eq = find(piece, "=");
    if (eq != npos && !equal(piece.substr(eq), "=None")) throw "only None defaults are supported";
    bool optional = eq != npos;
    if (seen_optional && !optional) throw "a required parameter cannot follow an optional one";
    seen_optional = optional;
    out[i++] = ParamSpec{piece.substr(0, eq), optional};
  });
  return out;
}

}  // namespace signature_detail

// Everything the frame needs to know about one entry point, from its docstring.
template <FixedString Doc>
struct Signature {
  static constexpr std::string_view doc = Doc.view();
  static constexpr std::string_view line = signature_detail::first_line(doc);
  static constexpr std::string_view name = signature_detail::function_name(line);
  static constexpr bool is_method = signature_detail::is_method(signature_detail::param_list(line));
  static constexpr std::size_t arity = signature_detail::count_params(signature_detail::param_list(line));
  static constexpr std::array<ParamSpec, arity> params =
      signature_detail::parse_params<arity>(signature_detail::param_list(line));
  // NUL-terminated copy of the name, for PyMethodDef.
  static constexpr auto c_name = [] {
    std::array<char, name.size() + 1> out{};
    std::copy(name.begin(), name.end(), out.begin());
    return out;
  }();
};

}  // namespace quilm::py
