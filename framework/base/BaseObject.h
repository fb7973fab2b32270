#pragma once

// The root of every class with virtual operations: objects are always
// destroyed through this virtual destructor.
class tCBaseObject {
 public:
  virtual ~tCBaseObject() = default;
};
