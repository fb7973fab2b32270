/*
 * Keeps a content widget's vertical position and the thumb's size and place in step. Build finds
 * the track and thumb, loads the arrows, fits the track between them and installs the wheel
 * handler. The content's top is the position that counts, from 0 down to view height minus content
 * height. ScrollBy and ClampContentPosition change it and then let SyncThumbToContent derive the
 * thumb from it. ContentPositionForThumb goes the other way, for thumb drags.
 */
#include "ui/kit/ScrollBar.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/imaging/PixelBlend.h"
#include "framework/imaging/Tiling.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/Widget.h"
#include "ui/kit/Button.h"
#include "ui/kit/TintRule.h"

namespace {

constexpr uint32_t kNeutralThumbColour = 0xFFD0D0D0u;
// The thumb takes the tint only from colours neither too dark nor too
// light to show on it.
constexpr STintLimits kThumbTintLimits{0.2f, false, 0.9f, 0.2f};

int TopOf(const CWidget* widget) { return widget->GetTopLeft().y; }

// The track's own image of its size, made when it has none or a shared
// one; null when it cannot be.
CImage* OwnImageOf(CImWidget* widget) {
  CImage* own = widget->GetImage();
  if (own && !own->IsPooled() && own->GetWidth() == widget->GetWidth() &&
      own->GetHeight() == widget->GetHeight())
    return own;
  if (widget->GetWidth() <= 0 || widget->GetHeight() <= 0) return nullptr;
  own = new (std::nothrow) CImage();
  // Until SetImage succeeds the image belongs to this function, so a failed resize or hand-over
  // deletes it.
  if (!own || own->Resize(widget->GetWidth(), widget->GetHeight()) != 0 ||
      widget->SetImage(own, 0, 0) != 0) {
    delete own;
    return nullptr;
  }
  return own;
}

}  // namespace

CTN3ScrollBar::CTN3ScrollBar() { m_kind = kControlKindScrollBar; }

CTN3ScrollBar::~CTN3ScrollBar() {
  // The array holds bare pointers, so the buttons AddButton made are deleted one by one before it
  // is emptied.
  for (int i = 0; i < m_subControls.GetCount(); ++i) delete m_subControls[i];
  m_subControls.RemoveAll();
}

bool CTN3ScrollBar::ContentOverflows() const {
  return m_view && m_content && m_content->GetHeight() > m_view->GetHeight();
}

void CTN3ScrollBar::AddButton(CWidget* widget) {
  auto* button = new (std::nothrow) CTN2Button();
  if (!button) return;
  // A button that cannot be created or stored is deleted and its widget stays without one; the
  // caller is not told, and the build goes on.
  if (button->Create(widget, this, 0, -1) != 0 || m_subControls.Add(button) != 0) {
    delete button;
    return;
  }
  // The presses reach the button only through ancestors that take them.
  widget->EnableEvents(widget->GetEventMask(), 1);
}

int CTN3ScrollBar::AddArrow(int arrowId, int holderId, int otherHolderId, CWidget** holder) {
  *holder = m_widget->FindChildById(holderId);
  if (!*holder) *holder = m_widget->FindChildById(otherHolderId);
  if (!*holder) return kResultCreateFailed;
  CWidget* arrow = CWidget::CreateFromResource(arrowId, nullptr, nullptr);
  // Only a missing holder is an error. Without the arrow itself the bar still works, and the
  // holder still counts in the track's layout.
  if (!arrow) return 0;
  if ((*holder)->AddChild(arrow, 0) != 0) {
    delete arrow;
    return 0;
  }
  AddButton(arrow);
  return 0;
}

