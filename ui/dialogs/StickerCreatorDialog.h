#pragma once
#include <cstdint>

#include "content/stickers/StickerPlaneSet.h"
#include "framework/base/FileRef.h"
#include "framework/base/Geometry.h"
#include "ui/kit/ControlList.h"
#include "ui/manager/Pane.h"

class CImageBase;
class CStickerManager;
class CStickerSheet;
class CTN3ResourceCategory;
class CTextList;
class tCStream;

// Makes a sticker sheet out of images: eight wells hold the images of a
// sticker's eight planes, two sliders say into how many columns and rows
// each image is cut, a category of the sticker library and a name say
// where the sheet goes. Create cuts the wells into one sticker per cell,
// writes the sheet into the category's user folder and has the library
// read it. The menu adds a category or opens a sheet file back into the
// wells. Opened by "CID_CreateStickerSheetForGroup" with the serial of the
// category to preselect; made for one opening.
class CTN3StickerCreatorDialog : public CTN3Pane {
 public:
  static constexpr int kPaneId = 128600;
  static constexpr int kCreateButton = 128610;
  static constexpr int kCancelButton = 128611;
  static constexpr int kDragImage = 128612;
  static constexpr int kCategoryPopup = 128614;
  static constexpr int kMenuButton = 128615;
  static constexpr int kCategoryList = 128616;
  static constexpr int kNameField = 128618;
  static constexpr int kPreview = 128620;
  static constexpr int kGrid = 128621;
  static constexpr int kColumnsSlider = 128630;
  static constexpr int kRowsSlider = 128631;
  static constexpr int kWellLabel = 128641;
  static constexpr int kWellImage = 128642;
  static constexpr int kWellThumbnail = 128643;
  static constexpr int kWellMarker = 128644;
  static constexpr int kWellLoad = 128645;
  static constexpr int kWellClear = 128646;
  static constexpr int kFirstWell = 128660;
  static constexpr int kWellCount = 8;
  static constexpr int kPaneMenu = 100038;
  static constexpr int kTitleString = static_cast<int>(0xB2D05FEAu);
  static constexpr int kDefaultNameString = static_cast<int>(0xB2D05FEFu);
  static constexpr int kOverwriteQuestion = static_cast<int>(0xB2D06108u);
  static constexpr int kBuiltInQuestion = static_cast<int>(0xB2D06109u);
  static constexpr int kCategoryPrompt = static_cast<int>(0xB2D05F63u);
  static constexpr int kNewCategoryEntry = static_cast<int>(0xB2DFA0F9u);
  static constexpr int kOpenSheetEntry = static_cast<int>(0xB2D05FFAu);
  static constexpr int kSheetExtensionString = 212;
  static constexpr uint32_t kMessagePromptReply = 0xFF00104Eu;
  static constexpr uint32_t kMessageYesNoReply = 0xFF001115u;
  static constexpr uint32_t kMessageSheetRewritten = 0xFF0010E7u;
  static constexpr uint32_t kMessageCategoryShown = 0xFF0010E2u;
  // The file kinds of the chooser: images, and sticker sheets.
  static constexpr uint32_t kImageFileKind = 0xFF004112u;
  static constexpr uint32_t kSheetFileKind = 0xFF004105u;
  // A press on a well becomes a drag past this many pixels.
  static constexpr int kDragThreshold = 6;

  CTN3StickerCreatorDialog();
  ~CTN3StickerCreatorDialog() override;

  // 24 without the preview, the grid holder or the name field.
  int Build(int64_t first, int64_t second) override;
  // The low word of first, when not 0, is the category to preselect.
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  int OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // Closing with the Create button's id writes the sheet.
  int OnClosing(int transition, int redraw, int64_t first, int64_t second) override;
  int OnOpened() override;
  int OnMenuChoice(int menu, int item) override;
  void ApplyTint(uint32_t colour, int redraw) override;
  int DestroyWidgets() override;

  // Wells, by well id (kFirstWell + i, i the plane); -1 stands for all.
  static int PlaneOfWell(int well) { return well - kFirstWell; }
  CImageBase* GetWellImage(int well) const;
  // Decodes the stream into the well (its old image cleared): 0, 6
  // without a stream, 24 when no image can be made, the decoder's code
  // (the well then empty).
  int LoadWellFromStream(tCStream* stream, int well, int select);
  // The chooser's file into the well; failures are reported. 0.
  int LoadWellFromFile(int well);
  int ClearWell(int well, int update);
  int CopyWell(int from, int to, int update);
  int SelectWell(int well, int repaint);
  int GetSelectedWell() const;
  int ShowWellInPreview(int well, int repaint);
  void UpdateWellThumbnails(int well);
  void UpdateClearButtons(int well);
  void ClearPreview();
  void UpdateGrid(int repaint);
  int GetColumns() const { return m_planes.GetColumns(); }
  int GetRows() const { return m_planes.GetRows(); }
  // The grid as the sliders' values in [0, 1] give it.
  void SetGridFromSlider(int slider, float value);

  // Create: the checks, the file and the questions (see the notes in the
  // source). 0 after a reported failure or a question; 6 when the
  // category's user folder cannot be made; else the close's result.
  int Create();
  // Cuts the wells into a sheet and writes it over the target, through a
  // temporary file. 0 (failures are reported).
  int WriteSheet();
  // A sheet file chosen by the user, back into the wells: 2 when opened.
  int OpenSheetIntoWells();
  int LoadSheetIntoWells(const CStickerSheet& sheet);
  // The categories of the sticker library into the popup: 6 without the
  // sticker manager.
  int FillCategoryList(int categorySerial, int redraw);
  int OnCategoryNamed(const tCString& name);

  const tCFRef& GetTargetFile() const { return m_targetFile; }
  const uint8_t* GetSheetId() const { return m_sheetId; }
  CTN2Control* FindControl(int id) const { return m_controls.Find(id); }
  CWidget* FindWell(int well) const;

  static int OnPaneKey(intptr_t dialog, CWidget* widget, CWidget** handled, int key);

 private:
  struct SWellDrag;
  static int WellDragStep(intptr_t data, CWidget* widget);
  int OnControlPressed(CTN2Control* control);
  int OnButtonClicked(CTN2Control* control);
  int DragFromWell(int well);
  CStickerManager* StickerManager();
  CTN3ResourceCategory* ChosenCategory();
  tCString TypedName() const;
  int AskQuestion(int questionId, int yesLabel, const tCString& message);
  void NewSheetId();

  CTN3ControlList m_controls;
  CStickerPlaneSet m_planes;
  // Where the preview shows the selected well's image, in the preview's
  // own coordinates.
  tCRect m_previewRect;
  tCFRef m_targetFile;
  // The existing sheet file being overwritten or that was opened; unset
  // when none.
  tCFRef m_replacedFile;
  uint8_t m_sheetId[16] = {};
};
