#pragma once
#include <string>

#include "framework/base/Result.h"
#include "framework/widgets/WidgetBlockWriter.h"
#include "framework/widgets/WidgetDataBlock.h"
#include "tests/framework/imaging/ResourceFileFixture.h"

// Widget records in a resource file in memory: a test adds every record
// first (the writer writes where the stream stands), then loads.
class WidgetLoadTest : public ResourceFileTest {
 protected:
  void AddWidget(int32_t type, int id, const char16_t* name, const CWidgetBlock& block) {
    AddRecord(type, id, name, block.Bytes());
  }
  // True when some error box holds the text.
  bool Reported(const std::u16string& text) const {
    for (const auto& box : boxes.boxes)
      if (box.text.find(text) != std::u16string::npos) return true;
    return false;
  }
};
