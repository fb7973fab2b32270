#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/app/TimeStep.h"
#include "framework/base/Array.h"
#include "framework/base/Geometry.h"
#include "framework/widgets/ImWidget.h"
#include "paint/undo/UndoStencil.h"

class CFrisketHost;
class CImage;
class CImage16;
class CImNav;
class tCString;
class CImage8;
class CImageBase;
class CLayerCanvas;
class tCFRef;
class tCStream;
struct StencilTransform;

// A stencil, ruler or guide laid over the canvas: an image widget in the
// stencil manager's container with its shape (a mask, a generated ruler or
// a circle), its mode (what it does to painting, and its colour), its
// placement on the canvas and its show and pin animations. Placement is in
// canvas pixels about the canvas centre; rotations are turns in [0, 1).
class CFrisketWidget : public CImWidget, public CUndoStencil {
 public:
  static constexpr uint32_t kRecordTag = 0xFF003800u;
  enum { kShapeUnset = -1, kShapeBitmap = 0, kShapeRuler = 1, kShapeCircle = 2 };
  enum { kModeStencil = 0, kModeRuler = 1, kModeGuide = 2 };
  // Told to the backdrop after every show or hide, with the stencil.
  static constexpr uint32_t kMessageShownChanged = 0xFF001097u;
  // The backbone announces a new ruler resolution or default ruler unit.
  static constexpr uint32_t kMessageRulerResolution = 0xFF00106Au;
  static constexpr uint32_t kMessageRulerDefaultUnit = 0xFF00106Bu;
  // The thickness of a ruler and the least on-screen size of its body.
  static constexpr float kRulerThickness = 65.0f;
  static constexpr float kRulerLeastLength = 10.0f;
  static constexpr float kRulerLeastThickness = 2.0f;
  static constexpr float kCircleSide = 300.0f;

  CFrisketWidget();
  // Deletes the mask levels and makes the host forget the stencil; the pin
  // widget belongs to the parent.
  ~CFrisketWidget() override;
  CFrisketWidget(const CFrisketWidget&) = delete;
  CFrisketWidget& operator=(const CFrisketWidget&) = delete;

  void SetHost(CFrisketHost* host) { m_host = host; }
  CFrisketHost* GetHost() const { return m_host; }
  // The parent deletes the pin widget and this widget.
  void RemoveFromParent(int present);
  // The sibling that marks the pin point; its fade restarts.
  void SetPinWidget(CWidget* pin);
  CWidget* GetPinWidget() const { return m_pinWidget; }

  // Ruler or Circle; 6 for Bitmap and unset, which only a mask gives.
  int SetShape(int newShape);
  // Takes the mask over and builds its levels, leaving the shape as it is:
  // 0, or 5 with the levels made so far. Null drops the mask; a mask with a
  // side beyond 16384 is deleted and refused with 6, the old one kept.
  int SetMask(CImage8* image);
  // The same, and the stencil becomes a bitmap stencil.
  int SetMaskImage(CImage8* image);
  // Level 0, the mask; null without one.
  CImageBase* GetMaskImage() const;
  int GetLevelCount() const { return static_cast<int>(m_levels.size()); }
  CImage8* GetLevel(int index) const;

  // The setters. With update they end with Update and present, and answer
  // its code.
  int SetCanvasPosition(tCPointF value, int update);
  int SetPinOffset(tCPointF value, int update);
  // Not below 20 pixels on a mask's longer side (0.001 without a mask).
  int SetScale(float value, int aboutPin, int update);
  int SetRotation(float turns, int aboutPin, int update);
  // Into [0.1, 10].
  int SetAspect(float value, int update);
  // Mirror about the pin point.
  int SetFlipHorizontal(int flip, int update);
  int SetFlipVertical(int flip, int update);
  // The mirrors as the transform overlay leaves them, without moving.
  void StoreMirrors(int horizontal, int vertical);
  int SetInvert(int value, int update);
  int SetRulerLength(float value, int update);
  // A ruler's second unit, 0 to 3; anything else changes nothing.
  int SetRulerUnit(int unit, int present);
  // All placement values at once, the former state first sent as an undo
  // step; 6 for values that are not finite or a kind that is none.
  int SetTransform(const StencilTransform& values);
  // The colour and opacities of the current mode.
  void ApplyMode(int newMode);
  int SetMode(int newMode, int present);
  int SetInteractive(int value, int present);

