#pragma once
#include <cstdint>

#include "framework/base/WideString.h"

// What the interface's swatch commands ask of the colour swatches: the
// content library's swatch manager answers, so that the commands need
// nothing of the library. Lists: 0 global, 1 local (2 both for counts, 3
// both for sorting).
class CTN3SwatchCommands {
 public:
  virtual int AddSwatch(int list, uint32_t colour, tCString name, int notify, int* id) = 0;
  // List -1 deletes the one swatch of the id, 0 or 1 the whole list.
  virtual int DeleteSwatch(int id, int list, int notify) = 0;
  virtual int GetSwatchCount(int list) const = 0;
  virtual int SortSwatches(int key, int ascending, int list, int notify) = 0;
  // Both ask the user for the file and report their own failures: 0.
  virtual int ImportSwatches(int list, int replace) = 0;
  virtual int ExportSwatches(int list) = 0;

 protected:
  ~CTN3SwatchCommands() = default;
};
