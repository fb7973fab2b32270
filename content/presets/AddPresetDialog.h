#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/WideString.h"
#include "ui/kit/ControlList.h"
#include "ui/manager/Pane.h"

class CImage;
class CTN3ResourceCategory;
class CTN3ResourceCollection;
class CTextList;
class tCFRef;

// The dialog that keeps the current tool's settings as a new preset: the
// name (the tool's name to begin with), one of the tool's categories and a
// thumbnail, the tool's icon until the user puts in a picture of his own.
// It asks before a preset of that name is replaced, and hands name,
// category and thumbnail to the preset manager when it closes with OK.
// UI thread only.
class CTN3AddPresetDialog : public CTN3Pane {
 public:
  static constexpr int kPaneId = 128200;
  static constexpr int kOkId = 128205;
  static constexpr int kCancelId = 128206;
  static constexpr int kCategoryWidgetId = 128210;
  static constexpr int kCategoryControlId = 112161;
  static constexpr int kCategoryListId = 128211;
  static constexpr int kCategoryMenuButtonId = 128212;
  static constexpr int kThumbnailButtonId = 128215;
  static constexpr int kThumbnailMenuId = 128216;
  static constexpr int kNameFieldId = 128221;
  static constexpr int kCategoryMenuId = 100034;
  static constexpr int kMenuArrowString = 130050;
  static constexpr int kThumbnailLabelString = static_cast<int>(3000000472u);
  // The thumbnail menu's entries.
  static constexpr int kUseIconEntry = static_cast<int>(3000000463u);
  static constexpr int kPictureFileEntry = static_cast<int>(3000000464u);
  static constexpr int kIconCreatorEntry = static_cast<int>(3000000465u);
  // The texts.
  static constexpr int kMissingPartString = static_cast<int>(3000000233u);
  static constexpr int kNameRefusedString = static_cast<int>(3000000223u);
  static constexpr int kReplaceOwnText = static_cast<int>(3000000466u);
  static constexpr int kReplaceOwnButton = static_cast<int>(3000000467u);
  static constexpr int kReplaceOwnTitle = static_cast<int>(3000000468u);
  static constexpr int kHideBuiltInTitle = static_cast<int>(3000000488u);
  static constexpr int kHideBuiltInText = static_cast<int>(3000000489u);
  static constexpr int kYesLabel = static_cast<int>(3000000016u);
  static constexpr int kCancelLabel = static_cast<int>(3000000015u);
  static constexpr int kPictureFailedString = static_cast<int>(3000000239u);
  static constexpr int kExtensionString = 206;
  // The question's custom data: the question it answers.
  static constexpr int32_t kQuestionKey = static_cast<int32_t>(0xB2DFA19Cu);
  static constexpr uint32_t kThumbnailKind = 0xFF00410Eu;
  static constexpr uint32_t kShowYesNoDialog = 0xB2DFA164u;
  static constexpr uint32_t kGetCustomPresetIcon = 0xB2DFA182u;
  static constexpr uint32_t kMessageClicked = 0xFF001034u;
  static constexpr uint32_t kMessageIconMade = 0xFF0010FDu;
  static constexpr uint32_t kMessageMenuChoice = 0xFF00110Du;
  static constexpr uint32_t kMessageAnswered = 0xFF001115u;
  static constexpr uint32_t kMessageCategoryChanged = 0xFF001128u;
  static constexpr uint32_t kMessageValue = 0xFF00103Au;
  static constexpr uint32_t kQueryShownCategory = 0xFF0010FCu;
  static constexpr uint32_t kQueryToolId = 0xFF000034u;
  static constexpr uint32_t kMessagePlaySound = 0xFF00001Fu;

  CTN3AddPresetDialog();
  ~CTN3AddPresetDialog() override;

  int Build(int64_t first, int64_t second) override;
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  int OnOpened() override;
  int OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // Adds the preset when closed with OK. 0.
  int OnClosed(int64_t first, int64_t second) override;
  int DestroyWidgets() override;
  void ApplyTint(uint32_t colour, int present) override;

  CTN2Control* FindControl(int id) const { return m_controls.Find(id); }
  // Refills the category list; an id other than -1 selects its category.
  // Any question still open is forgotten. 0.
  int FillCategoryList(int32_t categoryId, int update);
  // The tool's icon as the thumbnail. 0.
  int ResetThumbnail(int update);
  // The picture as the thumbnail; null asks the user for a picture file.
  // 0, or 24 when no image can be made.
  int SetThumbnail(CImage* image, int update);
  // The preset file of the name in the chosen category's user folder: 0,
  // or 6 when there is none.
  int MakePresetFileRef(const tCString& name, tCFRef& file);
  // OK or Enter: closes with OK, asks first when the name is taken, or
  // tells why not.
  int Confirm();

  int32_t GetToolCommand() const { return m_toolCommand; }
  int HasCustomThumbnail() const { return m_customThumbnail; }
  const tCFRef* GetPendingFile() const { return m_pendingFile.get(); }
  // The typed name, cleaned.
  tCString GetCleanName() const;

  static int OnNameKey(intptr_t dialog, CWidget* widget, CWidget** handled, int key);
  static int OnFrameKey(intptr_t dialog, CWidget* widget, CWidget** handled, int key);

 private:
  CTN3ResourceCollection* Collection();
  // The category of the control's rounded value, or null.
  CTN3ResourceCategory* ChosenCategory();
  CImage* ThumbnailImage() const;
  int OnAnswer(const CTN3Pane* question, int64_t answer);
  int ShowMenu(int menuId, CTextList* prebuilt);

  CTN3ControlList m_controls;
  CTextList* m_categoryList = nullptr;
  int32_t m_toolCommand = -1;
  int m_customThumbnail = 0;
  std::unique_ptr<tCFRef> m_pendingFile;
  // Tells the current question from a stale one: each question and each
  // refill of the category list takes the next number.
  int64_t m_question = 0;
};
