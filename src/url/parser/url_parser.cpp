// The basic URL parser state machine, state for state as the URL Standard
// writes it (without the state-override entry points the URL setters use).
// It walks UTF-8 bytes: all delimiters are ASCII, and non-ASCII bytes are
// only ever copied into the host buffer or percent-encoded byte by byte.
// Plain runs of path, query and fragment bytes are consumed in one step.
#include "url/parser/url_parser.h"

#include <cstdint>
#include <optional>
#include <string>

#include "url/parser/ascii.h"
#include "url/parser/path_rules.h"
#include "url/parser/percent_encoding.h"
#include "url/parser/utf8_decode.h"

namespace quilm::url {
namespace {

// The states of the basic URL parser, each handled by the member function of
// Parser that bears its name in the Standard ("scheme start state":
// scheme_start_state).
enum class State : uint8_t {
  SchemeStart, Scheme, NoScheme,
  SpecialRelativeOrAuthority, PathOrAuthority, Relative, RelativeSlash, SpecialAuthoritySlashes,
  SpecialAuthorityIgnoreSlashes,
  Authority, Host, Port,
  File, FileSlash, FileHost,
  PathStart, Path, OpaquePath,
  Query, Fragment,
};

constexpr int kEof = -1;
// The largest port: a 16-bit unsigned integer.
constexpr uint32_t kMaxPort = 65535;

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

  Expected<Url, ParseError> run();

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
  Expected<bool, ParseError> finish_host(std::string_view text);
  // "?" starts an empty query, "#" an empty fragment; false for anything else.
  bool enter_query_or_fragment(int c);

  // Runs the current state for the byte `c` at the pointer; a ParseError
  // answered means failure.
  std::optional<ParseError> step(int c);

  // The states, each run for the byte `c` at the pointer p_; they may move
  // p_ and set state_. Those that can fail answer a ParseError.
  void scheme_start_state(int c);
  void scheme_state(int c);
  std::optional<ParseError> no_scheme_state(int c);
  void special_relative_or_authority_state(int c);
  void path_or_authority_state(int c);
  void relative_state(int c);
  void relative_slash_state(int c);
  void special_authority_slashes_state(int c);
  void special_authority_ignore_slashes_state(int c);
  std::optional<ParseError> authority_state();
  std::optional<ParseError> host_state();
  std::optional<ParseError> port_state(int c);
  void file_state(int c);
  void file_slash_state(int c);
  std::optional<ParseError> file_host_state();
  void path_start_state(int c);
  void path_state(int c);
  void opaque_path_state(int c);
  void query_state(int c);
  void fragment_state(int c);

