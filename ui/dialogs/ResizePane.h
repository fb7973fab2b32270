#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"
#include "ui/kit/ControlList.h"
#include "ui/manager/Pane.h"

class CImage;
class CTextList;
class CTN3SizePreset;
class CTxEdWidget;
class CWidget;

// The dialog in which the painting gets a new pixel size: in mode 0 its
// content is scaled, in mode 1 (crop/expand) it keeps its pixels and lies
// in the new canvas where the knob of the preview puts it. The size is
// typed in pixels, in percent of the present size, or in a print unit with
// a resolution; two sliding panels show the one the user works in. OK
// sends the backbone only what changed. One pane per opening: it is
// modal and released after closing. The new-painting dialog derives from
// it and reuses its fields and arithmetic.
class CTN2ResizePane : public CTN3Pane {
 public:
  static constexpr int kPaneId = 102000;
  // Buttons.
  static constexpr int kWindowSizeButton = 102030;
  static constexpr int kTracingSizeButton = 102031;
  static constexpr int kOkButton = 102032;
  static constexpr int kCancelButton = 102033;
  static constexpr int kSizeMenuButton = 102034;
  static constexpr int kUnitMenuButton = 102035;
  static constexpr int kAnchorMenuButton = 102036;
  // The pixels-or-print-size choice and the choices' text list.
  static constexpr int kUnitModeControl = 102007;
  static constexpr int kUnitModeChoices = 102008;
  static constexpr int kKeepProportionsToggle = 102040;
  // The ten fields: two tab rings of five.
  static constexpr int kWidthField = 102060;
  static constexpr int kHeightField = 102061;
  static constexpr int kWidthPercentField = 102062;
  static constexpr int kHeightPercentField = 102063;
  static constexpr int kUnitResolutionField = 102064;
  static constexpr int kUnitWidthField = 102065;
  static constexpr int kUnitHeightField = 102066;
  static constexpr int kUnitWidthPercentField = 102067;
  static constexpr int kUnitHeightPercentField = 102068;
  static constexpr int kResolutionField = 102069;
  static constexpr int kFieldCount = 10;
  // Panels: pixel and print size (sliding sideways), and the second pair
  // (sliding up and down).
  static constexpr int kPixelPanel = 102001;
  static constexpr int kUnitPanel = 102002;
  static constexpr int kPixelLowerPanel = 102004;
  static constexpr int kUnitLowerPanel = 102005;
  static constexpr int kBackgroundImage = 102003;
  // Labels whose texts follow the size.
  static constexpr int kUnitCaption = 102017;
  static constexpr int kUnitWidthLabel = 102018;
  static constexpr int kUnitHeightLabel = 102019;
  static constexpr int kPixelSizeLabel = 102020;
  static constexpr int kPrintSizeLabel = 102021;
  static constexpr int kResolutionUnitLabel = 102022;
  // The crop/expand preview.
  static constexpr int kCropArea = 102050;
  static constexpr int kPreviewContainer = 102051;
  static constexpr int kKnob = 102052;
  static constexpr int kPreviewTooWide = 102058;
  // Menus.
  static constexpr int kUnitMenu = 51500;
  static constexpr int kFixedSizeEntries = 51511;
  static constexpr int kAnchorMenu = 102055;
  static constexpr int kSizeMenu = 102070;
  static constexpr int kFirstAnchorItem = static_cast<int>(0xB2D05E42u);
  // The size menu's values.
  static constexpr int kSizeItemWindow = static_cast<int>(0xB2D05F4Bu);
  static constexpr int kSizeItem640 = static_cast<int>(0xB2D05F4Cu);
  static constexpr int kSizeItem800 = static_cast<int>(0xB2D05F4Du);
  static constexpr int kSizeItem1024 = static_cast<int>(0xB2D05F4Eu);
  static constexpr int kSizeItemSavePreset = static_cast<int>(0xB2D05F4Fu);
  static constexpr int kManageSizePresets = static_cast<int>(0xB2DFA122u);
  static constexpr int kPresetsHeading = static_cast<int>(0xB2D05E19u);
  static constexpr int kAnchorCount = 9;
  // Label strings.
  static constexpr int kOkLabel = static_cast<int>(0xB2D05E10u);
  static constexpr int kCancelLabel = static_cast<int>(0xB2D05E0Fu);
  static constexpr int kMenuButtonLabel = 130050;
  // The painting's pictures: the preview fits in this square, the
  // container is at most this high and stands centred on this line.
  static constexpr int kPreviewSide = 400;
  static constexpr int kContainerMaxHeight = 134;
  static constexpr int kContainerCentreY = 348;
  // What the content leaves beside the container.
  static constexpr int kContainerMargin = 100;
  static constexpr int kResizeHeight = 295;
  // To the backbone: the painting's description (a query through a
  // pointer to a pointer), the tracing image (likewise), the painting's
  // picture resampled into an image, and OK's requests.
  static constexpr uint32_t kMessageProject = 0xFF000005u;
  static constexpr uint32_t kMessageTracingImage = 0xFF00002Bu;
  static constexpr uint32_t kMessagePreviewPicture = 0xFF001044u;
  static constexpr uint32_t kMessageResize = 0xFF001069u;
  static constexpr uint32_t kMessageResolution = 0xFF00106Au;
  static constexpr uint32_t kMessageSizeUnit = 0xFF00106Bu;
  static constexpr int kCropHeight = 460;

