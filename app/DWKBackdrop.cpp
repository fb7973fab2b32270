/*
 * Binds the main window's widget tree to the backbone, the interface manager and the platform
 * window. LoadInterface has to succeed before OnWindowCreated, which registers the backdrop as the
 * window target, looks up the hint and sets the title. After that, work arrives through OnMessage,
 * the Dispatch calls and SetSize; questions to the backbone go out by message, with a pointer to a
 * local that the answer fills in. The hint and the status icon share one fading scheme: a
 * CTimeStep in user slot 0, restarted when the widget is shown and read by FadeWidgetTick. Title,
 * zoom and restored size are worked out in free functions that touch no window.
 */
#include "app/DWKBackdrop.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "document/project/ProjectInfo.h"
#include "framework/app/AppBase.h"
#include "framework/app/DesktopServices.h"
#include "framework/app/TabletManager.h"
#include "framework/app/TickDemand.h"
#include "framework/app/TimeStep.h"
#include "framework/app/WinWindow.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/WidgetWatch.h"
#include "platform/Clock.h"
#include "settings/PersistencyManager.h"
#include "ui/kit/CursorManager.h"
#include "ui/kit/DeferredDeletion.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/PodManager.h"

static_assert(CTN3UIManager::kViewWidgetId == CCanvas::kCanvasWidgetId,
              "the interface hides panes over the widget the canvas shows in");

namespace {

// Asked of and sent to the backbone: the view's top-left in the canvas
// widget.
constexpr uint32_t kMessageViewPosition = 0xFF003023u;
// Asked of the backbone: the painting's description.
constexpr uint32_t kMessageProject = 0xFF000005u;
// The status icon's warnings, frames 0 to 3.
constexpr uint32_t kStatusWarnings[] = {0xFF0010B1u, 0xFF0010B2u, 0xFF0010B6u, 0xFF0010B7u};
constexpr uint32_t kTagWindowSetting = 0xFF003022u;
constexpr uint32_t kTagBackground = 0xFF0030A1u;
// The transform overlay answers these: the cursor it shows, a flip
// starting, whether its text is being edited.
constexpr uint32_t kOverlayMessages[] = {0xFF00104Bu, 0xFF00111Eu, 0xFF001120u};

constexpr int kProductNameString = 200;
constexpr int kNoDocumentString = 100;
constexpr tChar kProductName[] = u"Tintora 3";

// Below this width a restored window is 90% of the maximised one.
constexpr int kWideBackdrop = 1024;
constexpr int kSmallestRestoredWidth = 640;
constexpr int kSmallestRestoredHeight = 480;

// A string that starts with "%%" counts as having no text of its own. The length test comes first,
// so a text of one character or none is simply not unset.
bool IsUnset(const tCString& text) {
  return text.GetLength() >= 2 && text.View().substr(0, 2) == u"%%";
}

// The fade's value: the time step in the widget's first user slot.
CTimeStep* FadeOf(CWidget* widget) {
  return widget ? dynamic_cast<CTimeStep*>(widget->GetUserObject(0)) : nullptr;
}

int StartFade(CWidget* widget, int milliseconds) {
  CTimeStep* fade = FadeOf(widget);
  if (!fade) return 0;
  // The fade's value sinks towards 0, and FadeWidgetTick uses it directly as an opacity once it is
  // under 255. Until then the widget keeps the opacity its caller gave it.
  fade->Start(static_cast<float>(milliseconds), 0.0f, static_cast<float>(milliseconds), 1.0f);
  return 0;
}

// A fade object in the widget's first slot and the tick that reads it.
int GiveFade(CWidget* widget, int milliseconds, int easing) {
  auto* fade = new (std::nothrow)
      CTimeStep(static_cast<float>(milliseconds), static_cast<float>(milliseconds), 1.0f, 1.0f, 1);
  if (!fade) return kResultOutOfMemory;
  fade->SetEasing(easing, 0.75f);
  widget->SetUserObject(0, fade);
  // The handler finds the fade through slot 0 on every tick, so nothing else may be stored in that
  // slot.
  widget->SetTickHandler(FadeWidgetTick, 0);
  return 0;
}

}  // namespace

namespace {

// Each run walks its own way.
uint32_t ClockSeed(int shift) {
  // Setting the lowest bit keeps the seed from ever being 0. With a shift of 12 the seed changes
  // only about every 4 ms, so the constructor's two calls give the walk two different numbers from
  // one clock.
  return static_cast<uint32_t>(platform::MonotonicMicroseconds() >> shift) | 1u;
}

}  // namespace

