// The URL record and its serialisations. The path is kept serialised (each
// segment behind a "/", or the opaque path as is): appending a segment and
// shortening the path are then a push and an erase at the last "/", and the
// serialiser copies it without rebuilding a list of strings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "url/parser/host.h"
#include "url/parser/scheme.h"

namespace quilm::url {

struct Url {
  std::string scheme;  // lower case, without ":"
  SchemeKind scheme_kind = SchemeKind::NotSpecial;
  std::string username;  // percent-encoded
  std::string password;  // percent-encoded
  std::optional<Host> host;
  std::optional<uint16_t> port;  // never the scheme's default port
  bool has_opaque_path = false;
  std::string path;  // "/a/b" for the segments a, b; "" for no segment
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  bool is_special() const { return url::is_special(scheme_kind); }
  bool includes_credentials() const { return !username.empty() || !password.empty(); }

  // The URL serialiser (href).
  std::string href(bool exclude_fragment = false) const;
  void append_href(std::string& out, bool exclude_fragment = false) const;

  // The components as the URL API shows them.
  std::string protocol() const { return scheme + ":"; }
  std::string host_and_port() const;  // "host[:port]", "" without host
  std::string_view hostname() const { return host ? std::string_view(host->text) : std::string_view(); }
  std::string port_text() const { return port ? std::to_string(*port) : std::string(); }
  std::string_view pathname() const { return path; }
  std::string search() const { return query && !query->empty() ? "?" + *query : std::string(); }
  std::string hash() const { return fragment && !fragment->empty() ? "#" + *fragment : std::string(); }
};

}  // namespace quilm::url
