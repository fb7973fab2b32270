#pragma once

// Three components read from one field of a script line, in their order.
template <class T>
struct ScriptPoint3 {
  T x = 0;
  T y = 0;
  T z = 0;
};