  tCPointF GetCanvasPosition() const { return position; }
  tCPointF GetPinOffset() const { return pinOffset; }
  float GetLeastScale() const;
  int IsDirty() const { return m_dirty; }
  // The part of the mask that holds anything.
  const tCRect& GetMaskRect() const { return m_maskRect; }
  int GetShownOpacity() const { return m_shownOpacity; }
  // What the mode makes of the stencil: stencils and rulers hold paint
  // back, rulers and guides lead strokes.
  bool ProtectsPaint() const { return mode == kModeStencil || mode == kModeRuler; }
  bool GuidesStrokes() const { return mode == kModeRuler || mode == kModeGuide; }
  int GetStoredShown() const { return m_storedShown; }
  void SetStoredShown(int shown) { m_storedShown = shown ? 1 : 0; }
  // The manager places a new stencil shown or hidden before it joins.
  void SetShownFlag(int shown) { SetVisibleFlag(shown); }
  // The unrotated size on the canvas; 0 by 0 for a stencil that has none.
  tCPointF GetCanvasSize() const;
  // The canvas point of the stencil centre; the canvas's own centre
  // without a canvas.
  tCPointF GetCanvasCentre() const;

  // The pin marker's left-button drag: the marker follows the pointer and
  // the pin point moves to its tip when it is let go. 0.
  int OnPinLeftDown(CWidget* pin);
  // The marker takes its own presses for that drag.
  void TakePinPress(CWidget* pin);
  // The marker's travel; with Shift the shorter axis (horizontal on a tie)
  // becomes 0.
  static tCPoint PinDragDelta(tCPoint travel, int shift);
  // The pin point under the marker's tip, 4 right and 44 below its corner.
  int SettlePin();
  // Which end zone of a ruler the point (in own coordinates) lies in: 0 or
  // 1, and -1 off the ends and for any other shape.
  int HitRulerEnd(tCPoint point);

  // Brings the frame, the picture and the repainted areas in line with the
  // values: 0 or the change announcement's failure.
  int Update(int present);
  // Shows or hides the stencil, rebuilding what the host keeps of it.
  void SetShown(int shown, int animate, int present);
  void StartShowAnimation(int animate);
  void RestartPinFade();
  void SetPinVisible(int shown, int present);
  // Repaints the parent over the quadrilateral in ten bands.
  void InvalidateQuad(const std::array<tCPointF, 4>& quad);
  void InvalidateQuads(const std::array<tCPointF, 4>& oldQuad,
                       const std::array<tCPointF, 4>& newQuad, int present);

  // The record at the stream's position: the group header and the members
  // in their fixed order, the mask last when asked for and there is one
  // (never for a ruler). 0, or the first failing stream or encoder code.
  int Write(tCStream* stream, int withMask);
  // The members of a record whose group header has been read: at most size
  // bytes from the stream's position. Values outside their ranges are
  // clamped as the setters clamp them. 0; 16 or 25 for a damaged record
  // or a mask that is not a sound PNG picture; the stream's failure.
  int Read(tCStream* stream, int64_t size);
  // The mask as a picture file of the type, and a mask read back from any
  // picture the codecs read (its grey values): 0 or the failure; 6 without
  // a mask to save.
  int SaveMaskFile(const tCFRef* file, int fileType) const;
  int LoadMaskFile(const tCFRef* file);
  // The mask as a PNG file the user names in the file chooser: 0, also
  // when cancelled; 6 without a mask; the chooser's or the save's failure.
  int OnSaveMaskCommand();

