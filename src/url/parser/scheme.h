// The special schemes and their default ports. Six fixed names, so a switch
// on the length beats any table lookup.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quilm::url {

enum class SchemeKind : uint8_t { NotSpecial, Ftp, File, Http, Https, Ws, Wss };

constexpr SchemeKind scheme_kind(std::string_view scheme) {
  switch (scheme.size()) {
    case 2:
      return scheme == "ws" ? SchemeKind::Ws : SchemeKind::NotSpecial;
    case 3:
      if (scheme == "ftp") return SchemeKind::Ftp;
      return scheme == "wss" ? SchemeKind::Wss : SchemeKind::NotSpecial;
    case 4:
      if (scheme == "http") return SchemeKind::Http;
      return scheme == "file" ? SchemeKind::File : SchemeKind::NotSpecial;
    case 5:
      return scheme == "https" ? SchemeKind::Https : SchemeKind::NotSpecial;
    default:
      return SchemeKind::NotSpecial;
  }
}

constexpr bool is_special(SchemeKind k) { return k != SchemeKind::NotSpecial; }

// The scheme's default port; file and non-special schemes have none.
constexpr std::optional<uint16_t> default_port(SchemeKind k) {
  switch (k) {
    case SchemeKind::Ftp: return 21;
    case SchemeKind::Http: case SchemeKind::Ws: return 80;
    case SchemeKind::Https: case SchemeKind::Wss: return 443;
    default: return std::nullopt;
  }
}

}  // namespace quilm::url