  std::string_view in_;
  ptrdiff_t n_;
  const Url* base_;
  Url url_;
  State state_ = State::SchemeStart;
  ptrdiff_t p_ = 0;  // the Standard's pointer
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

bool Parser::enter_query_or_fragment(int c) {
  if (c == '?') {
    url_.query.emplace();
    state_ = State::Query;
    return true;
  }
  if (c == '#') {
    url_.fragment.emplace();
    state_ = State::Fragment;
    return true;
  }
  return false;
}

// Parses text as this URL's host.
Expected<bool, ParseError> Parser::finish_host(std::string_view text) {
  auto host = parse_host(text, !special());
  if (!host) return host.error();
  url_.host = std::move(*host);
  return true;
}

// The state machine's loop. The comments in the states quote the step of the
// URL Standard's basic URL parser that a branch implements ("c" is the code
// point at the pointer, here the byte at p_). Validation errors that do not
// fail are not reported, so their steps have no branch of their own.
Expected<Url, ParseError> Parser::run() {
  for (p_ = 0;; ++p_) {
    if (auto failure = step(at(p_))) return *failure;
    if (p_ >= n_) break;
  }
  return std::move(url_);
}

std::optional<ParseError> Parser::step(int c) {
  switch (state_) {
    case State::SchemeStart:
      scheme_start_state(c);
      break;
    case State::Scheme:
      scheme_state(c);
      break;
    case State::NoScheme:
      return no_scheme_state(c);
    case State::SpecialRelativeOrAuthority:
      special_relative_or_authority_state(c);
      break;
    case State::PathOrAuthority:
      path_or_authority_state(c);
      break;
    case State::Relative:
      relative_state(c);
      break;
    case State::RelativeSlash:
      relative_slash_state(c);
      break;
    case State::SpecialAuthoritySlashes:
      special_authority_slashes_state(c);
      break;
    case State::SpecialAuthorityIgnoreSlashes:
      special_authority_ignore_slashes_state(c);
      break;
    case State::Authority:
      return authority_state();
    case State::Host:
      return host_state();
    case State::Port:
      return port_state(c);
    case State::File:
      file_state(c);
      break;
    case State::FileSlash:
      file_slash_state(c);
      break;
    case State::FileHost:
      return file_host_state();
    case State::PathStart:
      path_start_state(c);
      break;
    case State::Path:
      path_state(c);
      break;
    case State::OpaquePath:
      opaque_path_state(c);
      break;
    case State::Query:
      query_state(c);
      break;
    case State::Fragment:
      fragment_state(c);
      break;
  }
  return std::nullopt;
}

void Parser::scheme_start_state(int c) {
  // scheme start state, 1: "If c is an ASCII alpha, append c, lowercased, to buffer, and set
  // state to scheme state."
  if (c != kEof && is_ascii_alpha(c)) {
    buffer_.push_back(ascii_to_lower(static_cast<char>(c)));
    state_ = State::Scheme;
  } else {
    // 2: "Otherwise, ... set state to no scheme state and decrease pointer by 1."
    state_ = State::NoScheme;
    --p_;
  }
}

void Parser::scheme_state(int c) {
  // scheme state, 1: "If c is an ASCII alphanumeric, U+002B (+), U+002D (-), or U+002E (.),
  // append c, lowercased, to buffer."
  if (c != kEof && (is_ascii_alphanumeric(c) || c == '+' || c == '-' || c == '.')) {
    buffer_.push_back(ascii_to_lower(static_cast<char>(c)));
  } else if (c == ':') {
    // 2: "Otherwise, if c is U+003A (:)": set url's scheme to buffer, buffer to the empty string.
    set_scheme(std::move(buffer_));
    buffer_.clear();
    if (is_file()) {
      // "If url's scheme is "file"": "Set state to file state."
      state_ = State::File;
    } else if (special() && base_ != nullptr && base_->scheme == url_.scheme) {
      // "Otherwise, if url is special, base is non-null, and base's scheme is url's scheme":
      // "Set state to special relative or authority state."
      state_ = State::SpecialRelativeOrAuthority;
    } else if (special()) {
      // "Otherwise, if url is special, set state to special authority slashes state."
      state_ = State::SpecialAuthoritySlashes;
    } else if (at(p_ + 1) == '/') {
      // "Otherwise, if remaining starts with an U+002F (/), set state to path or authority
      // state and increase pointer by 1."
      state_ = State::PathOrAuthority;
      ++p_;
    } else {
      // "Otherwise, set url's path to the empty string and set state to opaque path state."
      url_.has_opaque_path = true;
      state_ = State::OpaquePath;
    }
  } else {
    // 3: "Otherwise, ... set buffer to the empty string, state to no scheme state, and start
    // over (from the first code point in input)."
    buffer_.clear();
    state_ = State::NoScheme;
    p_ = -1;
  }
}

std::optional<ParseError> Parser::no_scheme_state(int c) {
  // no scheme state, 1: "If base is null, or base has an opaque path and c is not U+0023 (#),
  // missing-scheme-non-relative-URL validation error, return failure."
  if (base_ == nullptr) return ParseError::RelativeUrlWithoutBase;
  if (base_->has_opaque_path) {
    if (c != '#') return ParseError::RelativeUrlWithCannotBeABaseBase;
    // 2: "Otherwise, if base has an opaque path and c is U+0023 (#), set url's scheme to base's
    // scheme, url's path to base's path, url's query to base's query, url's fragment to the
    // empty string, and set state to fragment state."
    copy_scheme_from_base();
    url_.has_opaque_path = true;
    url_.path = base_->path;
    url_.query = base_->query;
    url_.fragment.emplace();
    state_ = State::Fragment;
  } else {
    // 3 and 4: "set state to relative state" (file state when base's scheme is "file") "and
    // decrease pointer by 1."
    state_ = base_is_file() ? State::File : State::Relative;
    --p_;
  }
  return std::nullopt;
}

void Parser::special_relative_or_authority_state(int c) {
  // special relative or authority state, 1: "If c is U+002F (/) and remaining starts with
  // U+002F (/), then set state to special authority ignore slashes state and increase pointer
  // by 1." 2: "Otherwise, ... set state to relative state and decrease pointer by 1."
  if (c == '/' && at(p_ + 1) == '/') {
    state_ = State::SpecialAuthorityIgnoreSlashes;
    ++p_;
  } else {
    state_ = State::Relative;
    --p_;
  }
}

void Parser::path_or_authority_state(int c) {
  // path or authority state, 1: "If c is U+002F (/), then set state to authority state."
  // 2: "Otherwise, set state to path state, and decrease pointer by 1."
  if (c == '/') {
    state_ = State::Authority;
  } else {
    state_ = State::Path;
    --p_;
  }
}

void Parser::relative_state(int c) {
  // relative state, 2: "Set url's scheme to base's scheme."
  copy_scheme_from_base();
  if (c == '/' || (special() && c == '\\')) {
    // 3 and 4: "If c is U+002F (/)" (or a special URL's U+005C (\)) "then set state to
    // relative slash state."
    state_ = State::RelativeSlash;
  } else {
    // 5: "Otherwise": username, password, host, port, path and query from base; then "?"
    // starts the query, "#" the fragment, and any other code point (not EOF) sets the query
    // to null, shortens the path and goes on in path state, decreasing pointer by 1.
    copy_authority_from_base();
    url_.path = base_->path;
    url_.query = base_->query;
    if (!enter_query_or_fragment(c) && c != kEof) {
      url_.query.reset();
      shorten_path();
      state_ = State::Path;
      --p_;
    }
  }
}

void Parser::relative_slash_state(int c) {
  // relative slash state, 1: "If url is special and c is U+002F (/) or U+005C (\)": "Set state
  // to special authority ignore slashes state."
  if (special() && (c == '/' || c == '\\')) {
    state_ = State::SpecialAuthorityIgnoreSlashes;
  } else if (c == '/') {
    // 2: "Otherwise, if c is U+002F (/), then set state to authority state."
    state_ = State::Authority;
  } else {
    // 3: "Otherwise, set url's username to base's username, ... state to path state, and then,
    // decrease pointer by 1."
    copy_authority_from_base();
    state_ = State::Path;
    --p_;
  }
}

void Parser::special_authority_slashes_state(int c) {
  // special authority slashes state, 1: "If c is U+002F (/) and remaining starts with U+002F
  // (/), then set state to special authority ignore slashes state and increase pointer by 1."
  // 2: "Otherwise, ... set state to special authority ignore slashes state and decrease
  // pointer by 1."
  state_ = State::SpecialAuthorityIgnoreSlashes;
  if (c == '/' && at(p_ + 1) == '/')
    ++p_;
  else
    --p_;
}

void Parser::special_authority_ignore_slashes_state(int c) {
  // special authority ignore slashes state, 1: "If c is neither U+002F (/) nor U+005C (\),
  // then set state to authority state and decrease pointer by 1."
  if (c != '/' && c != '\\') {
    state_ = State::Authority;
    --p_;
  }
}

std::optional<ParseError> Parser::authority_state() {
  // authority state. The Standard's buffer is the run from here to the next "@" or delimiter,
  // read here in one step; the pointer then lands on that "@" or, at a delimiter, goes back
  // to the start of the run for the host state.
  ptrdiff_t q = p_;
  while (at(q) != '@' && !ends_segment(at(q))) ++q;
  const std::string_view run = in_.substr(p_, q - p_);
  if (at(q) == '@') {
    // 1: "If c is U+0040 (@)": "If atSignSeen is true, then prepend "%40" to buffer." "Set
    // atSignSeen to true." "For each codePoint in buffer": the first U+003A (:) sets
    // passwordTokenSeen; every other code point is "UTF-8 percent-encode"d "using the userinfo
    // percent-encode set" and appended to the password once the token is seen, else to the
    // username.
    if (at_sign_seen_) (password_token_seen_ ? url_.password : url_.username) += "%40";
    at_sign_seen_ = true;
    for (unsigned char b : run) {
      if (b == ':' && !password_token_seen_) {
        password_token_seen_ = true;
        continue;
      }
      append_percent_encoded(password_token_seen_ ? url_.password : url_.username, b, EncodeSet::Userinfo);
    }
    p_ = q;
  } else {
    // 2: "Otherwise, if ... c is the EOF code point, U+002F (/), U+003F (?), or U+0023 (#)"
    // (or a special URL's U+005C (\)): "If atSignSeen is true and buffer is the empty string,
    // host-missing validation error, return failure." "Decrease pointer by buffer's code
    // point length + 1, set buffer to the empty string, and set state to host state."
    if (at_sign_seen_ && run.empty()) return ParseError::EmptyHost;
    state_ = State::Host;
    --p_;
  }
  return std::nullopt;
}

std::optional<ParseError> Parser::host_state() {
  // host state, read up to its end in one step (the Standard's buffer): "If c is U+005B ([),
  // then set insideBrackets to true." "If c is U+005D (]), then set insideBrackets to false."
  ptrdiff_t q = p_;
  for (;; ++q) {
    const int d = at(q);
    if ((d == ':' && !inside_brackets_) || ends_segment(d)) break;
    if (d == '[') inside_brackets_ = true;
    if (d == ']') inside_brackets_ = false;
  }
  const std::string_view run = in_.substr(p_, q - p_);
  if (at(q) == ':') {
    // 2: "Otherwise, if c is U+003A (:) and insideBrackets is false": "If buffer is the empty
    // string, host-missing validation error, return failure." "Let host be the result of host
    // parsing buffer with url is not special." "If host is failure, then return failure."
    // "Set url's host to host, buffer to the empty string, and state to port state."
    if (run.empty()) return ParseError::EmptyHost;
    if (auto done = finish_host(run); !done) return done.error();
    state_ = State::Port;
    p_ = q;
  } else {
    // 3: "Otherwise, if ... c is the EOF code point, U+002F (/), U+003F (?), or U+0023 (#)"
    // (or a special URL's U+005C (\)) "then decrease pointer by 1, and": "If url is special
    // and buffer is the empty string, host-missing validation error, return failure." Host
    // parsing as above, then "state to path start state".
    if (special() && run.empty()) return ParseError::EmptyHost;
    if (auto done = finish_host(run); !done) return done.error();
    state_ = State::PathStart;
    p_ = q - 1;
  }
  return std::nullopt;
}

std::optional<ParseError> Parser::port_state(int c) {
  // port state, 1: "If c is an ASCII digit, append c to buffer."
  if (c != kEof && is_ascii_digit(c)) {
    buffer_.push_back(static_cast<char>(c));
  } else if (ends_segment(c)) {
    // 2: "Otherwise, if ... c is the EOF code point, U+002F (/), U+003F (?), or U+0023 (#)"
    // (or a special URL's U+005C (\)): "If buffer is not the empty string": "If port is not a
    // 16-bit unsigned integer, port-out-of-range validation error, return failure." "Set url's
    // port to null, if port is url's scheme's default port; otherwise to port." "Set buffer to
    // the empty string." Then "Set state to path start state and decrease pointer by 1."
    if (!buffer_.empty()) {
      uint32_t port = 0;
      for (unsigned char d : buffer_) {
        port = port * 10 + (d - '0');
        if (port > kMaxPort) return ParseError::InvalidPort;
      }
      if (default_port(url_.scheme_kind) == port)
        url_.port.reset();
      else
        url_.port = static_cast<uint16_t>(port);
      buffer_.clear();
    }
    state_ = State::PathStart;
    --p_;
  } else {
    // 3: "Otherwise, port-invalid validation error, return failure."
    return ParseError::InvalidPort;
  }
  return std::nullopt;
}

void Parser::file_state(int c) {
  // file state, 1 and 2: "Set url's scheme to "file"." "Set url's host to the empty string."
  set_scheme("file");
  url_.host = Host{};
  if (c == '/' || c == '\\') {
    // 3: "If c is U+002F (/) or U+005C (\), then": "Set state to file slash state."
    state_ = State::FileSlash;
  } else if (base_is_file()) {
    // 4: "Otherwise, if base is non-null and base's scheme is "file"": "Set url's host to
    // base's host, url's path to a clone of base's path, and url's query to base's query."
    // "?" starts the query, "#" the fragment; otherwise, when c is not the EOF code point:
    // "Set url's query to null." "If the code point substring from pointer to the end of
    // input does not start with a Windows drive letter, then shorten url's path." "Otherwise:
    // ... Set url's path to « »." "Set state to path state and decrease pointer by 1."
    url_.host = base_->host;
    url_.path = base_->path;
    url_.query = base_->query;
    if (!enter_query_or_fragment(c) && c != kEof) {
      url_.query.reset();
      if (!starts_with_windows_drive_letter(from(p_)))
        shorten_path();
      else
        url_.path.clear();
      state_ = State::Path;
      --p_;
    }
  } else {
    // 5: "Otherwise, set state to path state, and decrease pointer by 1."
    state_ = State::Path;
    --p_;
  }
}

void Parser::file_slash_state(int c) {
  // file slash state, 1: "If c is U+002F (/) or U+005C (\), then": "Set state to file host
  // state."
  if (c == '/' || c == '\\') {
    state_ = State::FileHost;
  } else {
    // 2: "Otherwise": "If base is non-null and base's scheme is "file", then": "Set url's host
    // to base's host." "If the code point substring from pointer to the end of input does not
    // start with a Windows drive letter and base's path[0] is a normalized Windows drive
    // letter, then append base's path[0] to url's path." "Set state to path state, and
    // decrease pointer by 1."
    if (base_is_file()) {
      url_.host = base_->host;
      const std::string_view base_first = first_segment(base_->path);
      if (!starts_with_windows_drive_letter(from(p_)) && !base_->path.empty() &&
          is_normalized_windows_drive_letter(base_first))
        append_segment(base_first);
    }
    state_ = State::Path;
    --p_;
  }
}

std::optional<ParseError> Parser::file_host_state() {
  // file host state, read up to "the EOF code point, U+002F (/), U+005C (\), U+003F (?), or
  // U+0023 (#)" in one step (the Standard's buffer), then "decrease pointer by 1 and then":
  ptrdiff_t q = p_;
  for (int d = at(q); !(d == kEof || d == '/' || d == '\\' || d == '?' || d == '#'); d = at(++q)) {
  }
  const std::string_view run = in_.substr(p_, q - p_);
  p_ = q - 1;
  if (is_windows_drive_letter(run)) {
    // 1: "If ... buffer is a Windows drive letter, ... set state to path state." "buffer is
    // not reset here and instead used in the path state."
    buffer_.assign(run);
    state_ = State::Path;
  } else if (run.empty()) {
    // 2: "Otherwise, if buffer is the empty string": "Set url's host to the empty string."
    // "Set state to path start state."
    url_.host = Host{};
    state_ = State::PathStart;
  } else {
    // 3: "Let host be the result of host parsing buffer with url is not special." "If host is
    // failure, then return failure." "If host is "localhost", then set host to the empty
    // string." "Set url's host to host." "Set buffer to the empty string and state to path
    // start state."
    if (auto done = finish_host(run); !done) return done.error();
    if (url_.host->text == "localhost") url_.host = Host{};
    state_ = State::PathStart;
  }
  return std::nullopt;
}

void Parser::path_start_state(int c) {
  if (special()) {
    // path start state, 1: "If url is special, then": "Set state to path state." "If c is
    // neither U+002F (/) nor U+005C (\), then decrease pointer by 1."
    state_ = State::Path;
    if (c != '/' && c != '\\') --p_;
  } else if (!enter_query_or_fragment(c) && c != kEof) {
    // 2 and 3: "?" starts the query, "#" the fragment. 4: "Otherwise, if c is not the EOF
    // code point": "Set state to path state." "If c is not U+002F (/), then decrease pointer
    // by 1."
    state_ = State::Path;
    if (c != '/') --p_;
  }
}

void Parser::path_state(int c) {
  if (ends_segment(c)) {
    // path state, 1: "If ... c is the EOF code point or U+002F (/)", "url is special and c is
    // U+005C (\)", or "c is U+003F (?) or U+0023 (#)", then:
    const bool slash = c == '/' || (special() && c == '\\');
    if (is_double_dot_segment(buffer_)) {
      // "If buffer is a double-dot URL path segment, then": "Shorten url's path." "If neither
      // c is U+002F (/), nor url is special and c is U+005C (\), append the empty string to
      // url's path."
      shorten_path();
      if (!slash) append_segment("");
    } else if (is_single_dot_segment(buffer_)) {
      // "Otherwise, if buffer is a single-dot URL path segment and if neither c is U+002F (/),
      // nor url is special and c is U+005C (\), append the empty string to url's path."
      if (!slash) append_segment("");
    } else {
      // "Otherwise, if buffer is not a single-dot URL path segment, then": "If url's scheme
      // is "file", url's path is empty, and buffer is a Windows drive letter, then replace the
      // second code point in buffer with U+003A (:)." "Append buffer to url's path."
      if (is_file() && url_.path.empty() && is_windows_drive_letter(buffer_)) buffer_[1] = ':';
      append_segment(buffer_);
    }
    // "Set buffer to the empty string." "If c is U+003F (?)", the query starts; "If c is
    // U+0023 (#)", the fragment.
    buffer_.clear();
    enter_query_or_fragment(c);
  } else {
    // 2: "Otherwise": "UTF-8 percent-encode c using the path percent-encode set and append
    // the result to buffer", here for the whole run up to the next delimiter.
    ptrdiff_t q = p_ + 1;
    while (!ends_segment(at(q))) ++q;
    append_percent_encoded(buffer_, in_.substr(p_, q - p_), EncodeSet::Path);
    p_ = q - 1;
  }
}

void Parser::opaque_path_state(int c) {
  // opaque path state, 1 and 2: "?" starts the query, "#" the fragment.
  if (enter_query_or_fragment(c)) return;
  if (c == ' ') {
    // 3: "Otherwise, if c is U+0020 SPACE": "If remaining starts with U+003F (?) or U+003F
    // (#), then append "%20" to url's path." "Otherwise, append U+0020 SPACE to url's path."
    const int next = at(p_ + 1);
    url_.path += (next == '?' || next == '#') ? "%20" : " ";
  } else if (c != kEof) {
    // 4: "Otherwise, if c is not the EOF code point": "UTF-8 percent-encode c using the C0
    // control percent-encode set and append the result to url's path", here for the whole
    // run up to the next "?", "#" or space.
    ptrdiff_t q = p_ + 1;
    for (int d = at(q); d != kEof && d != '?' && d != '#' && d != ' '; d = at(++q)) {
    }
    append_percent_encoded(url_.path, in_.substr(p_, q - p_), EncodeSet::C0Control);
    p_ = q - 1;
  }
}

void Parser::query_state(int c) {
  if (c == '#') {
    // query state, 2: "If c is U+0023 (#), then set url's fragment to the empty string and
    // state to fragment state."
    url_.fragment.emplace();
    state_ = State::Fragment;
  } else if (c != kEof) {
    // 2 and 3: the query's code points up to "#" or the end, percent-encoded with "the
    // special-query percent-encode set if url is special; otherwise the query percent-encode
    // set", "and append the result to url's query" (always UTF-8 here).
    size_t end = in_.find('#', p_);
    if (end == std::string_view::npos) end = in_.size();
    append_percent_encoded(*url_.query, in_.substr(p_, end - p_),
                           special() ? EncodeSet::SpecialQuery : EncodeSet::Query);
    p_ = static_cast<ptrdiff_t>(end) - 1;
  }
}

void Parser::fragment_state(int c) {
  // fragment state, 1: "If c is not the EOF code point": "UTF-8 percent-encode c using the
  // fragment percent-encode set and append the result to url's fragment", here for the rest of
  // the input at once.
  if (c != kEof) {
    append_percent_encoded(*url_.fragment, from(p_), EncodeSet::Fragment);
    p_ = n_ - 1;
  }
}

}  // namespace

Expected<Url, ParseError> parse_url(std::string_view input, const Url* base) {
  if (input.size() > UINT32_MAX) return ParseError::Overflow;
  std::string storage;
  const std::string_view cleaned = preprocess(input, storage);
  return Parser(cleaned, base).run();
}

}  // namespace quilm::url
