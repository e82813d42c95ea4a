// The basic URL parser state machine, state for state as the URL Standard
// writes it (without the state-override entry points the URL setters use).
// It walks UTF-8 bytes: all delimiters are ASCII, and non-ASCII bytes are
// only ever copied into the host buffer or percent-encoded byte by byte.
// Plain runs of path, query and fragment bytes are consumed in one step.
#include "url/parser/url_parser.h"

#include <cstdint>
#include <string>

#include "url/parser/ascii.h"
#include "url/parser/path_rules.h"
#include "url/parser/percent_encoding.h"
#include "url/parser/utf8.h"

namespace quilm::url {
namespace {

enum class State : uint8_t {
  SchemeStart,
  Scheme,
  NoScheme,
  SpecialRelativeOrAuthority,
  PathOrAuthority,
  Relative,
  RelativeSlash,
  SpecialAuthoritySlashes,
  SpecialAuthorityIgnoreSlashes,
  Authority,
  Host,
  Port,
  File,
  FileSlash,
  FileHost,
  PathStart,
  Path,
  OpaquePath,
  Query,
  Fragment,
};

constexpr int kEof = -1;

// Lossy UTF-8 decoding, then the leading/trailing C0-control-or-space strip,
// then removal of every tab and newline. Copies only when something changes.
std::string_view preprocess(std::string_view input, std::string& storage) {
  if (!is_valid_utf8(input)) {
    storage = utf8_lossy(input);
    input = storage;
  }
  size_t begin = 0, end = input.size();
  while (begin < end && is_c0_control_or_space(input[begin])) ++begin;
  while (end > begin && is_c0_control_or_space(input[end - 1])) --end;
  input = input.substr(begin, end - begin);
  bool has_tab_or_newline = false;
  for (unsigned char c : input) has_tab_or_newline = has_tab_or_newline || is_ascii_tab_or_newline(c);
  if (!has_tab_or_newline) return input;
  std::string cleaned;
  cleaned.reserve(input.size());
  for (unsigned char c : input)
    if (!is_ascii_tab_or_newline(c)) cleaned.push_back(static_cast<char>(c));
  storage = std::move(cleaned);
  return storage;
}

class Parser {
 public:
  Parser(std::string_view input, const Url* base)
      : in_(input), n_(static_cast<ptrdiff_t>(input.size())), base_(base) {}

  Expected<Url> run();

 private:
  int at(ptrdiff_t i) const { return i >= 0 && i < n_ ? static_cast<unsigned char>(in_[i]) : kEof; }
  std::string_view from(ptrdiff_t i) const { return i < n_ ? in_.substr(static_cast<size_t>(i)) : std::string_view(); }
  bool special() const { return url_.is_special(); }
  bool is_file() const { return url_.scheme_kind == SchemeKind::File; }
  bool base_is_file() const { return base_ != nullptr && base_->scheme_kind == SchemeKind::File; }
  // A path delimiter for this URL: "/", "\" when special, "?", "#" or the end.
  bool ends_segment(int c) const { return c == kEof || c == '/' || c == '?' || c == '#' || (c == '\\' && special()); }

  void set_scheme(std::string scheme) {
    url_.scheme_kind = scheme_kind(scheme);
    url_.scheme = std::move(scheme);
  }
  void copy_scheme_from_base() {
    url_.scheme = base_->scheme;
    url_.scheme_kind = base_->scheme_kind;
  }
  void copy_authority_from_base() {
    url_.username = base_->username;
    url_.password = base_->password;
    url_.host = base_->host;
    url_.port = base_->port;
  }
  void append_segment(std::string_view segment) {
    url_.path.push_back('/');
    url_.path.append(segment);
  }
  void shorten_path();
  Expected<bool> finish_host(std::string_view text);
  // "?" starts an empty query, "#" an empty fragment; false for anything else.
  bool enter_query_or_fragment(int c, State& state);