int CTN3ScrollBar::Build(int64_t buildValue) {
  const auto* record = PointerOf<const CTN3ScrollBarConstruction>(buildValue);
  if (!record || !record->view || !record->content) return kResultBadParameter;
  m_arrowLayout = record->arrowLayout;
  m_view = record->view;
  m_content = record->content;
  m_bottomAnchored = record->bottomAnchored;
  const intptr_t self = reinterpret_cast<intptr_t>(this);
  m_content->EnableEvents(kEventWheel, 1);
  m_content->SetWheelHandler(OnWheel, self);
  if (m_content->IsPlain()) m_content->SetHitTestable(1);

  m_track = dynamic_cast<CImWidget*>(m_widget->FindChildById(kTrackId));
  m_thumb = m_track ? dynamic_cast<CCoWidget*>(m_track->FindChildById(kThumbId)) : nullptr;
  if (!m_track || !m_thumb) return kResultResourceNotFound;
  m_track->EnableEvents(kEventWheel, 1);
  m_track->SetWheelHandler(OnWheel, self);
  m_thumb->SetBlendMode(static_cast<int>(PixelBlendMode::Colour), 0);
  AddButton(m_thumb);

  CWidget* lower = nullptr;
  CWidget* upper = nullptr;
  if (AddArrow(kLowerArrowId, kLowerHolderId, kLowerHolderOtherId, &lower) != 0)
    return kResultCreateFailed;
  if (AddArrow(kUpperArrowId, kUpperHolderId, kUpperHolderOtherId, &upper) != 0)
    return kResultCreateFailed;

  // The track fills what the arrows leave between them.
  const int upperBottom = upper->GetFrame().bottom;
  SWidgetAxis axis;
  axis.position = static_cast<float>(upperBottom);
  // The size is what the track gives up of its parent's height: with the upper holder ending at 16
  // and a lower one 16 high, the track starts at 16 and is 32 shorter than its parent.
  axis.size = static_cast<float>(upperBottom + lower->GetHeight());
  axis.sizeFromParent = 1;
  m_track->SetAxis(kAxisY, axis);
  m_track->UpdateLayout(0);

  AddButton(m_track);
  // Comes after the layout, because the track image and the thumb are both computed from the
  // track's final height.
  Restyle(0);
  return 0;
}

int CTN3ScrollBar::Restyle(int present) {
  CImage* tile = m_track ? GetImageResource(kTrackImageId, nullptr, nullptr) : nullptr;
  if (tile) {
    // Done before the tiling, which may write straight into the image the track already has.
    if (m_track->IsImageCompressed()) m_track->DecompressImage();
    if (CImage* own = OwnImageOf(m_track)) TileImage(own, tile, 0);
    m_track->RefreshEffects(0);
  }
  // The size goes first: SyncThumbToContent subtracts the thumb's height to find how far it can
  // travel.
  UpdateThumbSize(0);
  SyncThumbToContent(present);
  return 0;
}

int CTN3ScrollBar::OnResize(int present) {
  // The content is brought back into reach first and without presenting, so that Restyle places
  // the thumb from a valid position.
  ClampContentPosition(0);
  return Restyle(present);
}

int CTN3ScrollBar::UpdateThumbSize(int present) {
  if (!m_view || !m_content || !m_track || !m_thumb) return 0;
  if (ContentOverflows()) {
    m_thumb->SetVisible(1, 0);
    // Long lists overflow the product in 32 bits.
    const int64_t shown =
        static_cast<int64_t>(m_view->GetHeight()) * m_track->GetHeight() / m_content->GetHeight();
    // With a view of 300 and a track of 260, a content of 1200 gives 300 * 260 / 1200 = 65. A
    // content of 6000 would give 13 and is raised to 20, so that the thumb can still be grabbed.
    const int height = static_cast<int>(std::max<int64_t>(shown, kMinimumThumbHeight));
    if (height != m_thumb->GetHeight()) m_thumb->SetHeight(static_cast<float>(height), 0);
  } else {
    m_thumb->SetVisible(0, 0);
  }
  if (present) m_widget->Present();
  return 0;
}

int CTN3ScrollBar::SyncThumbToContent(int present) {
  if (!m_track || !m_thumb || !ContentOverflows()) return 0;
  const int thumbRange = std::max(m_track->GetHeight() - m_thumb->GetHeight(), 0);
  const int contentRange = m_content->GetHeight() - m_view->GetHeight();
  // ContentOverflows has held above, so the divisor is at least 1. With a track of 260, a thumb of
  // 65, a view of 300 and a content of 1200 the ranges are 195 and 900, and a content at -450 puts
  // the thumb at 97. The minimum below keeps it on the track while the content lies out of range.
  const int64_t top = static_cast<int64_t>(thumbRange) * std::abs(TopOf(m_content)) / contentRange;
  m_thumb->SetY(static_cast<float>(std::min<int64_t>(top, thumbRange)), present);
  return 0;
}

