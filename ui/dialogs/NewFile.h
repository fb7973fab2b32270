#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/Array.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "ui/dialogs/ResizePane.h"

class CImage;
class CPaperPreview;
class CTN3CanvasPreset;
class CTN3Pane;
class CTN3ResourceCollection;
class CTextList;
struct CCanvasInfo;
struct CTN3MenuInfo;

// The dialog that makes a new painting: the resize pane without what only
// an existing painting has (percentages, linked sides, the crop preview),
// with an optional image file whose size the painting may take and whose
// path goes with it as the tracing image. OK sends the backbone the new
// painting's description; Cancel gives the document back the modified
// flag it had when the dialog opened. Only the pane factory makes it.
class CTN3NewFile : public CTN2ResizePane {
 public:
  static constexpr int kPaneId = 2000;
  static constexpr int kPaperPreview = 2012;
  static constexpr int kImageThumbnail = 2013;
  static constexpr int kPresetButton = 2014;
  static constexpr int kImageMenuButton = 2015;
  static constexpr int kNoImageNote = 2016;
  static constexpr int kImageMenu = 2017;
  static constexpr int kPresetMenu = 2018;
  static constexpr int kCanvasPaneId = 124400;
  static constexpr uint32_t kMessageCanvasChosen = 0xFF00112Au;
  static constexpr int kChooseImageItem = static_cast<int>(0xB2D05F8Fu);
  static constexpr int kClearImageItem = static_cast<int>(0xB2D05F90u);
  static constexpr int kCanvasSettingsItem = static_cast<int>(0xB2D05F91u);
  static constexpr int kPaintingNameString = static_cast<int>(0xB2D06012u);
  static constexpr int kNotCreatedString = static_cast<int>(0xB2D05F92u);
  static constexpr int kImageNotOpenedString = static_cast<int>(0xB2D05F93u);
  static constexpr int kImageNotKeptString = static_cast<int>(0xB2D05F94u);
  static constexpr uint32_t kImageKind = 0xFF004102u;
  static constexpr uint32_t kMessageModifiedFlag = 0xFF00000Eu;
  static constexpr uint32_t kMessageNewPainting = 0xFF000002u;
  // To the backdrop: the stencils, rulers and guides go with the painting.
  static constexpr uint32_t kMessageDrawingAidsRemoved = 0xFF00108Bu;
  // The layout moves up by the keep-proportions row it leaves out, and the
  // size fields right where the percentages were.
  static constexpr int kRowHeight = 36;
  static constexpr int kFieldShift = 15;
  static constexpr int kButtonWidening = 35;
  static constexpr uint32_t kThumbnailBackground = 0xFFE6E6E6u;

  CTN3NewFile();
  ~CTN3NewFile() override;

  int Build(int64_t first, int64_t second) override;
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  // OK (102032) makes the painting; any other result restores the modified
  // flag. 0.
  int OnClosed(int64_t first, int64_t second) override;
  int OnMenuChoice(int menu, int item) override;
  // Two rings of three: the percentages are not shown.
  CTxEdWidget* NextField(int fieldId, int forward) override;
  // The dialog has one mode.
  int SetMode(int, int) override { return 0; }
  int OnButton(CTN2Control* control) override;

  // Asks the user for an image file and takes it.
  int ChooseImage();
  // Reads the image: its size and its thumbnail. A file that cannot be read
  // is reported and also forgets the image chosen before. 0 or the
  // failure.
  int TakeImage(const tCFRef& file);
  void ClearImage(int repaint);
  void ShowImageThumbnail(CImage* image, int repaint);
  // The image menu; without an image its clear item is disabled.
  void FillImageMenu(CTN3MenuInfo& request, tCArray<int>& disabled) const;
  int OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // The canvas menu: its canvas-settings item opens the canvas pane, and
  // the canvas presets follow by category.
  int ShowPresetMenu(CWidget* anchor);
  // A preset of the menu's categories: 2; 0 for a menu of no category.
  int OnPresetChosen(int menu, int item);
  // The preset file becomes the new painting's paper: 0, or its failure.
  int LoadCanvasPreset(const tCFRef* file);
  // The canvas pane in its dialog mode over this dialog, editing the new
  // painting's paper; none while one is open. 0, 24 when it cannot be
  // made.
  int OpenCanvasPane();
  // The paper the canvas pane handed back, kept for the new painting.
  int SetCanvasInfo(const CCanvasInfo* info);
  // The new painting's paper: the settings copied for new paintings, else
  // the default kept, else the painting's own, at full opacity. Null
  // when no preset can be made.
  CTN3CanvasPreset* GetCanvasPreset();
  CTN3Pane* GetCanvasPane() const { return m_canvasPane; }

  tCPoint GetImageSize() const { return m_imageSize; }
  const tCFRef* GetImageFile() const { return m_image.get(); }

 private:
  CTN3ResourceCollection* CanvasPresets() const;
  // The new painting's paper in the paper widget.
  void ShowPaper(int repaint);
  void AdjustLayout();
  void ShiftFields();
  void BindImageControls();
  void MakePainting();

  int32_t m_savedModified = 0;
  std::unique_ptr<tCFRef> m_image;
  std::unique_ptr<CTN3CanvasPreset> m_preset;
  // Set once the painter chose the paper: the painting then takes it.
  int m_paperChosen = 0;
  CTN3Pane* m_canvasPane = nullptr;
  std::unique_ptr<CTextList> m_presetMenu;
  std::unique_ptr<CPaperPreview> m_paperPreview;
  tCPoint m_imageSize{-1, -1};
};