  CTN2ResizePane();
  ~CTN2ResizePane() override;

  // 22 for a missing field, container or knob; 24 when a field cannot be
  // made. Missing buttons, toggle, type control or image are left out.
  int Build(int64_t first, int64_t second) override;
  int OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // Asks the backbone for the painting: its error, or 24 without one or
  // when the preview cannot be made. The payload's low and high words are
  // the mode.
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  // OK (102032) sends what changed; any other result nothing. 0.
  int OnClosed(int64_t first, int64_t second) override;
  int OnOpened() override;
  // 2 for the unit, anchor and size menus.
  int OnMenuChoice(int menu, int item) override;
  void ApplyTint(uint32_t colour, int redraw) override;
  int DestroyWidgets() override;
  // A field's text widget losing the focus commits its text.
  int OnNotify(uint32_t code, tCCmdTarget* sender, int64_t payload) override;

  // The text widget of the field after (forward 1) or before (0) the field
  // of the id in its ring; null for another id.
  virtual CTxEdWidget* NextField(int fieldId, int forward);
  // 0, or UpdateCanvasPreview's answer.
  virtual int SetMode(int mode, int extra);
  virtual int OnButton(CTN2Control* control);

  // The size arithmetic (ResizePaneFields.cpp). Width and height are
  // pixels when from pixels is 1, else whole percent of the present size.
  int UpdateFields(int fromPixels, int width, int height, int redraw);
  int SetDimension(float value, int isWidth, int redraw, int isPixels);
  int SetPercent(float value, int isWidth, int redraw);
  int SetResolution(float value, int redraw);
  // Reads the field's text into its setter; a text widget of no field is
  // ignored. 0.
  int CommitField(const CWidget* textWidget);

  // Shows the pixel or the print-size panels: 22 when one is missing.
  int SetPixelMode(int pixelMode, int immediate, int redraw);

  // The crop/expand preview (ResizePaneCanvasPreview.cpp).
  int UpdateCanvasPreview(int redraw);
  // Within the container; nothing without a knob. 0.
  int MoveKnob(int x, int y, int immediate, int redraw);
  // Item k of the anchor menu: the knob goes to its place. Nothing outside
  // 0..8.
  int ChooseAnchor(int k);
  // Where the old top-left lands in the new canvas: 0, 0 in mode 0.
  tCPoint GetContentOffset() const;
  // The anchor menu as the right button opened it, when released over the
  // container.
  int ShowAnchorMenu();

  // The size menu (ResizePaneSizeMenu.cpp): its fixed entries, then the
  // size presets read again at every opening. 0; 24 when a text list
  // cannot be had or the presets cannot be listed.
  int BuildSizeMenu();
  // A choice of the size menu: always 2.
  int OnSizeMenuChoice(int item);
  // The window size and the standard sizes switch to pixel mode; other
  // values do nothing. 0.
  int ApplyStandardSize(int value);
  // The preset of the last menu built; nothing outside it or for one not
  // complete. 0.
  int ApplySizePreset(int index);
  // Asks for a file in the user's folder; 0.
  int SaveSizePreset();
  int GetSizePresetCount() const { return static_cast<int>(m_sizeMenu.presets.size()); }

