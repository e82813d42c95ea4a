// Signature help walks the tokens before the cursor with an explicit stack of
// open calls and bracket groups, so nesting of any depth costs memory in
// proportion to the text and no recursion. Braces are not tracked: a comma in
// an array literal counts for the enclosing call, as editors of this formula
// language expect.
#include "assist/signature_help.h"

#include <string>
#include <vector>

#include "assist/cursor_text.h"
#include "core/syntax/lexer.h"

namespace quilm::assist {

namespace {

struct OpenGroup {
  std::string name;  // upper case; empty for a bracket group without a name
  uint64_t commas = 0;
};

}  // namespace

std::optional<SignatureHelp> signature_help(std::string_view formula, uint64_t cursor,
                                            const RegistrySnapshot* registry) {
  if (formula.empty() || formula.front() != '=') return std::nullopt;
  std::string_view body = text_before_cursor(formula, cursor).body;

  std::vector<OpenGroup> open;
  std::optional<std::string> pending_name;  // an identifier not yet known to be a call
  LexPos pos;
  for (;;) {
    ScanResult r = scan_token(body, pos);
    if (r.status == ScanResult::Status::Error) return std::nullopt;
    if (r.status == ScanResult::Status::End) break;
    pos = r.next;
    Token& t = r.token;
    std::optional<std::string> name = std::move(pending_name);
    pending_name.reset();
    switch (t.kind) {
      case TokenKind::Function:
        pending_name = std::move(t.text);
        break;
      case TokenKind::LParen:
        open.push_back({name.value_or(std::string()), 0});
        break;
      case TokenKind::RParen:
        if (!open.empty()) open.pop_back();
        break;
      case TokenKind::Comma:
        if (!open.empty()) ++open.back().commas;
        break;
      default:
        break;
    }
  }

  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if (it->name.empty()) continue;
    std::optional<FunctionRecord> record = lookup_function_record(it->name, registry);
    if (!record) return std::nullopt;
    return SignatureHelp{*record, it->commas};
  }
  return std::nullopt;
}

}  // namespace quilm::assist
