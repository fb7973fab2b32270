#pragma once
#include <utility>

// The readers of script text call one another for every group, subscript,
// method argument and operand, and a user function's statements run inside
// the expression that called it: hostile text could nest them until the
// stack overflows. Each nesting reader holds one level for as long as it
// runs; the count is the calling thread's, where the script runs.
class ScriptNestingLevel {
 public:
  // Levels inside the outermost one that are still read.
  static constexpr int kMaxNestedLevels = 256;

  // The outermost level begins with no refusal noted.
  ScriptNestingLevel() {
    if (s_depth++ == 0) s_limitReached = false;
  }
  ~ScriptNestingLevel() { --s_depth; }
  ScriptNestingLevel(const ScriptNestingLevel&) = delete;
  ScriptNestingLevel& operator=(const ScriptNestingLevel&) = delete;

  // True when this level lies deeper than the limit: its reader refuses
  // with 6.
  bool TooDeep() const {
    if (s_depth - 1 <= kMaxNestedLevels) return false;
    s_limitReached = true;
    return true;
  }
  // A reader refused for the limit since the outermost level began: the
  // failure it passed up is the limit's, which the user is told. Taking
  // it clears it.
  static bool TakeLimitReached() { return std::exchange(s_limitReached, false); }

 private:
  static thread_local int s_depth;
  static thread_local bool s_limitReached;
};