  int GetInputUnit() const { return m_pixelMode ? 0 : m_printUnit; }
  CTN2Control* FindControl(int id) const { return m_controls.Find(id); }
  tCPoint GetCurrentSize() const { return m_currentSize; }
  tCPoint GetNewSize() const { return m_newSize; }
  tCPoint GetNewPercent() const { return m_newPercent; }
  float GetResolution() const { return m_resolution; }
  int GetPrintUnit() const { return m_printUnit; }
  int GetMode() const { return m_mode; }
  int IsPixelMode() const { return m_pixelMode; }
  int KeepsProportions() const { return m_keepProportions; }
  CWidget* GetPreviewContainer() const { return m_previewContainer; }
  CWidget* GetKnob() const { return m_knob; }
  const CImage* GetPreviewImage() const { return m_previewImage.get(); }
  tCPointF GetAnchor() const { return {m_anchorX, m_anchorY}; }

  // Widget callbacks; the data is the pane.
  static int OnMainKeyDown(intptr_t pane, CWidget* widget, CWidget** handled, int key);
  static int OnFieldKeyDown(intptr_t pane, CWidget* widget, CWidget** handled, int key);
  static int OnFieldLeftDown(intptr_t pane, CWidget* widget, CWidget** handled, tCPoint point);
  static int OnKnobDrag(intptr_t pane, CWidget* widget, CWidget** handled, tCPoint point,
                        int phase);
  static int OnPreviewRightDown(intptr_t pane, CWidget* widget, CWidget** handled, tCPoint point);

 protected:
  explicit CTN2ResizePane(int paneId);

  // The field's control, or null.
  CTN2Control* Field(int fieldId) const;
  CTxEdWidget* FieldText(int fieldId) const;
  void SetFieldText(int fieldId, const tCString& text);
  // The id that follows (precedes) the id in the ring; -1 when it is not
  // in it.
  static int NextInRing(std::span<const int> ring, int fieldId, int forward);
  // A field being edited gives its text up before the pane acts.
  void CommitFocusedField();
  // Sends the interface sound.
  void PlaySound(int sound);
  void PlaceCentred();
  CWidget* FindWidget(int id) const;

  CTN3ControlList m_controls;
  int m_keepProportions = 1;
  tCPoint m_currentSize{0, 0};
  tCPoint m_newSize{0, 0};
  tCPoint m_newPercent{0, 0};
  int m_mode = 0;
  int m_pixelMode = 1;
  int m_printUnit = 1;
  float m_resolution = 72.0f;

 private:
  int BindFields();
  void BindButtons();
  void TileBackground();
  int MakePreviewImage(int width, int height);
  // OK's requests to the backbone.
  void ApplySize();
  int ShowMenu(int menuId, int checkedItem, CWidget* anchor);
  void WriteLabels(float printWidth, float printHeight);
  // The knob's limits in the container, by the present and the new size.
  tCRect KnobTravel() const;
  // The anchor's knob place in the container as it is.
  tCPoint AnchorPlace(int k) const;

  CWidget* m_previewContainer = nullptr;
  CWidget* m_knob = nullptr;
  std::unique_ptr<CImage> m_previewImage;
  float m_anchorX = 0.5f;
  float m_anchorY = 0.5f;
  // The anchor the knob was last put at; -1 once it was dragged. A knob at
  // an anchor gives that anchor's exact offset.
  int m_knobAnchor = 4;
  // Where the knob was grasped, in its own coordinates.
  tCPoint m_grasp{0, 0};
  int m_listening = 0;
  // The size menu's own copy of the fixed entries, and the presets it
  // lists.
  struct SSizeMenuState {
    SSizeMenuState();
    ~SSizeMenuState();
    std::unique_ptr<CTextList> fixed;
    std::vector<std::unique_ptr<CTN3SizePreset>> presets;
  };
  SSizeMenuState m_sizeMenu;
  // What the pane last wrote into each field.
  tCString m_writtenTexts[kFieldCount];
};
