// Sorting the swatch lists: one criterion per list, and sorting a list by
// the key it was last sorted by turns its order around.
#include <algorithm>

#include "content/library/ContentNames.h"
#include "content/library/SwatchManager.h"
#include "framework/base/Result.h"
#include "framework/base/Sorting.h"
#include "framework/imaging/ColourSpace.h"

namespace {

// The channel comparisons pass int differences, which lie between -255 and 255 and are exact as
// floats.
int Sign(float difference) { return difference > 0.0f ? 1 : difference < 0.0f ? -1 : 0; }

int Channel(uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFFu); }

struct SHsl {
  float hue = 0.0f;
  float lightness = 0.0f;
  float saturation = 0.0f;
};

// Red lies in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, each scaled to 0 to 1: 0xFF8000
// gives 1.0, about 0.502 and 0.
SHsl HslOf(uint32_t colour) {
  SHsl hsl;
  RgbToHsl(Channel(colour, 16) / 255.0f, Channel(colour, 8) / 255.0f, Channel(colour, 0) / 255.0f,
           &hsl.hue, &hsl.lightness, &hsl.saturation);
  return hsl;
}

// Ascending: 1 when a belongs after b.
int CompareByKey(int key, const CTN3SwatchInfo& a, const CTN3SwatchInfo& b) {
  switch (key) {
    case CTN3SwatchManager::kSortByName: {
      const int order = CompareContentNames(a.name, b.name);
      return order > 0 ? 1 : order < 0 ? -1 : 0;
    }
    case CTN3SwatchManager::kSortByRed: return Sign(Channel(a.colour, 16) - Channel(b.colour, 16));
    case CTN3SwatchManager::kSortByGreen: return Sign(Channel(a.colour, 8) - Channel(b.colour, 8));
    case CTN3SwatchManager::kSortByBlue: return Sign(Channel(a.colour, 0) - Channel(b.colour, 0));
    case CTN3SwatchManager::kSortByHue: return Sign(HslOf(a.colour).hue - HslOf(b.colour).hue);
    case CTN3SwatchManager::kSortByLightness:
      return Sign(HslOf(a.colour).lightness - HslOf(b.colour).lightness);
    // Takes saturation, the one key left, because SortSwatches clamps keys into the range before
    // they are stored.
    default: return Sign(HslOf(a.colour).saturation - HslOf(b.colour).saturation);
  }
}

}  // namespace

int CompareSwatches(const void* first, const void* second, void* context, int) {
  const auto* manager = static_cast<const CTN3SwatchManager*>(context);
  // The criteria are found through the manager's list being sorted, so a call outside SortList
  // finds none and answers 0.
  const tCArray<SwatchSortCriterion>* criteria =
      manager ? manager->GetSortCriteria(manager->GetListBeingSorted()) : nullptr;
  if (!criteria) return 0;
  // The sorted elements are themselves pointers, so each argument is the address of a pointer and
  // is followed twice.
  const CTN3SwatchInfo& a = **static_cast<CTN3SwatchInfo* const*>(first);
  const CTN3SwatchInfo& b = **static_cast<CTN3SwatchInfo* const*>(second);
  for (int i = 0; i < criteria->GetCount(); ++i) {
    const SwatchSortCriterion& criterion = (*criteria)[i];
    if (const int order = CompareByKey(criterion.key, a, b))
      return criterion.ascending ? order : -order;
  }
  return 0;
}

int CTN3SwatchManager::SortSwatches(int key, int ascending, int list, int notify) {
  // A key of 0 becomes 1, by name, and 9 becomes 7, by saturation.
  key = std::clamp(key, kSortByName, kSortBySaturation);
  if (list == kListGlobal || list == kSortBoth) {
    // When both lists are asked for, a failure here returns before the local list is sorted and
    // before anything is announced.
    if (const int result = SortList(kListGlobal, key, ascending)) return result;
  }
  if (list == kListLocal || list == kSortBoth) {
    if (const int result = SortList(kListLocal, key, ascending)) return result;
  }
  if (notify) Notify(kMessageSwatchesReordered, 0);
  return kResultSuccess;
}

int CTN3SwatchManager::SortList(int list, int key, int ascending) {
  const bool global = list == kListGlobal;
  int& lastKey = global ? m_lastGlobalKey : m_lastLocalKey;
  int& lastAscending = global ? m_lastGlobalAscending : m_lastLocalAscending;
  tCArray<SwatchSortCriterion>& criteria = global ? m_globalCriteria : m_localCriteria;
  // A new key follows the caller's wish and a repeated one flips the last direction: red ascending
  // asked three times gives 1, 0, 1. The remembered key starts at 0, which no clamped key equals,
  // so a list's first sort is never flipped.
  const int direction = key == lastKey ? !lastAscending : (ascending ? 1 : 0);
  criteria.RemoveAll();
  // Must be stored before the sort, since CompareSwatches reads it from the manager. On failure
  // the swatches and the remembered key are unchanged.
  if (criteria.Add(SwatchSortCriterion{key, direction, 0.0f})) return kResultOutOfMemory;
  SwatchList& swatches = *GetList(list);
  // Tells CompareSwatches whose criteria to use, and holds only while the sort runs.
  m_listBeingSorted = list;
  SortPointerArray(swatches.GetData(), swatches.GetCount(), &CompareSwatches, this, 0);
  m_listBeingSorted = 2;
  lastKey = key;
  lastAscending = direction;
  return kResultSuccess;
}
