#pragma once

// The readers of script text call one another for every group, subscript,
// method argument and operand, and a user function's statements run inside
// the expression that called it: hostile text could nest them until the
// stack overflows. Each nesting reader holds one level for as long as it
// runs; the count is the calling thread's, where the script runs.
class ScriptNestingLevel {
 public:
  // Levels inside the outermost one that are still read.
  static constexpr int kMaxNestedLevels = 256;

  ScriptNestingLevel() { ++s_depth; }
  ~ScriptNestingLevel() { --s_depth; }
  ScriptNestingLevel(const ScriptNestingLevel&) = delete;
  ScriptNestingLevel& operator=(const ScriptNestingLevel&) = delete;

  // True when this level lies deeper than the limit: its reader refuses
  // with 6.
  bool TooDeep() const { return s_depth - 1 > kMaxNestedLevels; }

 private:
  static thread_local int s_depth;
};
