// The formula lexer. It walks UTF-8 bytes and keeps the code-point index
// beside the byte offset, so positions come out in code points without
// decoding the text first.
#include "core/syntax/lexer.h"

#include "base/ascii_a1.h"

namespace quilm {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte length of the UTF-8 sequence starting at `i` (at least 1).
size_t sequence_length(std::string_view s, size_t i) {
  size_t j = i + 1;
  while (j < s.size() && is_continuation(static_cast<unsigned char>(s[j]))) ++j;
  return j - i;
}

std::string unexpected(std::string_view c, uint32_t pos) {
  std::string msg = "Unexpected character: ";
  msg += c;
  msg += " at position ";
  msg += std::to_string(pos);
  return msg;
}

ScanResult error_at(std::string msg, LexPos at) {
  ScanResult r;
  r.status = ScanResult::Status::Error;
  r.error = std::move(msg);
  r.next = at;
  return r;
}

ScanResult token_of(TokenKind kind, std::string text, LexPos start, size_t byte_end) {
  ScanResult r;
  r.status = ScanResult::Status::Token;
  uint32_t len = static_cast<uint32_t>(byte_end - start.byte);  // ASCII-only tokens
  r.token = Token{std::move(text), start.point, len, kind};
  r.next = LexPos{byte_end, start.point + len};
  return r;
}

ScanResult scan_number(std::string_view s, LexPos p) {
  size_t i = p.byte;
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
  return token_of(TokenKind::Number, std::string(s.substr(begin, i - begin)), p, i);
}

ScanResult scan_identifier(std::string_view s, LexPos p) {
  size_t i = p.byte;
  bool col_marker = false, row_marker = false;
  if (s[i] == '$') {
    col_marker = true;
    ++i;
  }
  size_t l_begin = i;
  while (i < s.size() && is_ascii_alpha(s[i])) ++i;
  size_t l_end = i;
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

  std::string letters = ascii_upper(s.substr(l_begin, l_end - l_begin));

  if (has_d && !has_t) {
    return token_of(TokenKind::CellRef, letters + std::string(s.substr(d_begin, d_end - d_begin)), p, t_end);
  }
  if ((!col_marker && !row_marker) || (!has_d && !has_t)) {
    // Without a row marker the digits and tail follow the letters directly.
    std::string text = letters + ascii_upper(s.substr(d_begin, t_end - d_begin));
    TokenKind kind = TokenKind::Function;
    if (!col_marker && !row_marker && !has_d && !has_t && (text == "TRUE" || text == "FALSE"))
      kind = TokenKind::Boolean;
    return token_of(kind, std::move(text), p, t_end);
  }
  return error_at(unexpected("$", p.point), p);
}

}  // namespace

std::string_view token_kind_name(TokenKind k) {
  static constexpr std::string_view names[] = {"Number", "String", "Boolean", "CellRef",   "Function",
                                               "Operator", "LParen", "RParen", "LBrace",   "RBrace",
                                               "Comma",  "Colon",  "Semicolon", "Hash",   "Eof"};
  return names[static_cast<int>(k)];
}

uint32_t count_code_points(std::string_view utf8) {
  uint32_t n = 0;
  for (unsigned char c : utf8)
    if (!is_continuation(c)) ++n;
  return n;
}

ScanResult scan_token(std::string_view s, LexPos at) {
  while (at.byte < s.size() && is_blank(s[at.byte])) {
    ++at.byte;
    ++at.point;
  }
  if (at.byte >= s.size()) {
    ScanResult r;
    r.status = ScanResult::Status::End;
    r.next = at;
    return r;
  }
  char c = s[at.byte];
  if (c == '"' || c == '\'') {
    size_t close = s.find(c, at.byte + 1);
    if (close == std::string_view::npos) return error_at("Unterminated string", at);
    std::string_view inner = s.substr(at.byte + 1, close - at.byte - 1);
    ScanResult r;
    r.status = ScanResult::Status::Token;
    uint32_t len = count_code_points(inner) + 2;
    r.token = Token{std::string(inner), at.point, len, TokenKind::String};
    r.next = LexPos{close + 1, at.point + len};
    return r;
  }
  if (c == '$') {
    char next = at.byte + 1 < s.size() ? s[at.byte + 1] : '\0';
    if (is_ascii_alpha(next)) return scan_identifier(s, at);
    if (is_ascii_digit(next)) return scan_number(s, at);
    return error_at(unexpected("$", at.point), at);
  }
  if (is_ascii_digit(c) || (c == '.' && at.byte + 1 < s.size() && is_ascii_digit(s[at.byte + 1])))
    return scan_number(s, at);
  if (is_ascii_alpha(c)) return scan_identifier(s, at);
  if (c == '<' || c == '>' || c == '=') {
    char next = at.byte + 1 < s.size() ? s[at.byte + 1] : '\0';
    if ((c == '<' && (next == '=' || next == '>')) || (c == '>' && next == '='))
      return token_of(TokenKind::Operator, std::string{c, next}, at, at.byte + 2);
    return token_of(TokenKind::Operator, std::string(1, c), at, at.byte + 1);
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
      return error_at(unexpected(s.substr(at.byte, sequence_length(s, at.byte)), at.point), at);
  }
  return token_of(kind, std::string(1, c), at, at.byte + 1);
}

std::variant<std::vector<Token>, std::string> tokenize(std::string_view body) {
  std::vector<Token> tokens;
  LexPos pos;
  for (;;) {
    ScanResult r = scan_token(body, pos);
    if (r.status == ScanResult::Status::Error) return std::move(r.error);
    if (r.status == ScanResult::Status::End) {
      tokens.push_back(Token{std::string(), r.next.point, 0, TokenKind::Eof});
      return tokens;
    }
    tokens.push_back(std::move(r.token));
    pos = r.next;
  }
}

}  // namespace quilm