  std::string_view in_;
  ptrdiff_t n_;
  const Url* base_;
  Url url_;
  std::string buffer_;
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
};

std::string_view first_segment(std::string_view path) {
  if (path.empty()) return {};
  const size_t second = path.find('/', 1);
  return path.substr(1, second == std::string_view::npos ? std::string_view::npos : second - 1);
}

void Parser::shorten_path() {
  std::string& path = url_.path;
  if (path.empty()) return;
  if (is_file() && path.find('/', 1) == std::string::npos && is_normalized_windows_drive_letter(first_segment(path)))
    return;
  path.erase(path.rfind('/'));
}

bool Parser::enter_query_or_fragment(int c, State& state) {
  if (c == '?') {
    url_.query.emplace();
    state = State::Query;
    return true;
  }
  if (c == '#') {
    url_.fragment.emplace();
    state = State::Fragment;
    return true;
  }
  return false;
}

// Parses text as this URL's host.
Expected<bool> Parser::finish_host(std::string_view text) {
  auto host = parse_host(text, !special());
  if (!host) return host.error();
  url_.host = std::move(*host);
  return true;
}

Expected<Url> Parser::run() {
  State state = State::SchemeStart;
  for (ptrdiff_t p = 0;; ++p) {
    const int c = at(p);
    switch (state) {
      case State::SchemeStart:
        if (c != kEof && is_ascii_alpha(c)) {
          buffer_.push_back(ascii_to_lower(static_cast<char>(c)));
          state = State::Scheme;
        } else {
          state = State::NoScheme;
          --p;
        }
        break;

      case State::Scheme:
        if (c != kEof && (is_ascii_alphanumeric(c) || c == '+' || c == '-' || c == '.')) {
          buffer_.push_back(ascii_to_lower(static_cast<char>(c)));
        } else if (c == ':') {
          set_scheme(std::move(buffer_));
          buffer_.clear();
          if (is_file()) {
            state = State::File;
          } else if (special() && base_ != nullptr && base_->scheme == url_.scheme) {
            state = State::SpecialRelativeOrAuthority;
          } else if (special()) {
            state = State::SpecialAuthoritySlashes;
          } else if (at(p + 1) == '/') {
            state = State::PathOrAuthority;
            ++p;
          } else {
            url_.has_opaque_path = true;
            state = State::OpaquePath;
          }
        } else {
          buffer_.clear();
          state = State::NoScheme;
          p = -1;
        }
        break;

      case State::NoScheme:
        if (base_ == nullptr) return ParseError::RelativeUrlWithoutBase;
        if (base_->has_opaque_path) {
          if (c != '#') return ParseError::RelativeUrlWithCannotBeABaseBase;
          copy_scheme_from_base();
          url_.has_opaque_path = true;
          url_.path = base_->path;
          url_.query = base_->query;
          url_.fragment.emplace();
          state = State::Fragment;
        } else {
          state = base_is_file() ? State::File : State::Relative;
          --p;
        }
        break;

      case State::SpecialRelativeOrAuthority:
        if (c == '/' && at(p + 1) == '/') {
          state = State::SpecialAuthorityIgnoreSlashes;
          ++p;
        } else {
          state = State::Relative;
          --p;
        }
        break;

      case State::PathOrAuthority:
        if (c == '/') {
          state = State::Authority;
        } else {
          state = State::Path;
          --p;
        }
        break;

      case State::Relative:
        copy_scheme_from_base();
        if (c == '/' || (special() && c == '\\')) {
          state = State::RelativeSlash;
        } else {
          copy_authority_from_base();
          url_.path = base_->path;
          url_.query = base_->query;
          if (!enter_query_or_fragment(c, state) && c != kEof) {
            url_.query.reset();
            shorten_path();
            state = State::Path;
            --p;
          }
        }
        break;

      case State::RelativeSlash:
        if (special() && (c == '/' || c == '\\')) {
          state = State::SpecialAuthorityIgnoreSlashes;
        } else if (c == '/') {
          state = State::Authority;
        } else {
          copy_authority_from_base();
          state = State::Path;
          --p;
        }
        break;

      case State::SpecialAuthoritySlashes:
        state = State::SpecialAuthorityIgnoreSlashes;
        if (c == '/' && at(p + 1) == '/')
          ++p;
        else
          --p;
        break;

      case State::SpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
          state = State::Authority;
          --p;
        }
        break;

      case State::Authority: {
        // The buffer of the Standard is the run from here to the next "@" or
        // delimiter; userinfo is encoded at each "@", the host re-read after.
        ptrdiff_t q = p;
        while (at(q) != '@' && !ends_segment(at(q))) ++q;
        const std::string_view run = in_.substr(p, q - p);
        if (at(q) == '@') {
          if (at_sign_seen_) (password_token_seen_ ? url_.password : url_.username) += "%40";
          at_sign_seen_ = true;
          for (unsigned char b : run) {
            if (b == ':' && !password_token_seen_) {
              password_token_seen_ = true;
              continue;
            }
            append_percent_encoded(password_token_seen_ ? url_.password : url_.username, b, EncodeSet::Userinfo);
          }
          p = q;
        } else {
          if (at_sign_seen_ && run.empty()) return ParseError::EmptyHost;
          state = State::Host;
          --p;
        }
        break;
      }

      case State::Host: {
        ptrdiff_t q = p;
        for (;; ++q) {
          const int d = at(q);
          if ((d == ':' && !inside_brackets_) || ends_segment(d)) break;
          if (d == '[') inside_brackets_ = true;
          if (d == ']') inside_brackets_ = false;
        }
        const std::string_view run = in_.substr(p, q - p);
        if (at(q) == ':') {
          if (run.empty()) return ParseError::EmptyHost;
          if (auto done = finish_host(run); !done) return done.error();
          state = State::Port;
          p = q;
        } else {
          if (special() && run.empty()) return ParseError::EmptyHost;
          if (auto done = finish_host(run); !done) return done.error();
          state = State::PathStart;
          p = q - 1;
        }
        break;
      }

      case State::Port:
        if (c != kEof && is_ascii_digit(c)) {
          buffer_.push_back(static_cast<char>(c));
        } else if (ends_segment(c)) {
          if (!buffer_.empty()) {
            uint32_t port = 0;
            for (unsigned char d : buffer_) {
              port = port * 10 + (d - '0');
              if (port > 65535) return ParseError::InvalidPort;
            }
            if (default_port(url_.scheme_kind) == port)
              url_.port.reset();
            else
              url_.port = static_cast<uint16_t>(port);
            buffer_.clear();
          }
          state = State::PathStart;
          --p;
        } else {
          return ParseError::InvalidPort;
        }
        break;

      case State::File:
        set_scheme("file");
        url_.host = Host{};
        if (c == '/' || c == '\\') {
          state = State::FileSlash;
        } else if (base_is_file()) {
          url_.host = base_->host;
          url_.path = base_->path;
          url_.query = base_->query;
          if (!enter_query_or_fragment(c, state) && c != kEof) {
            url_.query.reset();
            if (!starts_with_windows_drive_letter(from(p)))
              shorten_path();
            else
              url_.path.clear();
            state = State::Path;
            --p;
          }
        } else {
          state = State::Path;
          --p;
        }
        break;

      case State::FileSlash:
        if (c == '/' || c == '\\') {
          state = State::FileHost;
        } else {
          if (base_is_file()) {
            url_.host = base_->host;
            const std::string_view base_first = first_segment(base_->path);
            if (!starts_with_windows_drive_letter(from(p)) && !base_->path.empty() &&
                is_normalized_windows_drive_letter(base_first))
              append_segment(base_first);
          }
          state = State::Path;
          --p;
        }
        break;

      case State::FileHost: {
        ptrdiff_t q = p;
        for (int d = at(q); !(d == kEof || d == '/' || d == '\\' || d == '?' || d == '#'); d = at(++q)) {
        }
        const std::string_view run = in_.substr(p, q - p);
        p = q - 1;
        if (is_windows_drive_letter(run)) {
          // The drive letter goes on in the path state as its first segment.
          buffer_.assign(run);
          state = State::Path;
        } else if (run.empty()) {
          url_.host = Host{};
          state = State::PathStart;
        } else {
          if (auto done = finish_host(run); !done) return done.error();
          if (url_.host->text == "localhost") url_.host = Host{};
          state = State::PathStart;
        }
        break;
      }

      case State::PathStart:
        if (special()) {
          state = State::Path;
          if (c != '/' && c != '\\') --p;
        } else if (!enter_query_or_fragment(c, state) && c != kEof) {
          state = State::Path;
          if (c != '/') --p;
        }
        break;

      case State::Path:
        if (ends_segment(c)) {
          const bool slash = c == '/' || (special() && c == '\\');
          if (is_double_dot_segment(buffer_)) {
            shorten_path();
            if (!slash) append_segment("");
          } else if (is_single_dot_segment(buffer_)) {
            if (!slash) append_segment("");
          } else {
            if (is_file() && url_.path.empty() && is_windows_drive_letter(buffer_)) buffer_[1] = ':';
            append_segment(buffer_);
          }
          buffer_.clear();
          enter_query_or_fragment(c, state);
        } else {
          ptrdiff_t q = p + 1;
          while (!ends_segment(at(q))) ++q;
          append_percent_encoded(buffer_, in_.substr(p, q - p), EncodeSet::Path);
          p = q - 1;
        }
        break;

      case State::OpaquePath:
        if (enter_query_or_fragment(c, state)) break;
        if (c == ' ') {
          const int next = at(p + 1);
          url_.path += (next == '?' || next == '#') ? "%20" : " ";
        } else if (c != kEof) {
          ptrdiff_t q = p + 1;
          for (int d = at(q); d != kEof && d != '?' && d != '#' && d != ' '; d = at(++q)) {
          }
          append_percent_encoded(url_.path, in_.substr(p, q - p), EncodeSet::C0Control);
          p = q - 1;
        }
        break;

      case State::Query:
        if (c == '#') {
          url_.fragment.emplace();
          state = State::Fragment;
        } else if (c != kEof) {
          size_t end = in_.find('#', p);
          if (end == std::string_view::npos) end = in_.size();
          append_percent_encoded(*url_.query, in_.substr(p, end - p),
                                 special() ? EncodeSet::SpecialQuery : EncodeSet::Query);
          p = static_cast<ptrdiff_t>(end) - 1;
        }
        break;

      case State::Fragment:
        if (c != kEof) {
          append_percent_encoded(*url_.fragment, from(p), EncodeSet::Fragment);
          p = n_ - 1;
        }
        break;
    }
    if (p >= n_) break;
  }
  return std::move(url_);
}

}  // namespace

Expected<Url> parse_url(std::string_view input, const Url* base) {
  if (input.size() > UINT32_MAX) return ParseError::Overflow;
  std::string storage;
  const std::string_view cleaned = preprocess(input, storage);
  return Parser(cleaned, base).run();
}

}  // namespace quilm::url
