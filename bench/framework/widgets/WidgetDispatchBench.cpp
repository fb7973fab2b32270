#include <benchmark/benchmark.h>

#include <chrono>

#include "framework/widgets/Widget.h"

namespace {

constexpr int kWidgets = 2000;
constexpr int kPanes = 20;
constexpr int kRows = 10;
// Each iteration times a batch of events and a few walks, so that the
// clock's own cost vanishes; the reported time is that of the events.
constexpr int kEvents = 1000;
constexpr int kWalks = 10;

int TakeNothing(intptr_t, CWidget*, CWidget**, tCPoint) { return 0; }

CWidget* AddPlain(CWidget* parent, int x, int y, int width, int height) {
  CWidget* widget = new CWidget();
  widget->SetPosition(static_cast<float>(x), static_cast<float>(y), 0);
  widget->SetSize(static_cast<float>(width), static_cast<float>(height), 0);
  widget->SetVisible(1, 0);
  widget->EnableEvents(kEventMouseMove | kEventLeftButton, 0);
  parent->AddChild(widget, 0);
  return widget;
}

// A window of 1920 x 1080: 20 panes in a 5 x 4 grid, 10 rows of buttons
// in each, 2,000 widgets in all. Panes and rows are plain containers; the
// buttons take moves and presses.
class ButtonTree {
 public:
  ButtonTree() {
    m_root.SetSize(1920, 1080, 0);
    m_root.SetVisible(1, 0);
    m_root.EnableEvents(kEventMouseMove | kEventLeftButton, 0);
    CWidget* rows[kPanes * kRows];
    for (int p = 0; p < kPanes; ++p) {
      CWidget* pane = AddPlain(&m_root, (p % 5) * 384, (p / 5) * 270, 384, 270);
      for (int r = 0; r < kRows; ++r) rows[p * kRows + r] = AddPlain(pane, 0, r * 27, 384, 27);
    }
    const int buttons = kWidgets - 1 - kPanes - kPanes * kRows;
    for (int b = 0; b < buttons; ++b) {
      CWidget* row = rows[b % (kPanes * kRows)];
      const int column = b / (kPanes * kRows);
      CWidget* button = AddPlain(row, column * 40, 2, 38, 23);
      button->SetHitTestable(1);
      button->SetMouseMoveHandler(TakeNothing, 0);
      button->SetLeftDownHandler(TakeNothing, 0);
    }
  }

  CWidget& Root() { return m_root; }

 private:
  CWidget m_root;
};

// The anchor: every widget visited once, as a depth-first walk does.
int CountVisible(const CWidget* widget) {
  int count = widget->IsVisible();
  for (int i = 0; i < widget->GetChildCount(); ++i) count += CountVisible(widget->GetChildAt(i));
  return count;
}

// Times the dispatch (reported, per batch of kEvents) and the walk of the
// same tree in the same run; the counters give each per event or walk and
// their ratio, dispatch_per_walk.
template <class Dispatch>
void DispatchAgainstWalk(benchmark::State& state, Dispatch dispatch) {
  using Clock = std::chrono::steady_clock;
  ButtonTree tree;
  if (tree.Root().CountWidgets() != kWidgets) state.SkipWithError("tree size");
  // Over a button in the back-most pane (the last one a dispatch tries),
  // row 7, column 4.
  const tCPoint point(4 * 40 + 10, 7 * 27 + 10);
  std::chrono::duration<double> dispatched{}, walked{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kEvents; ++i) benchmark::DoNotOptimize(dispatch(tree.Root(), point));
    const Clock::time_point middle = Clock::now();
    for (int i = 0; i < kWalks; ++i) benchmark::DoNotOptimize(CountVisible(&tree.Root()));
    const Clock::time_point end = Clock::now();
    const std::chrono::duration<double> batch = middle - start;
    dispatched += batch;
    walked += end - middle;
    state.SetIterationTime(batch.count());
  }
  const double events = static_cast<double>(state.iterations()) * kEvents;
  const double walks = static_cast<double>(state.iterations()) * kWalks;
  state.SetItemsProcessed(state.iterations() * kEvents);
  state.counters["event_ns"] = dispatched.count() * 1e9 / events;
  state.counters["walk_ns"] = walked.count() * 1e9 / walks;
  state.counters["dispatch_per_walk"] = (dispatched.count() / events) / (walked.count() / walks);
}

void BM_MouseMove(benchmark::State& state) {
  DispatchAgainstWalk(state, [](CWidget& root, tCPoint point) {
    CWidget* handled = nullptr;
    return root.DispatchMouseMove(&handled, point);
  });
}
BENCHMARK(BM_MouseMove)->UseManualTime();

void BM_LeftPress(benchmark::State& state) {
  DispatchAgainstWalk(state, [](CWidget& root, tCPoint point) {
    CWidget* handled = nullptr;
    return root.DispatchLeftDown(&handled, point) + (handled != nullptr);
  });
}
BENCHMARK(BM_LeftPress)->UseManualTime();

}  // namespace
