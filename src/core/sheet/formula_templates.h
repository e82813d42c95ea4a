// The parsed formulas of one sheet, shared by shape: every cell whose formula
// has the shape of another's (formula_shape.h) uses the same template, so a
// column of like formulas is parsed, name-expanded and stored once, and a
// formula cell costs the sheet one template number. A template keeps its
// tree with references relative to the cell, the expansion of its names for
// the names in force, and how many cells use it. Templates of formulas that
// do not parse hold the message; those that do not even lex are shared by
// the formula's exact text. A formula filled down from the last one of its
// column that found its template by shape, or written with the text of the
// last one that did not lex, takes the same template without being lexed (a
// store loads row by row, its formula columns in turn).
//
// Between begin() and commit() the table records the cells it gained and
// holds back the releases, so that rollback() can put every count back
// without allocating when a content change fails for memory.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/flat_map.h"
#include "core/sheet/ordered_map.h"
#include "core/syntax/expr.h"
#include "core/syntax/formula_shape.h"
#include "core/values/value.h"

namespace quilm {

class FormulaTemplates {
 public:
  using Id = uint32_t;

  // The template of the formula `text` (with its "=") written in the cell at
  // `origin`; counts one more cell using it.
  Id acquire(std::string_view text, RefOrigin origin);
  // One cell less uses `id`.
  void release(Id id);

  // The tree recalculation evaluates, names expanded for the names store at
  // `names_version`; nullptr with `failure` set to the error value of every
  // cell using it when the formula does not parse or its names cannot be
  // expanded (made once per template, so such cells share it).
  const Expr* tree(Id id, const OrderedMap<std::string, std::string>& names, uint64_t names_version,
                   const Value*& failure);

  // Drops the templates no cell uses once they are as many as those in use.
  // Not while recording.
  void collect();

  void begin() { recording_ = true; }
  void commit() noexcept;
  void rollback() noexcept;

  size_t size() const { return templates_.size() - free_.size(); }
  // Different for every template ever stored here, so that what was worked
  // out for a template can tell it from a later one under the same id.
  uint64_t serial(Id id) const { return templates_[id].serial; }

 private:
  struct Template {
    ExprPtr parsed;       // relative references; nullptr: `failure` holds the message
    Value failure;
    uint32_t cells = 0;
    bool keyed = false;   // listed in by_shape_ (by shape, or a failure by text)
    bool has_names = false;
    uint64_t expanded_for = 0;  // names version of `expanded`
    ExprPtr expanded;
    Value expand_failure;
    uint64_t serial = 0;
  };

  // Shape keys start with a token kind; failures to lex are keyed by this
  // mark and the formula's text.
  static constexpr char kFailureKeyMark = '\xff';

  // Counts one more cell using `id`.
  Id take(Id id);
  // The template listed under `key`, counting one more cell, if there is one.
  std::optional<Id> reuse(const std::string& key);
  Id store(Template t) noexcept;
  void drop(Id id) noexcept;

  std::vector<Template> templates_;
  std::vector<Id> free_;  // its capacity covers every template, so freeing never allocates
  FlatMap<std::string, Id> by_shape_;
  size_t unused_keyed_ = 0;
  ShapeScratch scratch_;
  std::string failure_key_;  // the key of the last formula that did not lex
  // Its template, known by serial: a template dropped since has another.
  struct Known {
    Id id;
    uint64_t serial;
  };
  Known known(Id id) const { return Known{id, templates_[id].serial}; }
  bool still_stored(const Known& k) const { return templates_[k.id].serial == k.serial; }
  std::optional<Known> last_failure_;
  // The last formula that found or stored a shared template by shape, per
  // column (a few columns apart), for telling the next one filled down from
  // it without lexing: a store written row by row visits its formula
  // columns in turn.
  struct LastShaped {
    std::string body;
    RefOrigin origin;
    std::vector<std::pair<uint32_t, uint32_t>> relative_rows;
    Known shared;
  };
  static constexpr size_t kShapedColumns = 8;
  std::array<std::optional<LastShaped>, kShapedColumns> last_shaped_;
  std::optional<LastShaped>& last_shaped(RefOrigin origin) { return last_shaped_[origin.col % kShapedColumns]; }
  void remember_shaped(std::string_view body, RefOrigin origin, Id id) noexcept;
  uint64_t next_serial_ = 0;
  bool recording_ = false;
  std::vector<Id> acquired_, released_;  // while recording
};

}  // namespace quilm
