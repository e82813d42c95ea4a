// Which formulas read a given area of the sheet: the index of ranges that
// finds the formulas a new or deleted cell matters to, and the dependents
// of a cell once the order has been repaired in place.
//
// Formulas of one shape share a template, so the index files templates, not
// cells: each reference of a template (a "piece": a cell, a range, whole
// columns or rows, with each bound fixed or relative to the cell) is filed
// once, over the area it can reach from the box of the cells that use the
// template. A query finds the pieces reaching into its area, works out from
// each piece's bounds which origins can read the area, and looks only at
// the cells of that template there. A column of a million like formulas
// costs the index a few entries, and a query near one of them looks at as
// many cells as read the area, plus the other formulas that share their
// rows. Cells whose ids are not found by coordinates have no box; their
// pieces are filed each on its own.
//
// Every answer is checked against the cell's own template and the bounds
// seen from the cell (the extent for whole columns and rows, and the limit
// of MAX_CELLS, as the dependency walk has them), so the index may hold more
// than is current: a box only grows until the next rebuild, and a cell that
// left a template is simply not found under it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/flat_map.h"
#include "core/sheet/rect_index.h"
#include "core/sheet/sheet_view.h"
#include "core/syntax/expr.h"
#include "core/values/cell_rect.h"

namespace quilm {

class RangeIndex {
 public:
  // What the index worked out about a template for the registry and names
  // in force: whether it reads whole columns or rows (so its value follows
  // the extent) and whether it calls a function that may answer otherwise
  // with the same arguments.
  struct Facts {
    bool whole = false;
    bool impure = false;
  };

  void clear() noexcept;
  // Files every formula cell of the sheet.
  void rebuild(const SheetView& s);
  // The same in three steps, for a caller that visits the formula cells
  // anyway: start(), note() for each formula cell, finish().
  void start() noexcept { clear(); }
  void note(uint32_t idx, const RawCell& cell, const SheetView& s) {
    if (cell.ref >= templates_.size()) templates_.resize(std::max<size_t>(cell.ref + 1, templates_.size() * 2));
    if (!s.ids.canonical(idx)) {
      odd_cells_.push_back(idx);
      return;
    }
    Filed& f = templates_[cell.ref];
    const OneBasedCoord c = s.ids.coord(idx);
    if (!f.has_box) {
      f.box = CellRect{c.row, c.col, c.row, c.col};
      f.has_box = true;
      return;
    }
    if (c.row < f.box.top) f.box.top = c.row;
    if (c.row > f.box.bottom) f.box.bottom = c.row;
    if (c.col < f.box.left) f.box.left = c.col;
    if (c.col > f.box.right) f.box.right = c.col;
  }
  void finish(const SheetView& s);
  // Files a formula cell that now uses its template (a new formula or an
  // edit); its old template needs nothing.
  void add(uint32_t idx, const SheetView& s);
  // The facts of a template a filed cell uses.
  Facts facts(uint32_t template_id) const {
    return template_id < templates_.size() ? templates_[template_id].facts : Facts{};
  }

  // fn(idx) for every formula node (a formula cell that is not pinned)
  // whose references share a cell with `area`, whole columns and rows
  // ending at (max_row, max_col); a formula may come more than once.
  template <class Fn>
  void for_each_reader(const CellRect& area, uint32_t max_row, uint32_t max_col, const SheetView& s,
                       Fn&& fn) const {
    index_.for_each_intersecting(area, [&](uint32_t target) {
      const Target& t = targets_[target];
      if (t.odd) {
        auto odd = odd_.find(t.owner);
        const Filed& f = templates_[odd->second.template_id];
        if (!uses(s, t.owner, odd->second.template_id, odd->second.serial)) return;
        if (reads(f.pieces[t.piece].piece, s.ids.coord(t.owner), area, max_row, max_col)) fn(t.owner);
        return;
      }
      const Filed& f = templates_[t.owner];
      if (s.templates.serial(t.owner) != f.serial) return;  // the id holds another template now
      const Piece& p = f.pieces[t.piece].piece;
      std::optional<CellRect> origins = origins_reading(p, area, f.box);
      if (!origins) return;
      s.ids.index().for_each_in(*origins, [&](OneBasedCoord at, uint32_t idx) {
        const RawCell* cell = s.raw.find(idx);
        if (!cell || cell->content != Content::Formula || cell->ref != t.owner || s.pins.contains(idx)) return;
        if (reads(p, at, area, max_row, max_col)) fn(idx);
      });
    });
  }

