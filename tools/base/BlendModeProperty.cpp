// Blend modes shown by name in a tool's choice property.
#include "tools/base/BlendModeProperty.h"

#include "framework/app/AppBase.h"
#include "framework/base/FloatRounding.h"
#include "framework/text/TextList.h"
#include "tools/base/ToolProperty.h"

namespace {

// The cast wraps an id beyond the int range to a negative number; adding a mode still steps
// through the ids in order.
constexpr int kFirstNameId = static_cast<int>(3000000169u);

// Stays empty when there is no application to ask.
tCString ModeName(int mode) {
  tCString name;
  if (CAppBase* app = GetApp()) app->GetString(name, BlendModeNameId(mode));
  return name;
}

CTextList* NamesList() {
  return CTextList::FindOrLoad(kBlendModeNamesList, nullptr, nullptr, nullptr);
}

}  // namespace

// The last two modes have their texts in swapped order: the first id plus 27 names mode 26, and
// plus 26 names mode 27.
int BlendModeNameId(int mode) {
  if (mode == 26) return static_cast<int>(3000000196u);
  if (mode == 27) return static_cast<int>(3000000195u);
  return kFirstNameId + mode;
}

void DescribeBlendModeProperty(CToolProperty* property) {
  property->count = 23;
  property->listId = kBlendModeNamesList;
  property->imageListId = kBlendModeNamesList + 1;
}

// A result of 0 can also be the first entry, so a caller cannot tell a miss from a match there.
float BlendModePosition(int mode) {
  CTextList* list = NamesList();
  if (!list) return 0.0f;
  const tCString name = ModeName(mode);
  for (int i = 0; i < list->GetCount(); ++i) {
    if (list->GetString(i) == name) return static_cast<float>(i);
  }
  return 0.0f;
}

// Halves round to the even entry, so 2.5 picks entry 2. Should two modes share a name, the lower
// one is taken.
void BlendModeAtPosition(float value, int* mode) {
  CTextList* list = NamesList();
  const int i = RoundHalfEvenToInt(value);
  if (!list || i < 0 || i >= list->GetCount()) return;
  const tCString entry = list->GetString(i);
  for (int m = 0; m < kBlendModeCount; ++m) {
    if (ModeName(m) == entry) {
      *mode = m;
      return;
    }
  }
}
