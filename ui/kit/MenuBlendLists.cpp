// The layer blend-mode menus: filled from the resource's one placeholder
// entry the first time, the layer's own mode checked every time.
#include <vector>

#include "framework/text/TextList.h"
#include "paint/layers/LayerMessages.h"
#include "ui/kit/MenuManager.h"

namespace {

// n of the mode's string id 3,000,000,000 + n; 0 is a separator.
constexpr int kSeparator = 0;

// Every list but the depth modes' ends with the same groups.
std::vector<int> BlendListOf(int32_t descriptionId) {
  static const std::vector<int> kCommonTail = {
      170, 176, 185, 186, kSeparator, 171, 177, 184, 187, kSeparator, 179, 181, 180, 188, 189,
      190, 191, kSeparator, 182, 183, kSeparator, 172, 173, 174, 175};
  std::vector<int> list;
  switch (descriptionId) {
    case CTN3MenuManager::kBumpBlendMenu:
      return {197, 198, 199};
    case CTN3MenuManager::kFirstBlendMenu:
      list = {169, kSeparator, 194, 192, 193, kSeparator, 195, kSeparator, 178, kSeparator};
      break;
    case CTN3MenuManager::kFirstBlendMenu + 1:
      list = {178, kSeparator};
      break;
    case CTN3MenuManager::kFirstBlendMenu + 3:
      list = {196, kSeparator, 195, kSeparator, 169, kSeparator, 178, kSeparator};
      break;
    default:
      list = {195, kSeparator, 169, kSeparator, 178, kSeparator};
      break;
  }
  list.insert(list.end(), kCommonTail.begin(), kCommonTail.end());
  return list;
}

}  // namespace

int CTN3MenuManager::FillBlendModeMenu(int32_t descriptionId, CTextList* list,
                                       tCArray<int>* checked, tCArray<int>*) {
  if (!list || descriptionId < kFirstBlendMenu || descriptionId > kLastBlendMenu) return 0;
  if (list->GetCount() == 1) {
    list->Clear();
    for (int n : BlendListOf(descriptionId)) {
      const int id = n == kSeparator ? kSeparatorString
                                     : static_cast<int>(3000000000u + static_cast<uint32_t>(n));
      list->Add(GetText(id), id);
    }
  }
  SLayerValueArg mode;
  mode.index = MenuLayer();
  const uint32_t code = descriptionId == kBumpBlendMenu ? layer_message::kBumpBlendMode
                                                        : layer_message::kBlendMode;
  QueryBackbone(code, this, PayloadOf(&mode));
  if (checked) checked->Add(mode.integer);
  return 0;
}