 private:
  // One bound of a piece in one dimension.
  struct Bound {
    enum Kind : uint8_t { Fixed, Relative, Extent } kind = Fixed;
    uint32_t value = 0;  // Fixed: the coordinate; Relative: the offset (mod 2^32)
    friend bool operator==(const Bound&, const Bound&) = default;
  };
  struct Piece {
    Bound top, bottom, left, right;  // as written: either may be the larger
    friend bool operator==(const Piece&, const Piece&) = default;
  };
  struct FiledPiece {
    Piece piece;
    uint32_t target = 0;
    uint32_t entry = kNone;  // in index_, or kNone while not filed
    CellRect reach;
  };
  struct Filed {
    uint64_t serial = 0;  // 0: nothing filed for this id
    Facts facts;
    std::vector<FiledPiece> pieces;
    bool has_box = false;
    CellRect box;  // the cells using the template that coordinates find
  };
  struct Odd {
    uint32_t template_id = 0;
    uint64_t serial = 0;
    std::vector<uint32_t> entries;
  };
  struct Target {
    uint32_t owner = 0;  // template id, or the cell's index when odd
    uint32_t piece = 0;
    bool odd = false;
  };
  static constexpr uint32_t kNone = UINT32_MAX;

  static bool uses(const SheetView& s, uint32_t idx, uint32_t template_id, uint64_t serial) {
    const RawCell* cell = s.raw.find(idx);
    return cell && cell->content == Content::Formula && cell->ref == template_id && !s.pins.contains(idx) &&
           s.templates.serial(template_id) == serial;
  }
  static uint32_t at(const Bound& b, uint32_t origin, uint32_t extent) {
    return b.kind == Bound::Fixed ? b.value : b.kind == Bound::Relative ? b.value + origin : extent;
  }
  // Whether the piece seen from `o` reads a cell of `area`.
  static bool reads(const Piece& p, OneBasedCoord o, const CellRect& area, uint32_t max_row, uint32_t max_col);
  // Narrows [lo, hi] to the origins from which an interval between the two
  // bounds can share a coordinate with [a1, a2]; false when none can.
  static bool origin_span(const Bound& b1, const Bound& b2, uint32_t a1, uint32_t a2, uint32_t& lo, uint32_t& hi);
  // The origins inside `box` from which the piece can read a cell of `area`.
  static std::optional<CellRect> origins_reading(const Piece& p, const CellRect& area, const CellRect& box);
  // Every cell the piece can read from origins inside `box`.
  static CellRect reach(const Piece& p, const CellRect& box);
  // Whether the piece can read anything at all (no range of constant size
  // beyond MAX_CELLS).
  static bool can_read(const Piece& p);
  static void collect_pieces(const Expr& e, std::vector<FiledPiece>& out);

  // Makes the template's record current (its pieces and facts), and files
  // its pieces over its box.
  Filed& prepare(uint32_t template_id, const SheetView& s);
  void file_box(uint32_t template_id);
  void file_odd(uint32_t idx, OneBasedCoord origin, uint32_t template_id);
  void unfile_odd(Odd& odd) noexcept;
  uint32_t new_target(uint32_t owner, uint32_t piece, bool odd);

  std::vector<Filed> templates_;  // by template id
  std::vector<uint32_t> odd_cells_;  // noted between start() and finish()
  FlatMap<uint32_t, Odd> odd_;    // formula cells that coordinates do not find, by index
  std::vector<Target> targets_;
  RectIndex index_;
};

}  // namespace quilm