CDWKBackdrop::CDWKBackdrop() : m_footprints(ClockSeed(0), ClockSeed(12)) {}

// The interface no longer hands its messages here.
CDWKBackdrop::~CDWKBackdrop() {
  CTN3UIManager* ui = GetUIManager();
  // Another target may have been registered since, and that one must stay.
  if (ui && ui->GetWindowTarget() == this) ui->SetWindowTarget(nullptr);
}

int CDWKBackdrop::LoadInterface() {
  if (const int result = LoadFromResourceName(kResourceName, nullptr, nullptr)) return result;
  // Only the canvas widget is checked here; the overlay and hint widgets are checked in
  // OnWindowCreated.
  return GetCanvasWidget() ? kResultSuccess : kResultResourceNotFound;
}

CWidget* CDWKBackdrop::GetCanvasWidget() { return FindChildById(CCanvas::kCanvasWidgetId); }

CWidget* CDWKBackdrop::GetOverlayWidget() { return FindChildById(kOverlayWidgetId); }

int CDWKBackdrop::OnWindowCreated(CTN3UIManager* uiManager) {
  // The backbone starts what needs the window: printing and the filters.
  SendToBackbone(CDWKBackbone::kMessageMainWindowBuilt, this, 0);
  m_uiManager = uiManager;
  // Registered before the widget checks below, so a failing return leaves the backdrop as the
  // target until the destructor takes it out.
  if (uiManager) uiManager->SetWindowTarget(this);
  CWidget* canvasWidget = GetCanvasWidget();
  if (!canvasWidget || !GetOverlayWidget()) return kResultResourceNotFound;
  canvasWidget->SetPosition(0.0f, 0.0f, 0);
  // Alt with the function keys turns and zooms the view, and Alt+F4 quits
  // through the keys as well.
  if (CWinWindow* window = GetMainWindow()) window->SetSystemKeys(true);
  m_hintWidget = FindChildById(kHintWidgetId);
  if (!m_hintWidget) return kResultResourceNotFound;
  // The stored background colour; the reader takes a four-byte payload only.
  const CTN3PersistencyManager* settings = uiManager ? uiManager->GetPersistencyManager() : nullptr;
  int32_t background = -1;
  if (settings && settings->ReadChunk(static_cast<int>(kTagBackground), &background) == 0) {
    SetBackground(static_cast<uint32_t>(background));
    InvalidateRect(tCRect(0, 0, GetWidth(), GetHeight()), 0);
  }
  // A hint that already has its fade keeps it, so a second call does not put a new object into the
  // slot.
  if (!FadeOf(m_hintWidget))
    if (const int result = GiveFade(m_hintWidget, kHintFade, CTimeStep::kEasingSteps))
      return result;
  return UpdateTitle();
}

int CDWKBackdrop::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  for (const uint32_t forwarded : kOverlayMessages) {
    if (code != forwarded) continue;
    auto* backbone = dynamic_cast<CDWKBackbone*>(GetBackboneTarget());
    // The overlay's own result goes back to the sender; without a backbone the answer is 0.
    return backbone ? backbone->GetTransformOverlay().OnMessage(code, sender, payload, set) : 0;
  }
  if (code == kMessageRefreshTitle) return UpdateTitle();
  if (code == kMessageFootprints) {
    // When Toggle returns true the window is repainted, which clears the prints. Otherwise a tick
    // is requested, because the walk advances only on ticks.
    if (m_footprints.Toggle()) {
      Invalidate(1);
    } else {
      TickDemand().RequestTick();
    }
    return 0;
  }
  if (code == kMessagePresent) {
    // Both the set flag and a payload of exactly 1 are needed; any other form of this message is
    // taken and does nothing.
    if (set && payload == 1) Present();
    return 0;
  }
  // The position in the table is the frame number: 0xFF0010B6 stands third and shows frame 2.
  for (int frame = 0; frame < 4; ++frame)
    if (code == kStatusWarnings[frame]) return ShowStatusIcon(frame);
  return 0;
}

int CDWKBackdrop::DispatchMouseMove(CWidget** handled, tCPoint point) {
  // A handler run by the move may delete the backdrop. The watch notices this, and m_cursors is
  // not touched afterwards.
  CWidgetWatch watch(this);
  const int result = CSelectionBackdrop::DispatchMouseMove(handled, point);
  if (!watch.IsAlive() || !m_cursors) return result;
  CWidget* under = HitWidgetAt(point);
  if (under && (under == GetCanvasWidget() || under == GetOverlayWidget())) return result;
  // Where no child lies under the pointer, the backdrop itself decides the cursor.
  m_cursors->UpdateCursor(under ? under : this, nullptr, 1);
  return result;
}

