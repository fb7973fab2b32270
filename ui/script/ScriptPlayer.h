#pragma once
#include <cstdint>

#include "framework/base/WideString.h"
#include "ui/kit/ControlPane.h"

class CTxEdWidget;
class CTxWidget;
class CWidget;
struct ScriptHeaderInfo;

// The dialog between loading a script and playing it: the script's
// preview, name, author and comment, a warning for a script of a newer
// program, whether to wait out the recorded pauses, and the size of the
// new painting (the recorded one, or a width and height typed at the
// recorded proportions). OK makes the painting, opens the playback
// controls and starts playback; every other ending stops the script
// manager. UI thread only.
class CTN3ScriptPlayer : public CTN3ControlPane {
 public:
  static constexpr int kPaneId = 129800;
  static constexpr int kPreviewId = 129010;
  static constexpr int kInfoGroup = 129015;
  static constexpr int kNameText = 129016;
  static constexpr int kAuthorText = 129017;
  static constexpr int kCommentGroup = 129020;
  static constexpr int kGroupText = 129021;
  static constexpr int kWarningGroup = 129823;
  // The layout compiler keeps ids unique within a layout, so the warning
  // has a text of its own beside the comment's.
  static constexpr int kWarningText = 129824;
  static constexpr int kOptionsGroup = 129801;
  static constexpr int kSkipPausesToggle = 129808;
  static constexpr int kRecordedSizeToggle = 129809;
  static constexpr int kHeightField = 129813;
  static constexpr int kWidthField = 129814;
  static constexpr int kRowEnd = 129810;
  static constexpr int kRowBetween = 129811;
  static constexpr int kRowStart = 129812;
  static constexpr int kKeptOptions = 129803;
  static constexpr int kHiddenOptions = 129804;
  static constexpr int kAllFeaturesNote = 129820;
  static constexpr int kAllFeaturesText = 129821;
  static constexpr int kUnnamedString = static_cast<int>(3000000530u);
  static constexpr int kAuthorString = static_cast<int>(3000000565u);
  static constexpr int kNewerString = static_cast<int>(3000000631u);
  static constexpr int kNewerDetailString = static_cast<int>(3000000632u);
  static constexpr int kPlayLabelString = static_cast<int>(3000000615u);
  static constexpr int kPaintingFailedString = static_cast<int>(0xB2D05F92u);
  static constexpr int kProgramVersionString = 100;
  static constexpr uint32_t kMessageNewPainting = 0xFF000002u;
  static constexpr uint32_t kNoticePaintingReplaced = 0xFF00108Bu;
  static constexpr uint32_t kMessageValueChosen = 0xFF001039u;
  // The sides a new painting may have.
  static constexpr int kSmallestSide = 50;
  static constexpr int kLargestSide = 32000;
  // A text is at most this tall; groups end this far below their text.
  static constexpr int kTallestText = 500;
  static constexpr int kGroupMargin = 7;

  CTN3ScriptPlayer();
  ~CTN3ScriptPlayer() override;

  int BuildControls(int64_t first, int64_t second) override;
  int OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int Accept(int buttonId) override;
  int OnClosed(int64_t buttonId, int64_t flag) override;
  int OnNotify(uint32_t code, tCCmdTarget* sender, int64_t payload) override;

  // The text of the other size field: the width's for the height and the
  // other way round; null for any other id.
  CTxEdWidget* GetOtherSizeField(int fieldId);
  // Custom size: the fields take typing; recorded size: they show the
  // recorded size and are not drawn.
  void EnableSizeFields(int enable, int repaint);
  // A side typed into a size field, read as its digits say and kept
  // within the sides a painting may have, however long the text.
  static int SideOfText(const tCString& text);
  // The other side at the recorded proportions.
  static int ProportionalSide(int side, int recordedSide, int recordedOtherSide);

  static int OnSizeFieldKey(intptr_t pane, CWidget* widget, CWidget** handled, int key);
  static int OnSizeFieldClick(intptr_t pane, CWidget* widget, CWidget** handled, tCPoint point);

 private:
  CWidget* Find(int id) const;
  CTxEdWidget* FieldText(int id);
  int PlaceSections(const ScriptHeaderInfo& header);
  void BindOptions();
  int BindSizeFields();
  void PlaceSizeRow();
  int PlaceAllFeaturesNote();
  // A size field lost the focus: both fields at the recorded proportions.
  void CorrectSize(int fieldId);
  // Fits the text's height to what it needs, at most kTallestText, and
  // makes its group end below it.
  static void FitGroupToText(CWidget* group, CTxWidget* text);
  int CreatePainting(const ScriptHeaderInfo& header, int customSize);

  int m_listening = 0;
};
