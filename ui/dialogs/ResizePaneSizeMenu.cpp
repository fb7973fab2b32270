// The size menu of the size dialogs: the window size, three standard sizes,
// saving the entries as a size preset, managing the presets, and the size
// presets found beside the program and in the user's folder. A choice
// only fills the fields; OK applies them.
#include <algorithm>
#include <cmath>

#include "content/library/SizePreset.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/text/TextList.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/Backdrop.h"
#include "ui/dialogs/ResizePane.h"
#include "ui/dialogs/SizeUnits.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"

namespace {

struct SStandardSize {
  int value;
  int width;
  int height;
};
constexpr SStandardSize kStandardSizes[] = {
    {CTN2ResizePane::kSizeItem640, 640, 480},
    {CTN2ResizePane::kSizeItem800, 800, 600},
    {CTN2ResizePane::kSizeItem1024, 1024, 768},
};
// "Manage Size Presets" stands beside "Save as Size Preset".
constexpr int kManageEntryRow = 1;
constexpr int kPresetsNotReadString = static_cast<int>(0xB2D05EF2u);

tCString InterfaceText(int id) {
  const tCString text = AppString(id);
  return text.View().starts_with(u"%") ? tCString() : text;
}

}  // namespace

CTN2ResizePane::SSizeMenuState::SSizeMenuState() = default;
CTN2ResizePane::SSizeMenuState::~SSizeMenuState() = default;

int CTN2ResizePane::BuildSizeMenu() {
  CTextList* menu = CTextList::FindOrLoad(kSizeMenu, nullptr, nullptr, nullptr);
  if (!menu) return kResultCreateFailed;
  menu->Clear();
  if (!m_sizeMenu.fixed) {
    std::unique_ptr<CTextList> fixed(CTextList::Load(kFixedSizeEntries, nullptr, nullptr, nullptr));
    if (!fixed) return kResultCreateFailed;
    fixed->InsertAt(kManageEntryRow, InterfaceText(kManageSizePresets), kManageSizePresets);
    m_sizeMenu.fixed = std::move(fixed);
  }
  m_sizeMenu.presets.clear();
  for (int row = 0; row < m_sizeMenu.fixed->GetCount(); ++row)
    menu->Add(m_sizeMenu.fixed->GetString(row), m_sizeMenu.fixed->GetValue(row));
  if (ListSizePresets(m_sizeMenu.presets)) {
    ReportError(kResultOutOfMemory, InterfaceText(kPresetsNotReadString));
    m_sizeMenu.presets.clear();
    return kResultCreateFailed;
  }
  if (m_sizeMenu.presets.empty()) return 0;
  menu->Add(InterfaceText(kPresetsHeading), kPresetsHeading);
  for (size_t i = 0; i < m_sizeMenu.presets.size(); ++i)
    menu->Add(m_sizeMenu.presets[i]->name, static_cast<int>(i));
  return 0;
}

// A field being edited gives its text up first, and the fields are left,
// so that none commits its old text over the size chosen.
int CTN2ResizePane::OnSizeMenuChoice(int item) {
  CommitFocusedField();
  if (CWidget* main = GetMainWidget()) main->TakeFocus(1);
  switch (item) {
    case kSizeItemSavePreset:
      SaveSizePreset();
      break;
    case kSizeItemWindow:
    case kSizeItem640:
    case kSizeItem800:
    case kSizeItem1024:
      ApplyStandardSize(item);
      break;
    case kManageSizePresets:
      if (CTN3UIManager* manager = GetUIManager())
        manager->ExecuteCommand(static_cast<uint32_t>(kManageSizePresets), CommandParameter(),
                                nullptr);
      break;
    default:
      ApplySizePreset(item);
      break;
  }
  return 2;
}

int CTN2ResizePane::ApplyStandardSize(int value) {
  tCPoint size{-1, -1};
  if (value == kSizeItemWindow) {
    const CTN3UIManager* manager = GetUIManager();
    if (const CBackdrop* backdrop = manager ? manager->GetBackdrop() : nullptr)
      size = {backdrop->GetWidth(), backdrop->GetHeight()};
  }
  for (const SStandardSize& row : kStandardSizes)
    if (row.value == value) size = {row.width, row.height};
  if (size.x < 0) return 0;
  UpdateFields(1, size.x, size.y, 0);
  SetPixelMode(1, 0, 1);
  return 0;
}

// A preset is outside input: a value that is no number, or lies outside
// the pane's limits, is brought into them before it reaches the fields.
int CTN2ResizePane::ApplySizePreset(int index) {
  if (index < 0 || index >= static_cast<int>(m_sizeMenu.presets.size())) return 0;
  const CTN3SizePreset& preset = *m_sizeMenu.presets[static_cast<size_t>(index)];
  if (!preset.IsComplete()) return 0;
  const float resolution = std::isfinite(preset.resolution)
                               ? std::clamp(preset.resolution, static_cast<float>(kMinResolution),
                                            static_cast<float>(kMaxResolution))
                               : m_resolution;
  const bool knownUnit = FindSizeUnit(preset.units) != nullptr;
  if (!knownUnit) return 0;
  m_resolution = resolution;
  if (preset.units != kUnitPixels) m_printUnit = preset.units;
  const auto side = [&](float length) {
    return std::isfinite(length) ? ClampSide(LengthToPixels(length, resolution, preset.units))
                                 : kMinPaintingSide;
  };
  UpdateFields(1, side(preset.width), side(preset.height), 0);
  SetPixelMode(preset.paneMode ? 1 : 0, 0, 1);
  return 0;
}

int CTN2ResizePane::SaveSizePreset() {
  CTN3SizePreset preset;
  const int unit = GetInputUnit();
  if (unit != kUnitPixels) {
    const CTxEdWidget* width = FieldText(kUnitWidthField);
    const CTxEdWidget* height = FieldText(kUnitHeightField);
    preset.width = width ? ReadTypedNumber(width->GetText()) : CTN3SizePreset::kUnset;
    preset.height = height ? ReadTypedNumber(height->GetText()) : CTN3SizePreset::kUnset;
  } else {
    preset.width = static_cast<float>(m_newSize.x);
    preset.height = static_cast<float>(m_newSize.y);
  }
  preset.resolution = m_resolution;
  preset.units = unit;
  preset.paneMode = m_pixelMode;
  preset.SaveToFile();
  return 0;
}
