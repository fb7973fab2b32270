#include "tools/base/ChangedRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

namespace {

// Dirty spans as the canvas keeps them, with the rows and columns put in.
struct SSpans {
  explicit SSpans(int rows) : first(rows, INT_MAX), last(rows, -1) {}
  std::vector<int> first, last;
  SChangedExtent extent;
};

struct SNote {
  int y, first, last;
};

// Row by row: each note widened by a column on each side straight into
// its row's span, then every span of the changed rows widened by its
// neighbours' as they were, and the rows beyond both ends by theirs.
SSpans RowByRow(const std::vector<SNote>& notes, int width, int spanRows, SSpans spans) {
  SChangedExtent& e = spans.extent;
  for (const SNote& n : notes) {
    if (n.first > n.last) continue;
    const int first = n.first - (n.first > 0 ? 1 : 0);
    const int last = n.last + (n.last < width - 1 ? 1 : 0);
    if (n.y < spanRows) {
      spans.first[n.y] = std::min(spans.first[n.y], first);
      spans.last[n.y] = std::max(spans.last[n.y], last);
    }
    e.rowMin = std::min(e.rowMin, n.y);
    e.rowMax = std::max(e.rowMax, n.y);
    e.least = std::min(e.least, first);
    e.most = std::max(e.most, last);
  }
  if (e.rowMin > e.rowMax || spanRows == 0) return spans;
  const int top = std::min(e.rowMin, spanRows - 1), bottom = std::min(e.rowMax, spanRows - 1);
  const std::vector<int> first = spans.first, last = spans.last;
  for (int y = top; y <= bottom; ++y) {
    const int above = std::max(y - 1, top), below = std::min(y + 1, bottom);
    spans.first[y] = std::min({first[above], first[y], first[below]});
    spans.last[y] = std::max({last[above], last[y], last[below]});
  }
  if (top > 0) {
    spans.first[top - 1] = std::min(spans.first[top - 1], spans.first[top]);
    spans.last[top - 1] = std::max(spans.last[top - 1], spans.last[top]);
  }
  if (bottom < spanRows - 1) {
    spans.first[bottom + 1] = std::min(spans.first[bottom + 1], spans.first[bottom]);
    spans.last[bottom + 1] = std::max(spans.last[bottom + 1], spans.last[bottom]);
  }
  return spans;
}

// The rows noted in any order, in parts, some four at a time, give the
// spans, rows and columns of rows put in one by one: passes of one row to
// more than are kept at hand, starting anywhere, canvases shorter than
// the pass, changes in the map's first and last columns, rows noted with
// nothing changed, spans holding earlier strokes' columns.
TEST(ChangedRowsTest, RowsNotedTogetherGiveTheSpansOfRowsPutInOneByOne) {
  constexpr int kWidth = 300, kRows = 700;
  std::mt19937 random(7);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  struct SCase {
    int first, end, spanRows, notes;
  };
  std::vector<SCase> cases = {
      {0, 1, kRows, 1},      {10, 11, kRows, 3},     {0, 4, kRows, 4},     {5, 38, kRows, 40},
      {690, 700, kRows, 9},  {100, 131, 120, 30},    {100, 131, 101, 30},  {100, 131, 100, 30},
      {200, 580, kRows, 500}, {3, 260, 258, 300},    {0, 700, 650, 900},   {40, 72, kRows, 0}};
  for (int i = 0; i < 300; ++i) {
    const int first = below(kRows - 1), end = first + 1 + below(std::min(300, kRows - first));
    cases.push_back({first, end, 1 + below(kRows), below(3 * (end - first) + 1)});
  }
  for (const SCase& c : cases) {
    SSpans before(kRows);
    for (int y = 0; y < kRows; ++y) {
      if (below(4) == 0) {
        before.first[y] = below(kWidth);
        before.last[y] = before.first[y] + below(kWidth - before.first[y]);
      }
    }
    CChangedRows changed(c.first, c.end);
    std::vector<SNote> notes;
    auto note = [&](int y) {
      const int a = below(kWidth), b = below(kWidth);
      SNote n{y, std::min(a, b), std::max(a, b)};
      if (below(8) == 0) n = {y, 0, kWidth - 1};
      if (below(8) == 0) n = {y, INT_MAX, INT_MIN};
      notes.push_back(n);
      return n;
    };
    for (int k = 0; k < c.notes; ++k) {
      if (c.end - c.first >= 4 && below(3) == 0) {
        const int y = c.first + below(c.end - c.first - 3);
        alignas(16) int first[4], last[4];
        for (int lane = 0; lane < 4; ++lane) {
          const SNote n = note(y + lane);
          first[lane] = n.first;
          last[lane] = n.last;
        }
        changed.NoteFour(y, _mm_load_si128(reinterpret_cast<const __m128i*>(first)),
                         _mm_load_si128(reinterpret_cast<const __m128i*>(last)));
      } else {
        const SNote n = note(c.first + below(c.end - c.first));
        changed.Note(n.y, n.first, n.last);
      }
    }
    const SSpans want = RowByRow(notes, kWidth, c.spanRows, before);
    SSpans got = before;
    got.extent = changed.IntoSpans(kWidth, got.first.data(), got.last.data(), c.spanRows);
    EXPECT_EQ(got.first, want.first) << c.first << ".." << c.end << " spans " << c.spanRows;
    EXPECT_EQ(got.last, want.last) << c.first << ".." << c.end << " spans " << c.spanRows;
    const bool any = want.extent.rowMin <= want.extent.rowMax;
    ASSERT_EQ(got.extent.rowMin <= got.extent.rowMax, any) << c.first << ".." << c.end;
    if (!any) continue;
    EXPECT_EQ(got.extent.rowMin, want.extent.rowMin) << c.first << ".." << c.end;
    EXPECT_EQ(got.extent.rowMax, want.extent.rowMax) << c.first << ".." << c.end;
    EXPECT_EQ(got.extent.least, want.extent.least) << c.first << ".." << c.end;
    EXPECT_EQ(got.extent.most, want.extent.most) << c.first << ".." << c.end;
  }
}

}  // namespace
