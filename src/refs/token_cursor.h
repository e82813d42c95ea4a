// A streaming view of the lexer's tokens with a three-token lookahead, the
// most any reference pattern needs (A1 ":" B2). Scanning on demand keeps the
// reference tools to one pass over the text with no token list to allocate,
// and each token carries its byte span so replacements and cut texts need no
// code-point to byte conversion.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/syntax/lexer.h"
#include "core/syntax/token.h"

namespace quilm::refs {

struct SourceToken {
  Token token;
  size_t begin = 0;  // byte offsets into the body
  size_t end = 0;
};

class TokenCursor {
 public:
  static constexpr size_t kLookahead = 3;

  explicit TokenCursor(std::string_view body) : body_(body) {}

  // The token `ahead` places after the current one (ahead < kLookahead), or
  // nullptr when the input ends or fails to lex before it.
  const SourceToken* peek(size_t ahead = 0) {
    if (ahead >= size_ && !fill(ahead + 1)) return nullptr;
    return &window_[(head_ + ahead) % kLookahead];
  }
  void advance(size_t n = 1) {
    if (n > size_) fill(n);
    n = n < size_ ? n : size_;
    head_ = (head_ + n) % kLookahead;
    size_ -= n;
  }

  // Meaningful once peek(0) has returned nullptr: whether scanning stopped on
  // a lexical error, and the position where it stopped (the end of the body,
  // or the first character of the token that failed).
  bool failed() const { return state_ == State::Failed; }
  LexPos stop() const { return stop_; }

  std::string_view source(const SourceToken& t) const {
    return body_.substr(t.begin, t.end - t.begin);
  }
  std::string_view body() const { return body_; }

 private:
  enum class State { Open, Ended, Failed };
  // Scans until `count` tokens are buffered or the input stops.
  bool fill(size_t count);

  std::string_view body_;
  SourceToken window_[kLookahead];
  size_t head_ = 0;
  size_t size_ = 0;
  LexPos pos_;
  State state_ = State::Open;
  LexPos stop_;
};

}  // namespace quilm::refs
