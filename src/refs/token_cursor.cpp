// Token cursor over scan_token. A token's first byte is found from its
// code-point start: the lexer skips only ASCII blanks before a token, so the
// code points skipped equal the bytes skipped.
#include "refs/token_cursor.h"

#include <algorithm>
#include <utility>

namespace quilm::refs {

bool TokenCursor::fill(size_t count) {
  while (size_ < count && state_ == State::Open) {
    ScanResult r = scan_token(body_, pos_);
    if (r.status != ScanResult::Status::Token) {
      state_ = r.status == ScanResult::Status::Error ? State::Failed : State::Ended;
      stop_ = r.next;
      break;
    }
    SourceToken& slot = window_[(head_ + size_) % kLookahead];
    size_t skipped = r.token.start >= pos_.point ? r.token.start - pos_.point : 0;
    slot.begin = std::min(pos_.byte + skipped, r.next.byte);
    slot.end = r.next.byte;
    slot.token = std::move(r.token);
    pos_ = r.next;
    ++size_;
  }
  return size_ >= count;
}


}  // namespace quilm::refs