int CDWKBackdrop::DispatchPointerLeft() {
  if (m_cursors) m_cursors->UpdateCursor(nullptr, nullptr, 1);
  return 0;
}

namespace {

// A pen on a tablet path pressed down; the mouse alone never counts.
bool PenPressed(CTabletManager* tablet) {
  return tablet && (tablet->HasWintabContext() || tablet->UsesTabletPc()) && tablet->IsPenDown();
}

}  // namespace

int CDWKBackdrop::DispatchLeftDown(CWidget** handled, tCPoint point) {
  CAppBase* app = GetApp();
  CWidget* canvasWidget = GetCanvasWidget();
  // The hover widget must be the canvas itself, so a press while a pane is hovered still takes the
  // normal route below, as does every press without a pen.
  if (canvasWidget && GetHoverWidget() == canvasWidget && !GetTopModalWidget() && app &&
      PenPressed(app->GetTabletManager()))
    return canvasWidget->DispatchLeftDown(handled, point - GetTopLeft());
  return CSelectionBackdrop::DispatchLeftDown(handled, point);
}

int CDWKBackdrop::SuppressSystemGestures() {
  CAppBase* app = GetApp();
  CTabletManager* tablet = app ? app->GetTabletManager() : nullptr;
  // An active stroke counts wherever the pointer is, so a stroke that runs out over a pane keeps
  // the gestures off.
  if (tablet && tablet->IsStrokeActive()) return 1;
  CWidget* canvasWidget = GetCanvasWidget();
  return canvasWidget && GetHoverWidget() == canvasWidget ? 1 : 0;
}

int CDWKBackdrop::DispatchTick() {
  if (CTN3UIManager* ui = GetUIManager()) ui->TickToolTip();
  // The result is kept in a local, so no member is read once the deletions have run.
  const int result = CSelectionBackdrop::DispatchTick();
  // What the tick's handlers let go of goes now that none of them runs.
  RunDeferredDeletions();
  return result;
}

// Resizes in a fixed order: the view position and the widget's place are read first, the base lays
// out the tree, and then the view, the corner panes and the reference windows follow. If the base
// fails, none of them is told.
int CDWKBackdrop::SetSize(float width, float height, int present) {
  width = std::max(width, static_cast<float>(kSmallestSide));
  height = std::max(height, static_cast<float>(kSmallestSide));
  const bool hadSize = GetWidth() > 0 || GetHeight() > 0;
  const int32_t was[2] = {GetWidth(), GetHeight()};
  CWidget* canvasWidget = GetCanvasWidget();
  const tCPoint widgetWas = canvasWidget ? canvasWidget->GetTopLeft() : tCPoint();
  // Stays as it is when no canvas answers.
  const tCPoint unanswered(INT_MIN, INT_MIN);
  tCPoint view = unanswered;
  if (hadSize && canvasWidget) QueryBackbone(kMessageViewPosition, this, PayloadOf(&view));
  // Passes 0 for present, so that nothing is shown until the view and the panes have moved; the
  // caller's wish is met near the end.
  if (const int result = CSelectionBackdrop::SetSize(width, height, 0)) return result;
  if (view != unanswered) {
    // If the view stood at (10, 20) and the layout moved the canvas widget from (0, 0) to (0, 30),
    // the view goes to (10, 50). canvasWidget cannot be null here, since the view is only asked
    // for when it exists.
    view = view + (canvasWidget->GetTopLeft() - widgetWas);
    SendToBackbone(kMessageViewPosition, this, PayloadOf(&view));
  }
  // The corner panes stand at the new corners.
  if (CTN3PodManager* pods = m_uiManager ? m_uiManager->GetPodManager() : nullptr) {
    int32_t size[2] = {GetWidth(), GetHeight()};
    pods->OnMessage(CTN3Pane::kMessageBackdropResized, this, PayloadOf(size), 1);
  }
  // A tip waits for the pointer to move on, which a window that shrank
  // away from it no longer hears: it would stay outside the window.
  if (hadSize && m_uiManager && (was[0] != GetWidth() || was[1] != GetHeight()))
    m_uiManager->HideToolTip(1, 0);
  // The reference windows keep their places relative to the window.
  if (hadSize && m_uiManager) {
    // The payload is the old size, while the corner panes get the new one under the same message.
    if (tCCmdTarget* references = m_uiManager->GetManager(InterfaceManager::kReferences))
      references->OnMessage(CTN3Pane::kMessageBackdropResized, this, PayloadOf(was), 1);
  }
  if (present) Present();
  CWinWindow* window = GetMainWindow();
  // A maximised size is not stored, so ToggleWindowSize still finds the size to restore.
  if (m_uiManager && window && !window->IsMaximised())
    m_uiManager->SetWindowSize(GetWidth(), GetHeight());
  return 0;
}

