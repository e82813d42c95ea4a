// The index of the formulas' references; see range_index.h.
#include "core/sheet/range_index.h"

#include <algorithm>

#include "core/eval/builtins/builtin_table.h"

namespace quilm {

namespace {

// Functions that read the clock: evaluated at every recalculation whoever
// implements them.
bool reads_clock(std::string_view upper_name) {
  return upper_name == "NOW" || upper_name == "TODAY" || upper_name == "UTCNOW";
}

// True when some call anywhere in the tree names a registered custom function that is not a
// builtin and is either not pure or named like a clock reader. Builtin calls are never counted
// here, but their arguments are still searched.
bool calls_impure(const Expr& e, const Registry& registry) {
  if (e.kind == ExprKind::Call && !find_builtin(e.text)) {
    const CustomFunction* f = registry.current().function_by_name(e.text);
    if (f && (!f->pure() || reads_clock(e.text))) return true;
  }
  for (const Expr& child : e.kids())
    if (calls_impure(child, registry)) return true;
  return false;
}

// Inclusive rectangles share a cell unless one lies wholly above, below, left or right of the
// other. For example, rows 3..5 and rows 5..9 meet at row 5.
bool overlaps(const CellRect& a, const CellRect& b) {
  return !(a.top > b.bottom || a.bottom < b.top || a.left > b.right || a.right < b.left);
}

}  // namespace

// Targets are cleared too, so target numbers start again from 0 after a clear.
void RangeIndex::clear() noexcept {
  templates_.clear();
  odd_cells_.clear();
  odd_.clear();
  targets_.clear();
  index_.clear();
}

// Each bound is resolved from the origin: fixed as written, relative as offset plus origin
// (wrapping in uint32), extent as max_row or max_col. When bounded_rect gives no rectangle, the
// piece reads nothing from that origin.
bool RangeIndex::reads(const Piece& p, OneBasedCoord o, const CellRect& area, uint32_t max_row, uint32_t max_col) {
  std::optional<CellRect> rect = bounded_rect(at(p.top, o.row, max_row), at(p.left, o.col, max_col),
                                              at(p.bottom, o.row, max_row), at(p.right, o.col, max_col));
  return rect && overlaps(*rect, area);
}

namespace {

struct Span {
  int64_t lo, hi;
};

}  // namespace

bool RangeIndex::origin_span(const Bound& b1, const Bound& b2, uint32_t a1, uint32_t a2, uint32_t& lo,
                             uint32_t& hi) {
  // The caller's current origin range, read before lo and hi are overwritten.
  const int64_t first = lo, last = hi;
  // A relative bound is linear in the origin unless its offset wraps past 0
  // or 2^32 - 1 somewhere in [lo, hi].
  auto linear = [&](const Bound& b, int64_t& s) {
    if (b.kind != Bound::Relative) return false;
    // The offset is read as signed: a value of 0xFFFFFFFE gives s = -2. With origins 1..10 the
    // bound would pass below 0, so it is not linear and the span stays whole.
    s = static_cast<int32_t>(b.value);
    return first + s >= 0 && last + s <= int64_t{UINT32_MAX};
  };
  auto fixed = [&](const Bound& b, int64_t& v) {
    if (b.kind == Bound::Relative) return false;
    v = b.kind == Bound::Extent ? int64_t{UINT32_MAX} : int64_t{b.value};  // the extent is at most the last row
    return true;
  };
  Span out{first, last};  // a wrapping bound keeps every origin
  int64_t x, y;
  // Two fixed bounds give the same interval from every origin: either it meets [a1, a2] and every
  // origin keeps, or none does. For example, rows 2..4 against an area of rows 10..12 returns
  // false.
  if (fixed(b1, x) && fixed(b2, y)) {
    if (std::max(x, y) < a1 || std::min(x, y) > a2) return false;
  } else if (linear(b1, x) && linear(b2, y)) {
    // The interval [o + min, o + max] meets [a1, a2] when o + max >= a1 and o + min <= a2. Offsets
    // -1 and +1 against area 10..12 give origins 9..13.
    out = Span{int64_t{a1} - std::max(x, y), int64_t{a2} - std::min(x, y)};
  } else {
    int64_t v, s;
    // Example: v = 5 fixed and s = +2 with area 10..12. Because v < a1, o + 2 must reach 10, so lo
    // becomes 8. When v lies inside the area, every origin reads it.
    if ((fixed(b1, v) && linear(b2, s)) || (fixed(b2, v) && linear(b1, s))) {
      // Between v and o + s: past v on one side, o + s must reach the area.
      if (v < a1) out.lo = int64_t{a1} - s;
      else if (v > a2) out.hi = int64_t{a2} - s;
    }
  }
  // The result never widens the caller's range, and an empty intersection means no origin reads
  // the area.
  out.lo = std::max(out.lo, first);
  out.hi = std::min(out.hi, last);
  if (out.lo > out.hi) return false;
  lo = static_cast<uint32_t>(out.lo);
  hi = static_cast<uint32_t>(out.hi);
  return true;
}

std::optional<CellRect> RangeIndex::origins_reading(const Piece& p, const CellRect& area, const CellRect& box) {
  CellRect origins = box;
  if (!origin_span(p.top, p.bottom, area.top, area.bottom, origins.top, origins.bottom)) return std::nullopt;
  if (!origin_span(p.left, p.right, area.left, area.right, origins.left, origins.right)) return std::nullopt;
  return origins;
}

// The union over both bounds of the coordinates each takes across the box. Top offset -1 and
// bottom offset +1 over box rows 5..7 give rows 4..8. An extent or a wrapping offset covers the
// whole axis.
CellRect RangeIndex::reach(const Piece& p, const CellRect& box) {
  // The coordinates one bound takes over origins in [lo, hi].
  auto range = [](const Bound& b, uint32_t lo, uint32_t hi) -> Span {
    if (b.kind == Bound::Fixed) return Span{b.value, b.value};
    if (b.kind == Bound::Extent) return Span{1, UINT32_MAX};
    int64_t s = static_cast<int32_t>(b.value);
    if (int64_t{lo} + s < 0 || int64_t{hi} + s > int64_t{UINT32_MAX}) return Span{0, UINT32_MAX};
    return Span{lo + s, hi + s};
  };
  Span t = range(p.top, box.top, box.bottom), b = range(p.bottom, box.top, box.bottom);
  Span l = range(p.left, box.left, box.right), r = range(p.right, box.left, box.right);
  return CellRect{static_cast<uint32_t>(std::min(t.lo, b.lo)), static_cast<uint32_t>(std::min(l.lo, r.lo)),
                  static_cast<uint32_t>(std::max(t.hi, b.hi)), static_cast<uint32_t>(std::max(l.hi, r.hi))};
}

// Relative bounds are compared by their offsets, so the size holds from any origin. Pieces whose
// size varies by origin are kept and checked per cell later.
bool RangeIndex::can_read(const Piece& p) {
  // The piece's size along one dimension when it is the same from every
  // origin (0 when it is not).
  auto constant = [](const Bound& a, const Bound& b) -> uint64_t {
    if (a.kind == Bound::Extent || b.kind == Bound::Extent || a.kind != b.kind) return 0;
    int64_t d = a.kind == Bound::Fixed ? int64_t{a.value} - int64_t{b.value}
                                       : int64_t{static_cast<int32_t>(a.value)} - static_cast<int32_t>(b.value);
    uint64_t size = static_cast<uint64_t>(d < 0 ? -d : d) + 1;
    return size < (uint64_t{1} << 31) ? size : 0;  // wider offsets may wrap into a smaller range
  };
  uint64_t rows = constant(p.top, p.bottom), cols = constant(p.left, p.right);
  return rows == 0 || cols == 0 || rows * cols <= MAX_CELLS;
}

// Pieces are kept in order of first appearance. Their positions are the piece numbers that targets
// and Odd entries refer to.
void RangeIndex::collect_pieces(const Expr& e, std::vector<FiledPiece>& out) {
  auto bound = [](bool fixed, uint32_t v) { return Bound{fixed ? Bound::Fixed : Bound::Relative, v}; };
  Piece p;
  switch (e.kind) {
    case ExprKind::CellRef:
    case ExprKind::SpillRef:
      // A single cell is a piece whose two bounds match in each dimension. Each fixed flag chooses
      // Fixed or Relative for its own bound.
      p.top = p.bottom = bound(e.fixed & kFixedRow, e.row);
      p.left = p.right = bound(e.fixed & kFixedCol, e.col);
      break;
    case ExprKind::Range:
      p.top = bound(e.fixed & kFixedRow, e.row);
      p.bottom = bound(e.fixed & kFixedRow2, e.row2);
      p.left = bound(e.fixed & kFixedCol, e.col);
      p.right = bound(e.fixed & kFixedCol2, e.col2);
      break;
    case ExprKind::ColumnRange:
      // Whole columns span rows 1 to the extent, which makes the template count as whole.
      p.top = Bound{Bound::Fixed, 1};
      p.bottom = Bound{Bound::Extent, 0};
      p.left = Bound{Bound::Fixed, e.col};
      p.right = Bound{Bound::Fixed, e.col2};
      break;
    case ExprKind::RowRange:
      p.top = Bound{Bound::Fixed, e.row};
      p.bottom = Bound{Bound::Fixed, e.row2};
      p.left = Bound{Bound::Fixed, 1};
      p.right = Bound{Bound::Extent, 0};
      break;
    default:
      // Other nodes have no piece of their own, only their subtrees.
      for (const Expr& child : e.kids()) collect_pieces(child, out);
      return;
  }
  // A reference written twice gets one target and one index entry.
  for (const FiledPiece& known : out)
    if (known.piece == p) return;
  out.push_back(FiledPiece{p});
}

uint32_t RangeIndex::new_target(uint32_t owner, uint32_t piece, bool odd) {
  targets_.push_back(Target{owner, piece, odd});
  return static_cast<uint32_t>(targets_.size() - 1);
}

RangeIndex::Filed& RangeIndex::prepare(uint32_t template_id, const SheetView& s) {
  if (template_id >= templates_.size()) templates_.resize(template_id + 1);
  Filed& f = templates_[template_id];
  const uint64_t serial = s.templates.serial(template_id);
  // The serial is unchanged, so the record is already current for this template.
  if (f.serial == serial) return f;
  if (f.serial != 0) {
    // The id holds another template now: what was filed for it goes.
    for (FiledPiece& piece : f.pieces)
      if (piece.entry != kNone) index_.erase(piece.entry);
    f = Filed();
  }
  std::vector<FiledPiece> pieces;
  Facts facts;
  const Value* failure = nullptr;
  // When the tree fails to build, the template gets no pieces and default facts: it reads nothing
  // and is neither whole nor impure.
  if (const Expr* tree = s.templates.tree(template_id, s.names, s.names_version, failure)) {
    collect_pieces(*tree, pieces);
    facts.impure = calls_impure(*tree, s.registry);
    for (const FiledPiece& piece : pieces)
      facts.whole = facts.whole || piece.piece.bottom.kind == Bound::Extent || piece.piece.right.kind == Bound::Extent;
  }
  // With room reserved, the push_backs inside new_target do not reallocate.
  targets_.reserve(targets_.size() + pieces.size());
  for (uint32_t i = 0; i < pieces.size(); ++i) pieces[i].target = new_target(template_id, i, false);
  f.pieces = std::move(pieces);
  f.facts = facts;
  // The serial is set last, so the record counts as current only once its pieces and facts are in
  // place.
  f.serial = serial;
  return f;
}

void RangeIndex::file_box(uint32_t template_id) {
  Filed& f = templates_[template_id];
  for (FiledPiece& piece : f.pieces) {
    if (!can_read(piece.piece)) continue;
    // Origins anywhere in the box reach this area. If that area has not changed, the existing
    // index entry stays.
    CellRect reach_now = reach(piece.piece, f.box);
    if (piece.entry != kNone) {
      const CellRect& was = piece.reach;
      if (was.top == reach_now.top && was.left == reach_now.left && was.bottom == reach_now.bottom &&
          was.right == reach_now.right)
        continue;
      index_.erase(piece.entry);
      piece.entry = kNone;
    }
    piece.entry = index_.insert(reach_now, piece.target);
    piece.reach = reach_now;
  }
}

void RangeIndex::unfile_odd(Odd& odd) noexcept {
  for (uint32_t entry : odd.entries) index_.erase(entry);
  odd.entries.clear();
}

// The box is the origin cell alone, so each entry covers exactly what that piece reads from this
// cell. Each refile drops the earlier entries and takes fresh targets.
void RangeIndex::file_odd(uint32_t idx, OneBasedCoord origin, uint32_t template_id) {
  const Filed& f = templates_[template_id];
  Odd& odd = odd_.try_emplace(idx).first->second;
  unfile_odd(odd);
  odd.template_id = template_id;
  odd.serial = f.serial;
  odd.entries.reserve(f.pieces.size());
  targets_.reserve(targets_.size() + f.pieces.size());
  const CellRect box{origin.row, origin.col, origin.row, origin.col};
  for (uint32_t i = 0; i < f.pieces.size(); ++i) {
    if (!can_read(f.pieces[i].piece)) continue;
    odd.entries.push_back(index_.insert(reach(f.pieces[i].piece, box), new_target(idx, i, true)));
  }
}

void RangeIndex::add(uint32_t idx, const SheetView& s) {
  const RawCell* cell = s.raw.find(idx);
  if (!cell || cell->content != Content::Formula) return;
  // prepare must run first so that the template's pieces exist before any filing.
  const uint32_t t = cell->ref;
  prepare(t, s);
  if (!s.ids.canonical(idx)) {
    file_odd(idx, s.ids.coord(idx), t);
    return;
  }
  Filed& f = templates_[t];
  OneBasedCoord c = s.ids.coord(idx);
  // Every piece is already filed over origins anywhere in the box. For a box of rows 1..100 in
  // column 3, a new cell at row 50, column 3 needs nothing.
  if (f.has_box && c.row >= f.box.top && c.row <= f.box.bottom && c.col >= f.box.left && c.col <= f.box.right) return;
  if (!f.has_box) {
    f.box = CellRect{c.row, c.col, c.row, c.col};
    f.has_box = true;
  } else {
    // The box only grows. A box of rows 1..100 and a new cell at row 120 give rows 1..120, and the
    // pieces are refiled over the larger reach.
    f.box.top = std::min(f.box.top, c.row);
    f.box.bottom = std::max(f.box.bottom, c.row);
    f.box.left = std::min(f.box.left, c.col);
    f.box.right = std::max(f.box.right, c.col);
  }
  file_box(t);
}

void RangeIndex::rebuild(const SheetView& s) {
  start();
  s.raw.for_each([&](uint32_t idx, const RawCell& cell) {
    if (cell.content == Content::Formula) note(idx, cell, s);
  });
  finish(s);
}

// Boxes were gathered by note(), and each template is prepared and filed once here. Odd cells are
// filed afterwards, each with its own entries.
void RangeIndex::finish(const SheetView& s) {
  for (uint32_t t = 0; t < templates_.size(); ++t) {
    if (!templates_[t].has_box) continue;
    prepare(t, s);
    file_box(t);
  }
  for (uint32_t idx : odd_cells_) {
    // The index holds cells noted by note(), which were formula cells of the sheet.
    uint32_t t = s.raw.find(idx)->ref;
    prepare(t, s);
    file_odd(idx, s.ids.coord(idx), t);
  }
  // The swap releases the list's memory, not only its contents.
  std::vector<uint32_t>().swap(odd_cells_);
}

}  // namespace quilm
