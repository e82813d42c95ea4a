// Tokens on demand for the parser: a window of a few tokens scanned straight
// from the text as the parser asks for them, so no token list is built. The
// parser looks at most two tokens ahead and holds on to at most the last two
// it consumed, which a window of four keeps valid.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/internal_error.h"
#include "core/syntax/lexer.h"

namespace quilm {

class TokenStream {
 public:
  // `body` must scan without a lexical error (the parser checks first).
  explicit TokenStream(std::string_view body) : body_(body) {}

  // The token `ahead` places after the current one; Eof repeats at the end.
  const Token& peek(size_t ahead = 0) {
    size_t want = pos_ + ahead;
    while (scanned_ <= want && !ended_) scan_next();
    return slot(std::min(want, scanned_ - 1));
  }

  // The current token; moves on unless it is Eof.
  Token& advance() {
    peek();
    Token& t = slot(pos_);
    if (t.kind != TokenKind::Eof) ++pos_;
    return t;
  }

 private:
  static constexpr size_t kWindow = 4;

  Token& slot(size_t i) { return window_[i % kWindow]; }

  void scan_next() {
    Token& t = slot(scanned_);
    auto status = scan_into(body_, at_, t, error_);
    if (status == ScanResult::Status::Error) throw InternalError("lexical error after a clean scan");
    if (status == ScanResult::Status::End) {
      t.kind = TokenKind::Eof;
      t.text.clear();
      t.start = at_.point;
      t.length = 0;
      t.markers = 0;
      ended_ = true;
    }
    ++scanned_;
  }

  std::string_view body_;
  LexPos at_;
  Token window_[kWindow];
  std::string error_;
  size_t pos_ = 0;      // index of the current token
  size_t scanned_ = 0;  // tokens scanned so far
  bool ended_ = false;
};

}  // namespace quilm
