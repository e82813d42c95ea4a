// The formula lexer. It walks UTF-8 bytes and keeps the code-point index
// beside the byte offset, so positions come out in code points without
// decoding the text first. Tokens are written into a caller's Token so that
// a scan reuses the text buffer of the previous token.
#include "core/syntax/lexer.h"

#include "base/ascii.h"
#include "base/utf8.h"

namespace quilm {

namespace {

using Status = ScanResult::Status;

// Each blank is one byte and one code point, so skipping advances both counters by one.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Sets the exact message quoting the offending text and its code-point position, for example
// "Unexpected character: $ at position 3".
Status unexpected(std::string_view c, uint32_t pos, std::string& error) {
  error = "Unexpected character: ";
  error += c;
  error += " at position ";
  error += std::to_string(pos);
  return Status::Error;
}

// Finishes an ASCII-only token that ends at `byte_end` (its text is set).
Status finish(TokenKind kind, LexPos& at, size_t byte_end, Token& out) {
  // Valid only for ASCII tokens, where the byte length equals the code-point length, so both
  // positions advance by len. Markers are reset here, so a caller that sets them must do so after
  // the call.
  uint32_t len = static_cast<uint32_t>(byte_end - at.byte);
  out.kind = kind;
  out.start = at.point;
  out.length = len;
  out.markers = 0;
  at = LexPos{byte_end, at.point + len};
  return Status::Token;
}

void append_upper(std::string& out, std::string_view s) {
  for (char c : s) out += ascii_to_upper(c);
}

Status scan_number(std::string_view s, LexPos& at, Token& out) {
  size_t i = at.byte;
  if (s[i] == '$') ++i;
  size_t begin = i;
  bool seen_point = false;
  while (i < s.size()) {
    char c = s[i];
    if (is_ascii_digit(c)) {
      ++i;
    } else if (c == '.' && !seen_point) {
      seen_point = true;
      ++i;
    } else {
      break;
    }
  }
  out.text.assign(s.data() + begin, i - begin);
  return finish(TokenKind::Number, at, i, out);
}

// A word is read as an optional column "$", letters, an optional row "$", digits, and then any
// further word characters as a tail. The parts present decide the kind.
Status scan_identifier(std::string_view s, LexPos& at, Token& out, std::string& error) {
  size_t i = at.byte;
  bool col_marker = false, row_marker = false;
  if (s[i] == '$') {
    col_marker = true;
    ++i;
  }
  size_t l_begin = i;
  while (i < s.size() && is_ascii_alpha(s[i])) ++i;
  size_t l_end = i;
  // The row "$" is taken only when a digit follows it, so in "A$" the "$" is left for the next
  // scan.
  if (i + 1 < s.size() && s[i] == '$' && is_ascii_digit(s[i + 1])) {
    row_marker = true;
    ++i;
  }
  size_t d_begin = i;
  while (i < s.size() && is_ascii_digit(s[i])) ++i;
  size_t d_end = i;
  while (i < s.size() && is_ascii_word(s[i])) ++i;
  size_t t_end = i;
  bool has_d = d_end > d_begin, has_t = t_end > d_end;

  // Digits with no tail make a cell reference: "$b$12" gives text "B12", both markers, and length
  // 5. "A1B" has a tail and stays an identifier.
  if (has_d && !has_t) {
    out.text.clear();
    append_upper(out.text, s.substr(l_begin, l_end - l_begin));
    out.text.append(s.data() + d_begin, d_end - d_begin);
    // finish zeroes the markers, so they are written after it.
    finish(TokenKind::CellRef, at, t_end, out);
    out.markers = static_cast<uint8_t>((col_marker ? kColumnMarker : 0) | (row_marker ? kRowMarker : 0));
    return Status::Token;
  }
  // Unmarked words of any form, and marked words that are letters only such as "$ABC", become
  // identifiers. A marked word with a tail, such as "$A1X", falls through to the error.
  if ((!col_marker && !row_marker) || (!has_d && !has_t)) {
    // Without a row marker the digits and tail follow the letters directly.
    out.text.clear();
    append_upper(out.text, s.substr(l_begin, l_end - l_begin));
    append_upper(out.text, s.substr(d_begin, t_end - d_begin));
    TokenKind kind = TokenKind::Function;
    // Only the bare, unmarked words TRUE and FALSE, in any case, are booleans; "TRUE1" stays an
    // identifier.
    if (!col_marker && !row_marker && !has_d && !has_t && (out.text == "TRUE" || out.text == "FALSE"))
      kind = TokenKind::Boolean;
    return finish(kind, at, t_end, out);
  }
  return unexpected("$", at.point, error);
}

}  // namespace

// The array is indexed by the enum value, so its names must stay in TokenKind's order.
std::string_view token_kind_name(TokenKind k) {
  static constexpr std::string_view names[] = {"Number", "String", "Boolean", "CellRef",   "Function",
                                               "Operator", "LParen", "RParen", "LBrace",   "RBrace",
                                               "Comma",  "Colon",  "Semicolon", "Hash",   "Eof"};
  return names[static_cast<int>(k)];
}

// Counts every byte that is not a UTF-8 continuation byte, which is one per code point: "é" is two
// bytes and counts 1.
uint32_t count_code_points(std::string_view utf8) {
  uint32_t n = 0;
  for (unsigned char c : utf8)
    if (!is_utf8_continuation(c)) ++n;
  return n;
}

Status scan_into(std::string_view s, LexPos& at, Token& out, std::string& error) {
  while (at.byte < s.size() && is_blank(s[at.byte])) {
    ++at.byte;
    ++at.point;
  }
  if (at.byte >= s.size()) return Status::End;
  char c = s[at.byte];
  // Either quote character opens a string, and the next occurrence of the same character closes
  // it, with no escapes. Example: 'héllo' has 6 inner bytes and 5 code points, so the length is 7
  // with both quotes.
  if (c == '"' || c == '\'') {
    size_t close = s.find(c, at.byte + 1);
    if (close == std::string_view::npos) {
      error = "Unterminated string";
      return Status::Error;
    }
    std::string_view inner = s.substr(at.byte + 1, close - at.byte - 1);
    uint32_t len = count_code_points(inner) + 2;
    out.text.assign(inner.data(), inner.size());
    out.kind = TokenKind::String;
    out.start = at.point;
    out.length = len;
    out.markers = 0;
    at = LexPos{close + 1, at.point + len};
    return Status::Token;
  }
  if (c == '$') {
    // A "$" must be followed by a letter (a reference or word) or a digit (a number); anything
    // else is an error at the "$" itself.
    char next = at.byte + 1 < s.size() ? s[at.byte + 1] : '\0';
    if (is_ascii_alpha(next)) return scan_identifier(s, at, out, error);
    if (is_ascii_digit(next)) return scan_number(s, at, out);
    return unexpected("$", at.point, error);
  }
  // A "." starts a number only when a digit follows it, so ".5" is a number and a lone "." is an
  // error.
  if (is_ascii_digit(c) || (c == '.' && at.byte + 1 < s.size() && is_ascii_digit(s[at.byte + 1])))
    return scan_number(s, at, out);
  if (is_ascii_alpha(c)) return scan_identifier(s, at, out, error);
  if (c == '<' || c == '>' || c == '=') {
    char next = at.byte + 1 < s.size() ? s[at.byte + 1] : '\0';
    // "<=", "<>" and ">=" are taken as single tokens, while "=<" lexes as "=" and then "<".
    if ((c == '<' && (next == '=' || next == '>')) || (c == '>' && next == '=')) {
      out.text.assign({c, next});
      return finish(TokenKind::Operator, at, at.byte + 2, out);
    }
    out.text.assign(1, c);
    return finish(TokenKind::Operator, at, at.byte + 1, out);
  }
  TokenKind kind;
  switch (c) {
    case '#': kind = TokenKind::Hash; break;
    case '%': case '&': case '*': case '+': case '-': case '/': case '^': kind = TokenKind::Operator; break;
    case '(': kind = TokenKind::LParen; break;
    case ')': kind = TokenKind::RParen; break;
    case ',': kind = TokenKind::Comma; break;
    case ':': kind = TokenKind::Colon; break;
    case ';': kind = TokenKind::Semicolon; break;
    case '{': kind = TokenKind::LBrace; break;
    case '}': kind = TokenKind::RBrace; break;
    default:
      // The message quotes the whole UTF-8 sequence of the unknown character, from utf8_next, not
      // just its first byte.
      return unexpected(s.substr(at.byte, utf8_next(s, at.byte) - at.byte), at.point, error);
  }
  out.text.assign(1, c);
  return finish(kind, at, at.byte + 1, out);
}

// The local copy of at is advanced. next reports where scanning stopped, which is past the skipped
// blanks even on End or Error.
ScanResult scan_token(std::string_view body, LexPos at) {
  ScanResult r;
  r.status = scan_into(body, at, r.token, r.error);
  r.next = at;
  return r;
}

// scan_into overwrites one reused Token, so each token is copied into the vector. The final Eof
// sits at the end position and has length 0.
std::variant<std::vector<Token>, std::string> tokenize(std::string_view body) {
  std::vector<Token> tokens;
  LexPos pos;
  Token token;
  std::string error;
  for (;;) {
    Status status = scan_into(body, pos, token, error);
    if (status == Status::Error) return error;
    if (status == Status::End) {
      tokens.push_back(Token{std::string(), pos.point, 0, TokenKind::Eof});
      return tokens;
    }
    tokens.push_back(token);
  }
}

}  // namespace quilm
