#pragma once
#include <algorithm>

#include "framework/base/Array.h"
#include "framework/base/Result.h"

// What the style runs and the paragraph runs of a rich text share: lists
// ordered by strictly increasing `start`, each run formatting the characters
// up to the next run. Run must have `start` and SameAttributes, and its
// default value must hold the default attributes.
namespace rich_runs {

// The last run starting at or before the position, -1 when there is none.
template <class Run>
int Find(const tCArray<Run>& list, int position) {
  const Run* begin = list.GetData();
  const Run* end = begin + list.GetCount();
  const Run* after = std::upper_bound(begin, end, position,
                                      [](int value, const Run& run) { return value < run.start; });
  return static_cast<int>(after - begin) - 1;
}

// Inserts only where the order of starts stays strict.
template <class Run>
tCResult InsertAt(tCArray<Run>& list, const Run& run, int index) {
  const int count = list.GetCount();
  if (index < 0 || index > count) return kResultBadParameter;
  if (index > 0 && list[index - 1].start >= run.start) return kResultBadParameter;
  if (index < count && list[index].start <= run.start) return kResultBadParameter;
  return list.InsertAt(index, run);
}

// With replace, a last run of the same start takes the new one's place and
// a run equal to the last one is not added.
template <class Run>
tCResult Append(tCArray<Run>& list, const Run& run, int replace) {
  const int count = list.GetCount();
  if (count > 0) {
    Run& lastRun = list[count - 1];
    if (run.start < lastRun.start) return kResultBadParameter;
    if (replace && lastRun.start == run.start) {
      lastRun = run;
      return kResultSuccess;
    }
    if (replace && lastRun.SameAttributes(run)) return kResultSuccess;
  }
  return list.Add(run);
}

// Changes the runs over first..last (0 <= first <= last) of a text of the
// given length: runs are split at first and after last so that only the
// range changes, and none is added at or past the end of the text.
template <class Run, class Change>
tCResult ChangeRange(tCArray<Run>& list, int first, int last, int length, Change change) {
  int i = Find(list, first);
  if (i < 0 || list[i].start != first) {
    Run split = i < 0 ? Run{} : list[i];
    split.start = first;
    if (const tCResult result = InsertAt(list, split, i + 1)) return result;
    ++i;
  }
  Run after = list[Find(list, last + 1)];
  int j = i;
  for (; j < list.GetCount() && list[j].start <= last; ++j) change(list[j]);
  if (last < length - 1 && (j == list.GetCount() || list[j].start != last + 1)) {
    after.start = last + 1;
    return list.InsertAt(j, after);
  }
  return kResultSuccess;
}

// Moves the runs from the position on behind a block of `inserted`
// characters about to be put in at the position. When the block brings runs
// of its own, the text after it resumes the formatting it had (the default
// where no run covered it). `at` receives the index where the block's runs
// belong.
template <class Run>
tCResult MakeRoomForBlock(tCArray<Run>& list, int position, int inserted, int length,
                          bool blockHasRuns, int& at) {
  const int count = list.GetCount();
  at = count;
  bool startsAtPosition = false;
  for (int i = count - 1; i >= 0 && list[i].start >= position; --i) {
    startsAtPosition = list[i].start == position;
    list[i].start += inserted;
    at = i;
  }
  if (!blockHasRuns || startsAtPosition || position >= length) return kResultSuccess;
  Run resumed = at > 0 ? list[at - 1] : Run{};
  resumed.start = position + inserted;
  return list.InsertAt(at, resumed);
}

// Removes first..last (0 <= first <= last < length) from the formatting:
// later runs move back, and of the runs starting inside the range only the
// last one survives, moved to first, when it still formats a character
// after the range.
template <class Run>
void RemoveSpan(tCArray<Run>& list, int first, int last, int length) {
  const int removed = last - first + 1;
  int nextStart = length;
  bool metInside = false;
  for (int i = list.GetCount() - 1; i >= 0; --i) {
    Run& run = list[i];
    const int start = run.start;
    const int end = nextStart - 1;
    nextStart = start;
    if (start > last) {
      run.start -= removed;
    } else if (start < first) {
      break;
    } else if (!metInside && end > last) {
      metInside = true;
      run.start = first;
    } else {
      metInside = true;
      list.RemoveAt(i, 1);
    }
  }
}

// Merges each run with the equal runs after it, and drops a run whose
// successor starts at the same place. After such a drop the successor is
// compared with the run before it as well, so that no two neighbours are
// left equal.
template <class Run>
void Normalize(tCArray<Run>& list) {
  int i = 0;
  while (i < list.GetCount()) {
    while (i + 1 < list.GetCount() && list[i + 1].SameAttributes(list[i])) list.RemoveAt(i + 1, 1);
    if (i + 1 < list.GetCount() && list[i + 1].start == list[i].start) {
      list.RemoveAt(i, 1);
      if (i > 0) --i;
      continue;
    }
    ++i;
  }
}

}  // namespace rich_runs
