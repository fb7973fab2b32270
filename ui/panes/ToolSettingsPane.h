#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "tools/base/ToolBase.h"
#include "ui/kit/ControlPane.h"

class CToolProperty;
class CWidget;
struct ShadowSettings;

// The tool settings pane: one control for each setting of the current tool,
// dials in two columns and the rest in one column below them. The tool is
// the only holder of the values: every change goes to it at once, and the
// controls are made again from its list whenever the tool changes, is
// reset, has its settings replaced or changes its own list. UI thread only.
class CTN3ToolSettingsPane : public CTN3ControlPane {
 public:
  static constexpr int kPaneId = 112151;
  static constexpr int kStateTag = static_cast<int>(0xFF003E86u);
  // Shown instead of the controls when the tool has no settings.
  static constexpr int kNoticeId = 112152;

  // The widget resources of the controls, by property kind.
  static constexpr int kDialResource = 130122;
  static constexpr int kToggleResource = 130200;
  static constexpr int kButtonResource = 130300;
  static constexpr int kTypeResource = 130400;
  static constexpr int kPopupListResource = 130425;
  static constexpr int kFontSizeResource = 130560;
  // A choice of more entries than this is a popup list: the type control's
  // segments would be too narrow to read.
  static constexpr int kMostTypeEntries = 6;

  // Laid out first, in front of the dials.
  static constexpr int kLeadingPropertyIds[] = {static_cast<int>(0xB2D05E60u),
                                                static_cast<int>(0xB2D05E6Bu)};
  // Buttons that run a command rather than set the tool.
  static constexpr int kResetButtonId = static_cast<int>(0xB2D05E41u);
  static constexpr int kSprayVariantButtonId = static_cast<int>(0xB2D05E62u);
  static constexpr uint32_t kResetCurrentTool = 0xB2DFA068u;
  static constexpr uint32_t kToggleSprayVariantPane = 0xB2DFA0A3u;
  // The sticker spray's shadow: edited in the shadow editor, whose answer
  // goes to the tool.
  static constexpr int kShadowEditButtonId = static_cast<int>(0xB2D05E63u);
  static constexpr uint32_t kShowShadowEditDialog = 0xB2DFA166u;
  static constexpr uint32_t kMessageShadowChosen = 0xFF001133u;
  static constexpr uint32_t kQueryCurrentTool = 0xFF0010E9u;

  // What the pane hears and sends.
  static constexpr uint32_t kMessageControlValue = 0xFF001039u;
  static constexpr uint32_t kMessageSetControlValue = 0xFF00103Au;
  static constexpr uint32_t kMessageSettingsChanged = 0xFF001045u;
  static constexpr uint32_t kMessagePropertyListChanged = 0xFF001062u;
  static constexpr uint32_t kMessageToolSelected = 0xFF000032u;
  static constexpr uint32_t kMessageToolReset = 0xFF001061u;
  static constexpr uint32_t kMessageSettingsReplaced = 0xFF0010EAu;
  static constexpr uint32_t kMessageStickerSheetsChanged = 0xFF0010E2u;
  static constexpr uint32_t kQueryToolId = 0xFF000034u;
  static constexpr int kStickerSprayToolId = 4920;

  CTN3ToolSettingsPane();
  ~CTN3ToolSettingsPane() override;

  int BuildControls(int64_t, int64_t) override;
  int Refresh(int, int, int64_t, int64_t) override;
  int OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int OnControlClicked(CTN2Control* control, int64_t payload) override;
  int OnTintChanged(uint32_t colour) override;
  int DestroyWidgets() override;
  CTN2Control* FindOtherControl(int id) override;

  // Makes every control again from the current tool's list.
  int Rebuild(int present);
  // As Rebuild, but the control of the property stays alive and moves to
  // where the new layout puts it: a dial being dragged survives the change
  // its own value made to the tool's list. An id of 0 is a plain Rebuild.
  int RebuildKeeping(int propertyId, int present);
  // Makes, adds and fills one control; its widget, or null when it cannot
  // be made.
  CWidget* CreatePropertyControl(CToolProperty* property);
  // Shows the value on every control of the property.
  void SetControlValue(const CToolBase::SPropertyValue& value, int present);
  // Deletes every property control with its widget; the first failure of a
  // widget removal.
  int DeleteControls();
  void TintControls(uint32_t colour);

  int GetPropertyControlCount() const { return static_cast<int>(m_properties.size()); }
  CTN2Control* GetPropertyControl(int index) const { return m_properties[index].get(); }

  // What a value from a control or a preset becomes before it reaches the
  // tool: false for a value that is no number; a dial keeps to its range.
  static bool AcceptedValue(int kind, float* value);

 private:
  // The tool's list in the order of the layout: the leading records, the
  // dials, then the rest in the tool's order; hidden size dials dropped.
  static std::vector<CToolProperty*> OrderForLayout(tCArray<CToolProperty*>& listed);
  int LayOut(const std::vector<CToolProperty*>& ordered);
  int SetToolValue(int propertyId, float value);
  std::unique_ptr<CTN2Control> TakeControl(int propertyId);
  // The shadow editor over the current tool's shadow; its answer set on
  // the tool. 0, also for a tool without one.
  int EditShadow();
  int TakeShadow(const ShadowSettings* chosen);

  std::vector<std::unique_ptr<CTN2Control>> m_properties;
};
