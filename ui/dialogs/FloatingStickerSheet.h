#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"
#include "ui/kit/ControlList.h"
#include "ui/manager/Pane.h"

class CImage;
class CStickerManager;
class CStickerSheet;
class CWindowBase;

// One sticker sheet laid out as it is cut: every sticker sits at its own
// place on a scaled picture of the sheet. A click on a sticker drops it at
// a random place on the painting; a drag peels it off into a window of its
// own that follows the pointer and drops it where the button comes up. The
// toggle says whether dropped stickers get their shadow. The UI manager
// keeps one per sheet (CTN3UIManager::ShowFloatingStickerSheet); the
// sheet is found again by its id for every placement, so a sheet removed
// from the library places nothing and closes the pane at the next library
// notice.
class CTN3FloatingStickerSheet : public CTN3Pane {
 public:
  static constexpr int kPaneId = 119200;
  static constexpr int kStickerArea = 119201;
  static constexpr int kStickerCell = 119204;
  static constexpr int kShadowToggle = 119208;
  static constexpr int kShadowToggleId = static_cast<int>(0xB2D05E8Fu);
  static constexpr int kShadowLabelString = static_cast<int>(3000000143u);
  static constexpr int kPlacementFailedString = static_cast<int>(0xB2D05EE7u);
  static constexpr uint32_t kMessageLibraryChanged = 0xFF0010E2u;
  static constexpr uint32_t kMessageInterfaceClosing = 0xFF0010D3u;
  static constexpr uint32_t kNoticeShown = 0xFF001114u;
  static constexpr uint32_t kSetPanelSoloMode = 0xB2DFA16Cu;
  // The largest shown sheet, and the smallest pane.
  static constexpr int kMostSide = 600;
  static constexpr int kLeastSide = 180;
  // A press on a sticker becomes a drag from this distance on.
  static constexpr float kDragThreshold = 4.0f;
  static constexpr int kMostDragSide = 300;

  CTN3FloatingStickerSheet();
  ~CTN3FloatingStickerSheet() override;

  // first: the address of the 16-byte id of the sheet to show. 6 without
  // it or when the sticker manager holds no such sheet, 22 without the
  // sticker area.
  int Build(int64_t first, int64_t second) override;
  int OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int OnOpened() override;
  int OnClosing(int transition, int redraw, int64_t first, int64_t second) override;
  void ApplyTint(uint32_t colour, int redraw) override;
  int DestroyWidgets() override;

  // Asks the sticker manager to place sticker `index` of the sheet at the
  // canvas point (StickerPlacement::kChoosePosition for a random place),
  // upright and at its natural size on screen. Failures are reported. 0.
  int PlaceSticker(int index, float x, float y);
  // The window point (the main backdrop's coordinates) on the canvas.
  tCPointF WindowToCanvas(tCPoint point);
  // 1 when dropped stickers get their shadow.
  int ShadowOn();

  const uint8_t* GetSheetId() const { return m_sheetId; }
  const tCString& GetSheetName() const { return m_sheetName; }
  int GetStickerCellCount() const { return m_cellCount; }
  CTN2Control* FindControl(int id) const { return m_controls.Find(id); }
  // The cell widget of sticker `index`; null for none.
  CWidget* FindCell(int index) const;
  // The window that carries a peeled sticker while it is dragged; null
  // between drags.
  CWindowBase* GetPeelWindow() const { return m_peelWindow; }

 private:
  struct SPeel;
  static int PeelStep(intptr_t data, CWidget* widget);
  // The peel over the cell's place: started with the cell hidden, a frame
  // drawn at every step (false once it has run its time, the peel then
  // gone), and taken away at once.
  void StartPeel(SPeel& peel);
  bool AnimatePeel(SPeel& peel);
  void EndPeel(SPeel& peel);
  int DragSticker(CTN2Control* cell);
  CStickerManager* StickerManager();
  CStickerSheet* FindSheet();
  // The sticker drawn for the drag: its size on screen, at most 300 a
  // side; null when it cannot be drawn.
  CImage* DragPicture(CStickerSheet* sheet, int index);
  int OpenPeelWindow(CImage* picture, tCPoint centre);
  void ClosePeelWindow();

  uint8_t m_sheetId[16] = {};
  tCString m_sheetName;
  CTN3ControlList m_controls;
  int m_cellCount = 0;
  CWindowBase* m_peelWindow = nullptr;
};
