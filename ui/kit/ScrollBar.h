#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/Array.h"
#include "framework/base/ResourceObject.h"
#include "ui/kit/Control.h"

class CCoWidget;
class CImWidget;
class CWidget;

// The build value of a scroll bar, filled by its pane on the stack; the bar
// keeps only the widgets.
class CTN3ScrollBarConstruction : public tCBaseObject {
 public:
  // 0 in every use: arrows above and below the track.
  int32_t arrowLayout = 0;
  CWidget* view = nullptr;
  // A child of the view; the bar moves it up and down.
  CWidget* content = nullptr;
  // Non-zero keeps a short or shrinking content at the view's bottom.
  int32_t bottomAnchored = 0;
};

// A vertical scroll bar: it moves its content inside the view, a content
// position of 0 showing the content's top. Its widget holds a track with a
// thumb and two arrow holders; the bar makes plain buttons of them and
// turns their presses into scrolling, and the wheel over the content or
// the track scrolls too. Every scroll reports the new content position to
// the owner.
class CTN3ScrollBar : public CTN3Control {
 public:
  // To the owner, payload the new content position (0 at the top,
  // negative further down).
  static constexpr uint32_t kMessageScrolled = 0xFF00111Du;
  // From a button reporting its presses in phases: the payload points at
  // {x, y, phase}, phase 0 press, 1 held, 2 release.
  static constexpr uint32_t kMessagePhasedPress = 0xFF00103Bu;

  static constexpr int kTrackId = 130470;
  static constexpr int kThumbId = 130471;
  static constexpr int kUpperArrowId = 130487;
  static constexpr int kLowerArrowId = 130489;
  static constexpr int kUpperHolderId = 130455;
  static constexpr int kUpperHolderOtherId = 130456;
  static constexpr int kLowerHolderId = 130457;
  static constexpr int kLowerHolderOtherId = 130458;
  static constexpr int kTrackImageId = 130472;
  static constexpr int kMinimumThumbHeight = 20;

  CTN3ScrollBar();
  ~CTN3ScrollBar() override;

  // 6 without record, view or content; 22 without track or thumb; 24
  // without an arrow holder.
  int Build(int64_t buildValue) override;
  int Restyle(int present) override;
  int ResetHighlight() override { return 0; }
  int OnResize(int present) override;
  int SetTint(uint32_t colour, int present) override;
  // The bar's own buttons only; not the control scheme nor the tint
  // broadcast (its dialog frame tints it directly).
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // Shows the thumb, sized by the part of the content the view shows, or
  // hides it when everything is seen.
  int UpdateThumbSize(int present);
  // The thumb where the content position says.
  int SyncThumbToContent(int present);
  // The content back within reach after it or the view changed size.
  int ClampContentPosition(int present);
  int ScrollBy(int towardsStart, int pixels, int present);
  int PageBy(int towardsStart, int present);

  CWidget* GetView() const { return m_view; }
  CWidget* GetContent() const { return m_content; }
  CImWidget* GetTrack() const { return m_track; }
  CCoWidget* GetThumb() const { return m_thumb; }

 private:
  bool ContentOverflows() const;
  // The content's position for a thumb position over the thumb's range.
  int ContentPositionForThumb(int thumbTop, int thumbRange) const;
  void AddButton(CWidget* widget);
  // Loads the arrow's widget into the first holder found; 24 without one.
  int AddArrow(int arrowId, int holderId, int otherHolderId, CWidget** holder);
  static int OnWheel(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point, int first,
                     int second);

  // The presses of the bar's own buttons, blocking until the release, and
  // the same followed in phases.
  int HandlePress(int buttonId, tCPoint point);
  int HandleClick(int buttonId, tCPoint point);
  int HandlePhasedPress(int buttonId, tCPoint point, int phase);
  int PressTrack(tCPoint point);
  int DragThumb(tCPoint point);
  int PressArrow(int buttonId);
  // One step of a thumb drag to the point in track coordinates.
  void DragThumbTo(tCPoint trackPoint);
  // One step of track paging; whether it paged.
  bool PageTrackStep(tCPoint point);
  static int TrackStep(intptr_t data, CWidget* widget);
  static int ThumbStep(intptr_t data, CWidget* widget);
  static int ArrowStep(intptr_t data, CWidget* widget);

  CWidget* m_view = nullptr;
  CWidget* m_content = nullptr;
  CImWidget* m_track = nullptr;
  CCoWidget* m_thumb = nullptr;
  int32_t m_arrowLayout = 0;
  int32_t m_bottomAnchored = 0;
  tCArray<CTN2Control*> m_subControls{-1};
};

// A bar bound to the track that scrolls the content inside the view, the
// track's events let through to it: null when it cannot be made or bound.
std::unique_ptr<CTN3ScrollBar> BindScrollBar(CWidget* track, tCCmdTarget* owner, CWidget* view,
                                             CWidget* content, int id);