  // The bounding rectangle on the canvas with a margin of 2 (right and
  // bottom exclusive); empty without a host or canvas.
  tCRect GetCanvasBounds() const;
  // Raises the low byte of the mask's elements inside the rectangle to the
  // stencil's coverage; the high byte is never touched. 0, or 5 when the
  // mask or a level cannot be locked.
  int RenderCoverage(CImage16* mask, int left, int top, int right, int bottom) const;
  // The stencil library's file filter: nonzero when the open file holds a
  // picture the image loader reads.
  static int IsStencilImageFile(tCStream* file);
  // A bitmap stencil's picture in window pixels: the tinted cut-out with
  // its relief, the quick form while interactive. 0, also without drawing
  // for fewer than two mask levels, no target or an empty box; 5 when the
  // target or a level cannot be locked.
  int RenderBitmapDisplay(CImage* image);
  // A ruler's picture in window pixels: the shaded bar with its outline,
  // the graduations and numbers along its long edges and its unit name.
  // 0, also without drawing for no target; 5 when it cannot be locked; the
  // glyph build's failure.
  int RenderRulerDisplay(CImage* image);
  // The stencil's picture fitted and centred in the thumbnail at 95 % of
  // the size that fits, its scale and position put back after. Nothing
  // for a circle, a mask of one level, no canvas or images without pixels.
  void RenderThumbnail(CImage* thumbnail);
  // The source unscaled with its centre at the point and its x axis along
  // the unit direction: 8-bit sources as black ink, others as pictures.
  static int StampRotatedImage(CImNav* target, CImageBase* source, tCPointF centre,
                               tCPointF direction);
  // The digits and points of the text from the glyph cache, centred on the
  // point along the direction; 6 when a glyph is missing.
  static int DrawRulerLabel(const tCString& text, tCPointF centre, tCPointF direction,
                            CImNav* target);
  // The glyph cache: digits 0 to 9, the point, the names of units 0 to 3.
  static int BuildRulerGlyphs();
  static int GetRulerGlyphCount();
  static CImage8* GetRulerGlyph(int index);
  static constexpr int kRulerUnitNameStrings[4] = {124040, 124041, 124042, 124043};
  static constexpr int kRulerEndImage = 124032;
  // Blurs the half-size 16-bit sums in the low halves and moves the red
  // bytes of the full-size pixels that show anything by the relief they
  // give, upsampled by two.
  static void EmbossFromHalfSize(CImNav* half, CImNav* full);
  // What the stencil is, in a line, for lists and logs.
  const char* Describe() const;

  // The menus whose entries a stencil carries out: the stencil pane's and
  // its own context menu; their entries are named by their texts' ids.
  static constexpr int kPaneMenu = 51200;
  static constexpr int kContextMenu = 51201;
  static constexpr uint32_t kEntryInches = 0xB2D05F0Cu;
  static constexpr uint32_t kEntryCentimetres = 0xB2D05F0Du;
  static constexpr uint32_t kEntryMillimetres = 0xB2D05F0Eu;
  static constexpr uint32_t kEntryRemove = 0xB2D05F52u;
  static constexpr uint32_t kEntryRulerMode = 0xB2D05F53u;
  static constexpr uint32_t kEntryStencilMode = 0xB2D05F54u;
  static constexpr uint32_t kEntryGuideMode = 0xB2D05F55u;
  static constexpr uint32_t kEntryFlipHorizontal = 0xB2D05F56u;
  static constexpr uint32_t kEntryFlipVertical = 0xB2D05F57u;
  static constexpr uint32_t kEntryInvert = 0xB2D05F58u;
  static constexpr uint32_t kEntrySaveMask = 0xB2D05F59u;
  static constexpr uint32_t kEntryShowHide = 0xB2D05F5Cu;
  static constexpr uint32_t kEntryScaleBack = 0xB2D05F5Eu;
  static constexpr uint32_t kEntryPinToCentre = 0xB2D05F5Fu;
  static constexpr uint32_t kEntryRotation = 0xB2D05F60u;
  static constexpr uint32_t kMessageMenuChoice = 0xFF00110Du;
  static constexpr uint32_t kMessageTypedText = 0xFF00104Eu;
  static constexpr uint32_t kQueryCursor = 0xFF00104Bu;
  // Carries out the entry of one of the two menus; anything else, or a
  // stencil without a manager, does nothing. 0 or a rebuild's failure.
  int OnMenuCommand(int menuId, uint32_t entry);
  // The entries to tick and to grey out in the stencil's menus.
  void MenuStates(tCArray<int>& checked, tCArray<int>& disabled) const;
  // The rotation prompt's answer in degrees: a finite number is clamped to
  // 0..360 and asked for as turns in [0, 1); anything else is ignored.
  int TakeTypedRotation(const tCString& text);
  // The pointer a press would explain: the arrow over a ruler's end, the
  // move, rotate or scale cursor by key or tool, else no wish.
  static int ChooseCursor(int tool, int space, int control, int alt, int overRulerEnd);

  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int OnTick() override;

