// Multi-resolution grid of rectangles: every query finds exactly the filed
// rectangles that share a cell with it, each once, against a plain scan, for
// cells, columns, rows, large blocks and rectangles at the far edges of the
// 32-bit plane, through insertions and erasures.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "core/sheet/rect_index.h"

using namespace quilm;

namespace {

bool share(const CellRect& a, const CellRect& b) {
  return !(a.top > b.bottom || a.bottom < b.top || a.left > b.right || a.right < b.left);
}

CellRect random_rect(std::mt19937_64& rng) {
  auto at = [&](uint64_t limit) { return static_cast<uint32_t>(rng() % limit); };
  auto span = [&](uint32_t start, uint64_t length) {
    return static_cast<uint32_t>(std::min<uint64_t>(UINT32_MAX, uint64_t{start} + length));
  };
  uint32_t top, left;
  switch (rng() % 6) {
    case 0:  // a cell near the origin
      top = 1 + at(300), left = 1 + at(40);
      return CellRect{top, left, top, left};
    case 1:  // part of a column
      top = 1 + at(300), left = 1 + at(40);
      return CellRect{top, left, span(top, at(5000)), left};
    case 2:  // part of a row
      top = 1 + at(300), left = 1 + at(40);
      return CellRect{top, left, top, span(left, at(3000))};
    case 3:  // a block
      top = 1 + at(300), left = 1 + at(40);
      return CellRect{top, left, span(top, at(70)), span(left, at(20))};
    case 4:  // whole columns or rows
      left = 1 + at(40);
      return rng() % 2 ? CellRect{1, left, UINT32_MAX, span(left, at(3))} : CellRect{left, 1, left, UINT32_MAX};
    default:  // at the far edges
      top = UINT32_MAX - at(100), left = UINT32_MAX - at(100);
      return CellRect{top, left, span(top, at(200)), span(left, at(200))};
  }
}

}  // namespace

TEST(RectIndex, FindsExactlyTheRectanglesSharingACellEachOnce) {
  std::mt19937_64 rng(20);
  RectIndex index;
  std::vector<std::pair<CellRect, uint32_t>> filed;  // (rect, entry id); payload = position in `all`
  std::vector<CellRect> all;
  std::vector<bool> live;
  for (int step = 0; step < 3000; ++step) {
    if (filed.empty() || rng() % 3 != 0) {
      CellRect r = random_rect(rng);
      uint32_t payload = static_cast<uint32_t>(all.size());
      all.push_back(r);
      live.push_back(true);
      filed.emplace_back(r, index.insert(r, payload));
    } else {
      size_t k = rng() % filed.size();
      uint32_t id = filed[k].second;
      live[index.payload(id)] = false;
      index.erase(id);
      filed.erase(filed.begin() + static_cast<std::ptrdiff_t>(k));
    }
    if (step % 10 != 0) continue;
    CellRect q = random_rect(rng);
    std::multiset<uint32_t> found;
    index.for_each_intersecting(q, [&](uint32_t payload) { found.insert(payload); });
    std::multiset<uint32_t> want;
    for (uint32_t p = 0; p < all.size(); ++p)
      if (live[p] && share(all[p], q)) want.insert(p);
    ASSERT_EQ(found, want) << "step " << step << " query " << q.top << "," << q.left << ":" << q.bottom << ","
                           << q.right;
  }
  for (const auto& [rect, id] : filed) index.erase(id);
  EXPECT_TRUE(index.empty());
  bool any = false;
  index.for_each_intersecting(CellRect{1, 1, UINT32_MAX, UINT32_MAX}, [&](uint32_t) { any = true; });
  EXPECT_FALSE(any);
}
