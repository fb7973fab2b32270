#pragma once
#include <cstdint>

#include "framework/base/CmdTarget.h"
#include "ui/kit/ControlList.h"

class CCoWidget;
class CTN2Control;
class CTN3PreferencesPane;
class CWidget;

// One page of the preferences pane: a frame whose header collapses and
// expands it, over the page's own layout (widget resource pageId, whose
// string is also the title). A page shows the current settings on every
// load and applies its controls only when the pane closes with OK. The
// widgets belong to the pane's tree; the page owns its controls, the
// header button first. UI thread only.
class CTN3PreferenceEntry : public tCCmdTarget {
 public:
  static constexpr int kFrameId = 124920;
  static constexpr int kHeaderId = 124921;
  static constexpr int kTitleId = 124923;
  static constexpr int kArrowId = 124924;
  static constexpr uint32_t kMessagePressed = 0xFF001033u;
  static constexpr uint32_t kMessageClicked = 0xFF001034u;
  static constexpr uint32_t kMessageRightClicked = 0xFF001036u;
  // To and from a control: its value as a float (toggles 1.0 or 0.0,
  // sliders the fraction of their range), set or asked.
  static constexpr uint32_t kMessageValue = 0xFF00103Au;
  static constexpr uint32_t kMessageValueChanged = 0xFF001039u;

  CTN3PreferenceEntry() = default;
  // The controls go; the widgets stay with the pane's tree.
  ~CTN3PreferenceEntry() override;
  CTN3PreferenceEntry(const CTN3PreferenceEntry&) = delete;
  CTN3PreferenceEntry& operator=(const CTN3PreferenceEntry&) = delete;

  // Filters first; then presses, clicks and right clicks of the controls.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // What a page makes of the base; every default answers 0.
  virtual int BuildControls() { return 0; }
  virtual int LoadSettings() { return 0; }
  virtual int StoreSettings() { return 0; }
  // 0 goes on; 2 handled (OnMessage answers 0); 3 handled (answers 2);
  // any other code is answered as it is.
  virtual int FilterMessage(uint32_t, tCCmdTarget*, int64_t, int) { return 0; }
  virtual int OnButtonDown(CTN2Control*, int64_t) { return 0; }
  virtual int OnButtonClick(CTN2Control*, int64_t) { return 0; }
  virtual int OnRightClick(CTN2Control*, int64_t) { return 0; }
  virtual int SetInterfaceColour(uint32_t) { return 0; }

  // Builds the frame and the content into the container: 6 without a page
  // id or with a null argument; 24 when a widget or the controls cannot
  // be made (nothing is left in the container then); 0.
  int Create(CWidget* container, CTN3PreferencesPane* pane, int collapsed);
  // Shows only the header, or the content too; nothing without a frame.
  int SetCollapsed(int collapsed, int relayout);
  CTN2Control* FindControl(int id) const { return m_controls.Find(id); }
  int GetContentWidth() const;
  int ApplyInterfaceColour(uint32_t colour);
  int HandleClick(CTN2Control* control, int64_t payload);

  int GetPageId() const { return m_pageId; }
  int IsCollapsed() const { return m_collapsed; }
  CCoWidget* GetFrame() const { return m_frameWidget; }
  CWidget* GetContent() const { return m_contentWidget; }
  CTN3PreferencesPane* GetPane() const { return m_pane; }

 protected:
  // Sets and asks a control's value; an absent control is left alone and
  // asks as 0.
  void SetControlValue(int id, float value);
  float GetControlValue(int id) const;
  CWidget* FindContentWidget(int id) const;
  // Binds a control of the kind to the content's widget with the id, when
  // there is one; null when the widget is missing or binding fails.
  template <class Kind>
  Kind* BindControl(int id, int64_t buildValue) {
    CWidget* widget = FindContentWidget(id);
    return widget ? m_controls.Bind<Kind>(widget, this, buildValue, id) : nullptr;
  }
  // Stacks the widgets under each other from y, as a page lays them out:
  // the widget's top at y, then y below it plus the gap. The new y.
  int PlaceAt(int id, int y, int gap);
  void SetContentHeight(int height);
  void RaiseRestartNotice();

  int32_t m_pageId = -1;
  CCoWidget* m_frameWidget = nullptr;
  CWidget* m_contentWidget = nullptr;
  CTN3PreferencesPane* m_pane = nullptr;
  int32_t m_collapsed = 0;
  CTN3ControlList m_controls;

 private:
  void DropFrame();
};