  // What the undo records ask of a stencil.
  uint32_t GetStencilId() const override { return static_cast<uint32_t>(id); }
  int WriteStencil(tCStream* stream, int flag) override { return Write(stream, flag); }
  int ReadStencil(tCStream* stream, int64_t length, int* shown) override;
  void SetStencilId(uint32_t value) override { id = static_cast<int32_t>(value); }
  void Remove() override { RemoveFromParent(1); }
  void SetShown(int shown) override { SetShown(shown, 0, 1); }
  int IsShown() const override { return IsVisible(); }
  void UpdateImaging() override;
  void StartFade() override { StartShowAnimation(1); }
  void HideCompanion() override { SetPinVisible(0, 0); }

  int32_t id;
  float scale = 1.0f;
  // In turns.
  float rotation = 0.0f;
  // From the stencil centre, canvas pixels.
  tCPointF pinOffset;
  // Of the stencil centre from the canvas centre, canvas pixels.
  tCPointF position;
  int32_t flipHorizontal = 0;
  int32_t flipVertical = 0;
  int32_t invert = 0;
  int32_t shape = kShapeUnset;
  int32_t mode = kModeStencil;
  float rulerLength = 350.0f;
  int32_t rulerUnitA = 0;
  int32_t rulerUnitB = 1;
  float aspect = 1.0f;

 private:
  struct SQuads {
    std::array<tCPointF, 4> frame;
    std::array<tCPointF, 4> drawn;
  };
  // The frame and drawn quads in window coordinates.
  SQuads ComputeQuads(CLayerCanvas* canvas) const;
  // The picture of the shape; a circle shows nothing.
  int RenderDisplay();
  // The mask level whose size is nearest the stencil's on the canvas.
  int ChooseCoverageLevel() const;
  int ChooseMode(int newMode);
  int OpenRotationPrompt();
  int AnswerCursorQuery(int32_t* code);
  int RenderBitmapCoverage(CImage16* mask, const tCRect& area) const;
  int RenderRulerCoverage(CImage16* mask, const tCRect& area) const;
  void MarkDirty() { m_dirty = 1; }
  void ApplyFade(CWidget* widget, CTimeStep& fade, int restartOnHover);
  static int32_t NextSerialId();

  CFrisketHost* m_host = nullptr;
  std::vector<std::unique_ptr<CImage8>> m_levels;
  int m_dirty = 0;
  tCRect m_maskRect;
  CWidget* m_pinWidget = nullptr;
  CTimeStep m_pinFade{0.0f, 1.0f, 40.0f, 0.1f, 1};
  CTimeStep m_showFade{0.0f, 1.0f, 40.0f, 0.1f, 1};
  int m_interactive = 0;
  int m_quickImage = 1;
  int m_shownOpacity = 180;
  std::array<tCPointF, 4> m_lastQuad{};
  int m_storedShown = 1;
};
