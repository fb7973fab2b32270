#pragma once
#include <cstdint>

#include "ui/kit/ControlList.h"
#include "ui/manager/Pane.h"

class CCoWidget;
class CTxEdWidget;
class CTxWidget;

// The strip the menu pod opens in the top-left corner: a grip (a click
// closes the docked bar, a drag moves the floating one, a right click
// opens the frame menu), the titles of the program's menus, the canvas
// zoom with its typed percentage, and the undo, redo, canvas mover, hide
// window, window size and close buttons. It keeps no state of its own: the
// zoom is the canvas view's and undo and redo the undo manager's, both
// asked of the backbone; the menus are the menu manager's.
class CTN3PodMenuBar : public CTN3Pane {
 public:
  static constexpr int kPaneId = 109100;
  static constexpr int kStateTag = static_cast<int>(0xFF003E8Bu);
  static constexpr int kGripId = 109135;
  // The titles: a menu description of one entry per title, its text up
  // to ">" the title, its value the title's id; the title id's offset
  // from the first gives the menu it opens, from the first menu on.
  static constexpr int kTitleList = 100040;
  static constexpr int kTitleResource = 109105;
  static constexpr int kTitleTextId = 109106;
  static constexpr int kFirstTitleId = static_cast<int>(0xB2DFA1A6u);
  static constexpr int kLastTitleId = static_cast<int>(0xB2DFA1AAu);
  static constexpr int kFirstMenu = 100000;
  // A string of the interface: how far the title texts move down.
  static constexpr int kTitleOffsetString = 294;
  static constexpr int kZoomGroupId = 109110;
  static constexpr int kZoomOutId = 109113;
  static constexpr int kZoomButtonId = 109114;
  static constexpr int kZoomInId = 109115;
  static constexpr int kZoomTextId = 109116;
  static constexpr int kZoomFieldId = 109117;
  static constexpr int kUndoId = 109120;
  static constexpr int kRedoId = 109121;
  static constexpr int kCloseId = 109125;
  static constexpr int kUndoIconId = 109126;
  static constexpr int kRedoIconId = 109127;
  static constexpr int kCloseTintId = 109131;
  static constexpr int kBackgroundImage = 130003;
  static constexpr int kGripTipString = static_cast<int>(3000000279u);
  static constexpr uint32_t kCloseApplication = 0xB2DFA102u;
  // The canvas zoom (a float), asked and set; announced by the canvas.
  static constexpr uint32_t kMessageZoom = 0xFF001054u;
  static constexpr uint32_t kQueryCanUndo = 0xFF00106Cu;
  static constexpr uint32_t kQueryCanRedo = 0xFF00106Du;
  static constexpr uint32_t kMessageUndoRecord = 0xFF00106Eu;
  static constexpr uint32_t kMessagePaintingSetUp = 0xFF000002u;
  static constexpr uint32_t kMessagePaintingOpened = 0xFF000004u;
  static constexpr uint32_t kMessagePaintingResized = 0xFF001069u;
  static constexpr uint32_t kMessageViewChange = 0xFF001087u;
  static constexpr uint32_t kMessageOverlayHidden = 0xFF00111Eu;
  static constexpr uint32_t kMessageWidgetsDropped = 0xFF0010D3u;
  // The zoom's range, and the zoom that asks the backbone for it.
  static constexpr float kMinZoom = 0.05f;
  static constexpr float kMaxZoom = 8.0f;
  static constexpr float kAskZoom = 99999.0f;
  // The hover opacity of the titles and the zoom buttons; the icon of an
  // undo or redo with nothing to do.
  static constexpr float kTitleHover = 150.0f;
  static constexpr int kDimmedIcon = 48;

  CTN3PodMenuBar();
  ~CTN3PodMenuBar() override;

  int Build(int64_t first, int64_t second) override;
  int OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int DestroyWidgets() override;
  int OnClosing(int, int, int64_t, int64_t) override;
  int RefreshGrip() override;
  void ApplyTint(uint32_t colour, int updateNow) override;
  void OnTransformChanged() override;
  // Torn off, the bar opens with its top-left corner at the pointer.
  int GetDefaultPlacement(PanePlacement& placement, int& kind) override;

  // The first control of the list with the id, or null.
  CTN2Control* FindControl(int id) const { return m_controls.Find(id); }
  int BuildItems();
  // Packs the grip, the titles, the zoom group and the buttons left to
  // right and makes the bar as wide as they are. 0.
  int LayOutItems();
  // The title of the id held highlighted (-1: none), every other at rest.
  int HighlightTitle(int titleId, int updateNow);
  int UpdateUndoRedo(int updateNow);
  // The zoom (kAskZoom: the backbone's) as the percentage, zoom out and in
  // enabled by the range. 0, or the failure of the zoom query.
  int UpdateZoomDisplay(int updateNow, float zoom);
  int StartZoomEdit();
  // Ends the typing; with commit a number sets the zoom. 0.
  int FinishZoomEdit(int commit);

  // The zoom the typed text asks for: a number read in the "C" locale as a
  // percentage, clamped to the zoom's range; false for empty text, text
  // that is no number or not finite.
  static bool ZoomFromText(const tCString& text, float* zoom);

  const CTN3ControlList& GetControls() const { return m_controls; }
  CTxEdWidget* GetZoomField() const;
  CTxWidget* GetZoomText() const;
  // The title held highlighted while its menu is open; -1 when none.
  int GetOpenTitle() const { return m_openTitle; }
  bool IsEditingZoom() const { return m_editingZoom; }

 private:
  void BuildGrip();
  void BuildTitles();
  void BuildZoomGroup();
  void BuildButtons();
  CCoWidget* AppendPart(int resourceId);
  int OnControlPress(tCCmdTarget* sender);
  int OnControlClick(tCCmdTarget* sender);
  int OnControlRightClick(tCCmdTarget* sender);
  int OpenTitleMenu(CTN2Control* title);
  static bool IsTitle(int id) { return id >= kFirstTitleId && id <= kLastTitleId; }
  // The ids the tint reaches with the interface's colour or its grey.
  static bool TakesTintBlend(int id);
  // The zoom field's callbacks; the data is the bar.
  static int OnZoomKey(intptr_t data, CWidget* widget, CWidget** handled, int key);
  static int OnZoomFieldMessage(intptr_t data, CWidget* widget, uint32_t code, tCCmdTarget* sender,
                                int64_t value);
  // While a title's menu is open: its highlight goes once the menu closes.
  static int WatchOpenMenu(intptr_t data, CWidget* widget);

  CTN3ControlList m_controls;
  int m_openTitle = -1;
  bool m_editingZoom = false;
};
