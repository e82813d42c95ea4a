// The application/x-www-form-urlencoded parser: "&"-separated pieces, each
// split at its first "=", "+" read as a blank, percent-decoded and decoded as
// UTF-8 with U+FFFD for ill-formed bytes. Pieces are visited raw so a caller
// looking for one name decodes only the names until it finds it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quilm::url {

// Decodes one raw name or value.
std::string decode_form_component(std::string_view raw);

// Calls visit(raw_name, raw_value) for each non-empty piece in order; stops
// early when visit returns true.
template <class Visit>
void for_each_form_piece(std::string_view input, Visit&& visit) {
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('&', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view piece = input.substr(start, end - start);
    if (!piece.empty()) {
      const size_t eq = piece.find('=');
      const std::string_view name = eq == std::string_view::npos ? piece : piece.substr(0, eq);
      const std::string_view value = eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1);
      if (visit(name, value)) return;
    }
    start = end + 1;
  }
}

struct FormPair {
  std::string name;
  std::string value;
  friend bool operator==(const FormPair&, const FormPair&) = default;
};

std::vector<FormPair> parse_form_urlencoded(std::string_view input);

}  // namespace quilm::url