int CDWKBackdrop::UpdateTitle() {
  CWinWindow* window = GetMainWindow();
  if (!window) return 0;
  CProjectInfo* document = nullptr;
  QueryBackbone(kMessageProject, this, PayloadOf(&document));
  tCString product;
  tCString noDocument;
  if (CAppBase* app = GetApp()) {
    app->GetString(product, kProductNameString);
    app->GetString(noDocument, kNoDocumentString);
  }
  // MainWindowTitle has a fallback for an unset product name but none for this text, so the marker
  // is removed here.
  if (IsUnset(noDocument)) noDocument.Empty();
  window->SetTitle(MainWindowTitle(product, document, noDocument));
  return 0;
}

int CDWKBackdrop::EnsureOffscreenImage(int width, int height, int exact) {
  if (width < 0 || height < 0 || width > kLargestOffscreenSide || height > kLargestOffscreenSide)
    return kResultBadParameter;
  // With a backdrop of 1280 x 800 and an image of 2000 x 1000, asking for 500 x 900 leaves the
  // image alone; with exact set it becomes 1280 x 900.
  int64_t wantedWidth = std::max<int64_t>(width, GetWidth());
  int64_t wantedHeight = std::max<int64_t>(height, GetHeight());
  if (!exact && m_maskImage) {
    wantedWidth = std::max<int64_t>(wantedWidth, m_maskImage->GetWidth());
    wantedHeight = std::max<int64_t>(wantedHeight, m_maskImage->GetHeight());
  }
  // The request passed the first check, but the backdrop's own size may still push a side over the
  // limit.
  if (wantedWidth > kLargestOffscreenSide || wantedHeight > kLargestOffscreenSide)
    return kResultBadParameter;
  const int w = static_cast<int>(wantedWidth);
  const int h = static_cast<int>(wantedHeight);
  if (!m_maskImage) {
    m_maskImage.reset(new (std::nothrow) CImage8());
    if (!m_maskImage || m_maskImage->Allocate(w, h)) {
      // An image that failed to allocate is dropped, so the next call starts afresh.
      m_maskImage.reset();
      return kResultCreateFailed;
    }
  } else if (m_maskImage->GetWidth() != w || m_maskImage->GetHeight() != h) {
    if (const int result = m_maskImage->Resize(w, h)) return result;
  } else {
    return 0;
  }
  // Sent only after the image was made or resized. The receiver gets a plain pointer; m_maskImage
  // keeps ownership.
  SendToBackdrop(kMessageOffscreenImage, this, PayloadOf(m_maskImage.get()));
  return 0;
}

int CDWKBackdrop::ToggleWindowSize() {
  CWinWindow* window = GetMainWindow();
  if (!window) return 0;
  // The window places itself, so that its maximised flag follows and the
  // next press goes the other way, also where no window manager
  // maximises it.
  if (!window->IsMaximised()) {
    window->ApplyPlacement(CWinWindow::kPlaceMaximised, -1.0f, -1.0f, nullptr, true);
    return 0;
  }
  tCPoint stored;
  if (m_uiManager) m_uiManager->GetWindowSize(&stored.x, &stored.y);
  tCRect area;
  GetWorkArea(area, window);
  const tCPoint size = RestoredWindowSize({GetWidth(), GetHeight()}, stored, area);
  // RestoredWindowSize may have replaced the stored size, so it is written back before the window
  // is placed.
  if (m_uiManager) m_uiManager->SetWindowSize(stored.x, stored.y);
  window->ApplyPlacement(CWinWindow::kPlaceCentreX | CWinWindow::kPlaceCentreY,
                         static_cast<float>(size.x), static_cast<float>(size.y), nullptr, true);
  return 0;
}

int CDWKBackdrop::ShowHintWidget(int show) {
  if (!m_hintWidget) return 0;
  if (!show) {
    m_hintWidget->SetVisible(0, 1);
    // A fade still under way would otherwise go on changing the hidden hint's opacity.
    if (CTimeStep* fade = FadeOf(m_hintWidget)) fade->Start(0.0f, 0.0f, 0.0f, 1.0f);
    return 0;
  }
  m_hintWidget->SetVisible(1, 1);
  // The previous fade left the opacity low, and the tick does not raise it again while the value
  // is 255 or more.
  m_hintWidget->SetOpacity(255, 1);
  return StartFade(m_hintWidget, kHintFade);
}