int CTN3ScrollBar::ClampContentPosition(int present) {
  if (!m_view || !m_content) return 0;
  const int viewHeight = m_view->GetHeight();
  const int contentHeight = m_content->GetHeight();
  const int current = TopOf(m_content);
  int position = 0;
  if (contentHeight > viewHeight) {
    if (m_bottomAnchored) {
      // Reckoned from the content's bottom edge: in a view of 300, a content of 320 at -100 ends
      // at 220, which is raised to 300 and gives a position of -20.
      const int bottom = std::max(viewHeight, std::min(contentHeight, current + contentHeight));
      position = bottom - contentHeight;
    } else {
      position = std::clamp(current, viewHeight - contentHeight, 0);
    }
  } else {
    // A content of 120 in a view of 300 lies at 180 when anchored to the bottom, otherwise at 0.
    position = m_bottomAnchored ? viewHeight - contentHeight : 0;
  }
  // Unlike ScrollBy, this moves the content without reporting it to the owner.
  if (position != current) m_content->SetY(static_cast<float>(position), 0);
  UpdateThumbSize(0);
  SyncThumbToContent(present);
  return 0;
}

int CTN3ScrollBar::ScrollBy(int towardsStart, int pixels, int present) {
  if (!ContentOverflows()) return 0;
  const int current = TopOf(m_content);
  // Widened before the sum so that large steps cannot overflow. In a view of 300 with a content of
  // 1200 at -450, 600 pixels away from the start ask for -1050 and are held at -900.
  const int64_t wanted = static_cast<int64_t>(current) + (towardsStart ? pixels : -int64_t{pixels});
  const int position = static_cast<int>(
      std::clamp<int64_t>(wanted, m_view->GetHeight() - m_content->GetHeight(), 0));
  if (position != current) m_content->SetY(static_cast<float>(position), 0);
  SyncThumbToContent(present);
  // Sent even when the content was already at its limit and did not move.
  SendToOwner(kMessageScrolled, position);
  return 0;
}

int CTN3ScrollBar::PageBy(int towardsStart, int present) {
  if (!m_view) return 0;
  return ScrollBy(towardsStart, m_view->GetHeight(), present);
}

int CTN3ScrollBar::ContentPositionForThumb(int thumbTop, int thumbRange) const {
  // The range must not be zero; DragThumbTo returns before the call when it is. A thumb at 97 of
  // 195 with 900 to scroll gives -448, so rounding keeps this from being an exact inverse of
  // SyncThumbToContent.
  const double fraction = static_cast<double>(thumbTop) / thumbRange;
  return static_cast<int>(std::lround(fraction * (m_view->GetHeight() - m_content->GetHeight())));
}

int CTN3ScrollBar::SetTint(uint32_t colour, int) {
  if (!m_thumb) return 0;
  const bool tinted = TintsInOwnHue(colour, kThumbTintLimits);
  // Mode and colour change together: a usable tint is applied in colour mode, and any other is
  // replaced by the neutral grey in multiply mode. Nothing is presented here.
  const PixelBlendMode mode = tinted ? PixelBlendMode::Colour : PixelBlendMode::Multiply;
  m_thumb->SetBlendMode(static_cast<int>(mode), 0);
  m_thumb->SetColour(tinted ? colour : kNeutralThumbColour, 0);
  return 0;
}

int CTN3ScrollBar::OnWheel(intptr_t data, CWidget* widget, CWidget** handled, tCPoint, int,
                           int delta) {
  *handled = widget;
  auto& bar = *reinterpret_cast<CTN3ScrollBar*>(data);
  // A fifth of the delta in pixels, its sign giving the direction: 120 scrolls 24 towards the
  // start, -120 scrolls 24 away from it. A delta below 5 either way comes to 0 pixels.
  if (delta < 0)
    bar.ScrollBy(0, -delta / 5, 1);
  else
    bar.ScrollBy(1, delta / 5, 1);
  return 0;
}
