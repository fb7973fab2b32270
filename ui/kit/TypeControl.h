#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/ResourceObject.h"
#include "ui/kit/Control.h"

class CTN2Button;
class CTextList;
class tCImageList;

// The build value of a type control, filled by its pane on the stack.
class CTN3TypeControlData : public tCBaseObject {
 public:
  // The text list of the choices.
  int32_t textListId = 0;
  // An image list of one icon per choice, or -1 for text segments.
  int32_t imageListId = -1;
};

// A row of up to ten segments, one of them selected: the choices of a text
// list, shown as texts or as icons. A click on a segment selects it and
// reports it; the state shading (over effect 0 of the background) covers
// all but the selected segment.
class CTN3TypeControl : public CTN3Control {
 public:
  // To the owner: the index chosen by the user, through a pointer to a
  // float.
  static constexpr uint32_t kMessageValueChosen = 0xFF001039u;
  // From the owner: the index to select, through a pointer to a float.
  static constexpr uint32_t kMessageValue = 0xFF00103Au;
  // From the menu manager: a choice of the control's popup menu; the
  // sender argument is the menu's description id, the payload the value.
  static constexpr uint32_t kMessageMenuChoice = 0xFF00110Du;
  static constexpr int kMostSegments = 10;
  static constexpr int kBackgroundId = 130401;
  static constexpr int kNameLabelId = 130402;
  static constexpr int kSelectionLabelId = 130403;
  static constexpr int kSeparatorId = 130404;
  static constexpr int kIconSegmentId = 130410;
  static constexpr int kIconId = 130411;
  static constexpr int kTextSegmentId = 130412;
  static constexpr int kTextId = 130413;
  static constexpr int kSkinId = 130003;
  // The user values of each segment's widget.
  static constexpr unsigned kChoiceValueSlot = 0;
  static constexpr unsigned kIndexSlot = 1;

  CTN3TypeControl();
  ~CTN3TypeControl() override;

  // 6 without a record; 24 without the text list or the background.
  int Build(int64_t buildValue) override;
  int Restyle(int present) override;
  int ResetHighlight() override { return 0; }
  int OnResize(int present) override { return Restyle(present); }
  int HandleControlMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int SetTint(uint32_t colour, int present) override;

  // Nothing for an index without a segment.
  int SetSelection(int index, int present);
  CTN2Button* FindItem(int index) const;
  // Rebuilds the segments; null lists are found by their ids. Nothing for
  // more than ten choices; 24 when a list, a segment or its button cannot
  // be made, the segments made so far staying.
  int BuildItems(CTextList* texts, tCImageList* images);

  int GetSelectedIndex() const { return m_selectedIndex; }
  int GetTextListId() const { return m_textListId; }
  int UsesImages() const { return m_useImages; }
  int GetItemCount() const { return m_items.GetCount(); }

 private:
  void SetUpNameLabel();
  void DeleteItems();
  // The choice's segment widget, loaded and added at x; null and 24 in
  // result when it cannot be.
  CWidget* AddSegment(int index, int width, int x, CTextList* texts, tCImageList* images,
                      int* result);
  int BindItem(CWidget* segment, CTextList* texts);
  // A right press on the background opens the choices as a popup menu
  // once it is released over it.
  static int OnMenuPress(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point);

  int32_t m_selectedIndex = -1;
  int32_t m_textListId = 0;
  int32_t m_imageListId = 0;
  CWidget* m_background = nullptr;
  tCArray<CTN2Button*> m_items{-1};
  int32_t m_useImages = 1;
};