int CDWKBackdrop::ShowStatusIcon(int frame) {
  // A warning that comes while the icon still shows is dropped: neither its frame nor its fade
  // changes. The tick hides the icon at 0, and then the next warning can show.
  if (m_statusIcon && m_statusIcon->IsVisible()) return 0;
  if (!m_statusIcon) {
    CImWidget* icon = CImWidget::CreateFromResource(kStatusIconId, nullptr, nullptr);
    if (!icon) return 0;
    // m_statusIcon is set only after both steps succeed. Until the tree has taken the icon it
    // belongs to this function, which deletes it on failure; the next warning then tries again.
    if (GiveFade(icon, kStatusIconFade, CTimeStep::kEasingSmoothstep) || AddChild(icon, 0)) {
      delete icon;
      return 0;
    }
    m_statusIcon = icon;
  }
  if (auto* frames = dynamic_cast<CImWidget*>(m_statusIcon->GetChildAt(0)))
    frames->SelectImage(frame, 0, 0);
  m_statusIcon->BringToFront(0);
  m_statusIcon->SetVisible(1, 0);
  m_statusIcon->SetOpacity(255, 1);
  return StartFade(m_statusIcon, kStatusIconFade);
}

tCString MainWindowTitle(const tCString& product, const CProjectInfo* document,
                         const tCString& noDocument) {
  tCString title = IsUnset(product) || product.IsEmpty() ? tCString(kProductName) : product;
  // "Tintora 3" loses two characters and becomes "Tintora - Name" with a painting. Without one it
  // loses only the digit, and the space left behind separates the name from the no-painting text.
  const int cut = std::min(document ? 2 : 1, title.GetLength());
  title = title.Left(title.GetLength() - cut);
  if (!document) {
    title.Append(noDocument);
    return title;
  }
  title.Append(u" - ");
  title.Append(document->name);
  return title;
}

float SteppedZoom(float zoom, int steps) {
  // Steps add rather than multiply: three presses from 1.0 give 1.12, and one step down from 0.06
  // stops at 0.05.
  return std::clamp(zoom + static_cast<float>(steps) * CDWKBackdrop::kZoomStep,
                    CDWKBackdrop::kSmallestZoom, CDWKBackdrop::kLargestZoom);
}

tCPoint RestoredWindowSize(tCPoint backdrop, tCPoint& stored, const tCRect& workArea) {
  const auto ninetyPercent = [&] {
    return tCPoint(
        std::max(static_cast<int>(std::lround(backdrop.x * 0.9)), kSmallestRestoredWidth),
        std::max(static_cast<int>(std::lround(backdrop.y * 0.9)), kSmallestRestoredHeight));
  };
  // A backdrop of 1000 x 700 gives 900 x 630 and leaves stored untouched; 600 x 400 gives the
  // floor of 640 x 480.
  if (backdrop.x <= kWideBackdrop) return ninetyPercent();
  // A stored side equal to the work area's already counts as not fitting. With a backdrop of 1920
  // x 1080 and a stored width of 1920 on a work area just as wide, both stored and the result
  // become 1728 x 972.
  if (stored.x >= workArea.right - workArea.left || stored.y >= workArea.bottom - workArea.top)
    stored = ninetyPercent();
  return stored;
}

int FadeWidgetTick(intptr_t, CWidget* widget) {
  CTimeStep* fade = FadeOf(widget);
  if (!fade) return 0;
  // Rounded before the test, so a value under one half already hides the widget.
  const int value = static_cast<int>(std::lround(fade->GetValue()));
  if (value <= 0) {
    if (widget->IsVisible()) widget->SetVisible(0, 1);
  } else if (value < 255 && widget->GetOpacity() != value) {
    widget->SetOpacity(value, 1);
  }
  return 0;
}

int ReadWindowPreference(CDWKBackdrop* backdrop, int32_t tag, tCChunkWalker& walk) {
  // The tag arrives signed, and the constant has its top bit set, hence the cast before comparing.
  // Chunks with another tag or size are passed over with 0, and a failed read leaves the setting
  // as it was.
  if (!backdrop || static_cast<uint32_t>(tag) != kTagWindowSetting || walk.Size() != 4) return 0;
  int32_t setting = 0;
  if (walk.ReadValue(&setting) == 0) backdrop->SetWindowSetting(setting);
  return 0;
}
