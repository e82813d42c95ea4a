// The URL serialiser: scheme, authority, path (with the "/." guard that keeps
// a host-less path starting with "//" from reading back as an authority),
// query and fragment.
#include "url/parser/url.h"

namespace quilm::url {

void Url::append_href(std::string& out, bool exclude_fragment) const {
  out += scheme;
  out.push_back(':');
  if (host) {
    out += "//";
    if (includes_credentials()) {
      out += username;
      if (!password.empty()) {
        out.push_back(':');
        out += password;
      }
      out.push_back('@');
    }
    out += host->text;
    if (port) {
      out.push_back(':');
      out += std::to_string(*port);
    }
  } else if (!has_opaque_path && path.size() > 1 && path[0] == '/' && path[1] == '/') {
    out += "/.";
  }
  out += path;
  if (query) {
    out.push_back('?');
    out += *query;
  }
  if (!exclude_fragment && fragment) {
    out.push_back('#');
    out += *fragment;
  }
}

std::string Url::href(bool exclude_fragment) const {
  std::string out;
  out.reserve(scheme.size() + username.size() + password.size() + (host ? host->text.size() : 0) + path.size() +
              (query ? query->size() : 0) + (fragment ? fragment->size() : 0) + 16);
  append_href(out, exclude_fragment);
  return out;
}

std::string Url::host_and_port() const {
  if (!host) return {};
  std::string out = host->text;
  if (port) {
    out.push_back(':');
    out += std::to_string(*port);
  }
  return out;
}

}  // namespace quilm::url
