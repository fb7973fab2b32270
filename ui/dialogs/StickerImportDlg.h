#pragma once
#include <cstdint>

#include "content/stickers/StickerPlaneSet.h"
#include "framework/base/ChunkHeader.h"
#include "framework/base/FileRef.h"
#include "framework/base/Geometry.h"
#include "ui/manager/UIBaseObject.h"

class CImWidget;
class CRoRectWidget;
class CStickerSheet;
class CTxEdWidget;
class CWidget;
class tCStream;

// The modal sticker importer: one image per sticker plane in eight rows
// (two groups of colour, height, shine and metal), a grid of X columns by
// Y rows, a 300 x 300 preview of the chosen row with the grid over it, and
// OK, which cuts the planes into one sticker per cell and saves the sheet
// file; Load sheet opens a sheet file back into the rows. The
// window is made in code on the first opening and kept, hidden, between
// openings, with its planes and grid. The UI manager makes the dialog on
// the first kMessageOpen and owns it.
class CStickerImportDlg : public CTN3UIBaseObject {
 public:
  static constexpr uint32_t kMessageOpen = 0xFF0010D5u;
  // From a text field: Enter ended the edit; the field lost the focus.
  static constexpr uint32_t kMessageEditFinished = 0xF0000003u;
  static constexpr uint32_t kMessageFocusLost = 0xF0000001u;
  // To the backbone after a sheet was written: the library reads again.
  static constexpr uint32_t kMessageReloadLibrary = 0xFF0010DCu;
  static constexpr uint32_t kSheetFileKind = 0xFF004105u;
  static constexpr uint32_t kImageFileKind = 0xFF00410Cu;
  // Typed grid counts are kept within 1..30.
  static constexpr int kMaxTypedGrid = 30;
  static constexpr int kRowCount = CSticker::kPlaneCount;
  static constexpr int kPreviewSize = 300;
  static constexpr int kWindowWidth = 660;
  static constexpr int kWindowHeight = 380;
  // Row selection shows as the glow under the bar; here as its fill.
  static constexpr uint32_t kRowColour = 0xFFA0A0A0u;
  static constexpr uint32_t kSelectedRowColour = 0xFFE8E8A0u;

  // Widget ids.
  static constexpr int kWindowId = ChunkTag('s', 't', 'k', 'I');
  static constexpr int kPreviewId = ChunkTag('s', 'i', 'p', 'p');
  static constexpr int kGridId = ChunkTag('s', 'i', 'g', 'w');
  static constexpr int kRowBarId = ChunkTag('s', 'i', 'x', 'p');
  static constexpr int kRowLabelId = ChunkTag('s', 'i', 'p', 't');
  static constexpr int kRowButtonId = ChunkTag('s', 'i', 'p', 'b');
  static constexpr int kColumnsFieldId = ChunkTag('s', 'i', 'g', 'd');
  static constexpr int kRowsFieldId = ChunkTag('s', 'i', 'g', 'e');
  static constexpr int kLoadSheetId = ChunkTag('s', 'i', 'L', 'S');
  static constexpr int kOkId = ChunkTag('s', 'i', 'O', 'K');
  static constexpr int kCancelId = ChunkTag('s', 'i', 'N', 'O');

  // Strings.
  static constexpr int kTitleString = static_cast<int>(0xB2D05FEAu);
  static constexpr int kFirstGroupString = static_cast<int>(0xB2D05FF4u);
  static constexpr int kFirstPlaneKindString = static_cast<int>(0xB2D05FF6u);
  static constexpr int kLoadSheetString = static_cast<int>(0xB2D05FFAu);
  static constexpr int kColumnsString = static_cast<int>(0xB2D05FFBu);
  static constexpr int kRowsString = static_cast<int>(0xB2D05FFCu);
  static constexpr int kOkString = static_cast<int>(0xB2D05E10u);
  static constexpr int kCancelString = static_cast<int>(0xB2D05E0Fu);
  static constexpr int kDefaultSheetName = 219;
  static constexpr int kSheetExtensionString = 212;
  static constexpr int kImportedImageString = static_cast<int>(0xB2D061A0u);

  CStickerImportDlg();
  ~CStickerImportDlg() override;

  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  CWidget* GetWidget() const override { return nullptr; }

  // Builds the window when needed and shows it on the modal stack; 0
  // without a main backdrop, the building's failure.
  int Open();
  // Hides the window and takes it off the modal stack.
  void Close();
  int IsShown() const;
  int BuildWindow();
  CRoRectWidget* GetWindow() const { return rootWidget; }

  // The preview: the row's plane fitted without enlarging, or the empty
  // pattern; then the grid. 0; 22 without the preview.
  int ShowPlane(int row);
  int DrawEmptyPreview(int present);
  // The grid lines over the shown image, from the counts. 0.
  int UpdateGrid();
  // Both fields read into the counts (limited to 1..30, a field showing
  // the number it was limited to), then the grid; the field that ended
  // its edit first.
  int ReadGridFields(int endedField);
  void SelectRow(int row);

  // The stream's image into the row's plane (32 bits for the colour rows,
  // grey for the others): 0, or the loader's failure, the plane then kept
  // empty of pixels; label is the row's new label.
  int LoadPlaneImage(tCStream* stream, int row, const tCString& label);
  int ClearPlane(int row);

  // The buttons' actions, by button id (a row button's id carries its row).
  int RunButton(int id);
  // Row button: the chooser's image into the row; with Ctrl the row is
  // emptied.
  int ChoosePlaneImage(int row);
  // OK: the planes cut into a sheet that is written to the chosen file;
  // 2 (quietly) when no colour plane can be cut or the choice is
  // cancelled; 16 when the file cannot be written, the window then open.
  int SaveSheet();
  // Writes the sheet to the file, through a temporary file: 0 or 16.
  int WriteSheetFile(CStickerSheet* sheet, const tCFRef& file);
  // Load sheet: a sheet file chosen by the user back into the rows.
  int LoadSheet();
  int OpenSheetFile(const tCFRef& file);
  void ImportSheet(const CStickerSheet& sheet);

  const CStickerPlaneSet& GetPlanes() const { return planes; }
  CStickerPlaneSet& GetPlanes() { return planes; }
  int GetSelectedRow() const { return selectedRow; }
  const tCRect& GetShownRect() const { return shownRect; }
  const uint8_t* GetSheetId() const { return sheetId; }
  CWidget* FindWidget(int id) const;
  CTxEdWidget* FindField(int id) const;
  tCString GetRowLabel(int row) const;

  // Widget callbacks, the dialog as data.
  static int OnRowClick(intptr_t dialog, CWidget* widget, CWidget** handled, tCPoint point);
  static int OnButtonClick(intptr_t dialog, CWidget* widget, CWidget** handled, tCPoint point);
  static int OnDrag(intptr_t dialog, CWidget* widget, CWidget** handled, tCPoint point);

 private:
  int MakeWidgets(CRoRectWidget* window);
  int MakeRow(CRoRectWidget* window, int row);
  int MakeGridField(CRoRectWidget* window, int x, int fieldId, int labelString);
  int MakeFileReferences();
  void SetRowLabel(int row, const tCString& text);
  void ShowCount(int fieldId, int count);
  int DragWindow();

  CRoRectWidget* rootWidget = nullptr;
  CStickerPlaneSet planes;
  tCRect shownRect;
  tCFRef imageFileRef;
  tCFRef sheetFileRef;
  tCFRef loadedSheetRef;
  uint8_t sheetId[16] = {};
  int selectedRow = 0;
};
