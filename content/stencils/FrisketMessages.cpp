// The stencil messages: every payload pointer and index is checked before
// it is used.
#include <algorithm>
#include <cmath>

#include "canvas/Canvas.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketRecording.h"
#include "content/stencils/FrisketWidget.h"
#include "content/stencils/StencilScale.h"
#include "content/library/ResourceCollection.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Region.h"
#include "paint/undo/UndoStencil.h"

namespace {

// Into [0, 1): the remainder of a division by one, plus one when negative.
float IntoTurn(float value) {
  // fmod keeps the sign of its input: 1.25 gives 0.25, and -0.25 gives -0.25, which the next step
  // lifts to 0.75.
  float turn = std::fmod(value, 1.0f);
  if (turn < 0.0f) turn += 1.0f;
  // A tiny negative remainder plus one can round to exactly 1.0f, which is folded to 0 here; NaN
  // fails the comparison and gives 0 too.
  return turn < 1.0f ? turn : 0.0f;
}

}  // namespace

int CTN3FrisketManager::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  // The stencils' own menus and prompts answer the stencil that opened
  // them; every other menu choice comes from the library's menu.
  if (code == CFrisketWidget::kMessageMenuChoice && set) {
    // For a menu choice the sender argument holds the menu's number in place of an object, so it
    // must not be dereferenced.
    const int menu = static_cast<int>(reinterpret_cast<intptr_t>(sender));
    if (menu != CFrisketWidget::kPaneMenu && menu != CFrisketWidget::kContextMenu)
      return OnMenuCommand(menu, payload);
  }
  // Only the two stencil menus and typed text get this far; choices from other menus have already
  // returned.
  if ((code == CFrisketWidget::kMessageMenuChoice || code == CFrisketWidget::kMessageTypedText) &&
      set)
    return PassRequestAnswer(code, sender, payload);
  // The preferences being written: the library's recent items go along.
  if (code == kMessageSaveSettings && set) {
    if (m_library && payload) return m_library->WriteState(PointerOf<tCStream>(payload));
    return 0;
  }
  // Tested after the menu, text and settings codes, so those are answered whatever their numeric
  // value.
  if (code > kLastMessage) return 0;
  switch (code) {
    case kMessageSetCanvas:
      SetCanvas(PointerOf<CCanvas>(payload));
      return 0;
    case kMessageRebuildAll:
      return RebuildAll();
    case kMessageCursorQuery:
      // Each stencil gets the query whether or not set is given, and their results are dropped.
      for (int i = 0; i < GetCount(); ++i) m_stencils[i]->OnMessage(code, sender, payload, set);
      return 0;
    case kMessageRulerResolution:
    case kMessageRulerUnit:
      // Unlike the cursor query, these reach the stencils only when a value is being set.
      if (set)
        for (int i = 0; i < GetCount(); ++i) m_stencils[i]->OnMessage(code, sender, payload, set);
      return 0;
    case kMessagePaintChanged:
    case kMessageUndoDone:
      // Paint or undo may have changed cells under a stencil, so the held-back parts are put in
      // order straight away.
      return ApplyProtection();
    case kMessageCreateShape: {
      StencilCreateRequest request;
      request.shape = static_cast<int32_t>(payload);
      // Shape 0 starts as a stencil that holds back paint; any other shape starts as a ruler.
      request.mode = payload != 0 ? CFrisketWidget::kModeRuler : CFrisketWidget::kModeStencil;
      CreateStencil(&request);
      return 0;
    }
    case kMessageViewChange:
      return OnViewChange(payload);
    case kMessageRemove:
      return OnRemoveMessage(payload);
    case kMessageRemoveQuietly:
      // Runs from the end so that a removal does not shift the entries still to be visited. None
      // of the announcements of OnRemoveMessage are sent.
      for (int i = GetCount() - 1; i >= 0; --i)
        if (CFrisketWidget* stencil = GetAt(i)) stencil->RemoveFromParent(0);
      return 0;
    case kMessageCanvasResize:
      return AdaptToCanvasResize(PointerOf<CanvasResizeInfo>(payload));
    case kMessageFromLayer:
      return CreateStencilFromLayer(PointerOf<StencilFromLayerRequest>(payload));
    case kMessageCount: {
      // The undo records read the count from the answer.
      if (auto* count = PointerOf<int32_t>(payload)) *count = GetCount();
      return GetCount();
    }
    case kMessageAtIndex: {
      auto* query = PointerOf<SStencilQuery>(payload);
      if (query) query->stencil = GetAt(query->index);
      return 0;
    }
    case kMessageWithId: {
      auto* query = PointerOf<SStencilIdQuery>(payload);
      if (query) query->stencil = FindById(static_cast<int32_t>(query->id));
      return 0;
    }
    case kMessageRefresh: {
      // A payload names one stencil to refresh, and one that is not found is ignored; zero
      // refreshes them all and stops at the first failure.
      if (payload != 0) {
        CFrisketWidget* stencil = StencilOfPayload(payload);
        return stencil ? RefreshStencilAreas(stencil) : 0;
      }
      EnsureEdgeImage();
      for (int i = 0; i < GetCount(); ++i)
        if (const int result = RefreshStencilAreas(m_stencils[i])) return result;
      return 0;
    }
    case kMessageRead: {
      auto* creation = PointerOf<SStencilCreation>(payload);
      // A null request, a null stream or a length of zero or less is refused before anything is
      // read.
      if (!creation || !creation->stream || creation->length <= 0) return kResultBadParameter;
      return ReadStencil(creation->stream, creation->length);
    }
    case kMessageResetPin: {
      CFrisketWidget* stencil = StencilOfPayload(payload);
      if (!stencil) return 0;
      // A pin already at its origin is neither announced nor recorded, but its fade restarts in
      // both cases.
      if (!(stencil->GetPinOffset() == tCPointF{})) {
        SendToBackbone(kMessageWillChange, this, PayloadOf(stencil));
        stencil->SetPinOffset({}, 1);
        RecordStencilTransform(*stencil);
      }
      stencil->RestartPinFade();
      return 0;
    }
    default:
      return OnPropertyMessage(code, payload, set);
  }
}

// Answers both reads and writes of mode, flips and invert. A null stencil in the request means all
// stencils when setting; when reading, it leaves the value untouched.
int CTN3FrisketManager::OnPropertyMessage(uint32_t code, int64_t payload, int set) {
  auto* request = PointerOf<StencilValueRequest>(payload);
  if (!request) return 0;
  if (code == kMessageRotation || code == kMessageScale || code == kMessageAspect ||
      code == kMessageResetSize)
    return OnRealMessage(code, request, set);
  if (code != kMessageMode && code != kMessageFlipHorizontal && code != kMessageFlipVertical &&
      code != kMessageInvert)
    return 0;
  // The pointer is looked up in the list before use, so a request for a stencil already removed
  // does nothing.
  if (request->stencil && IndexOf(request->stencil) < 0) return 0;
  auto valueOf = [code](const CFrisketWidget* s) {
    switch (code) {
      case kMessageMode: return s->mode;
      case kMessageFlipHorizontal: return s->flipHorizontal;
      case kMessageFlipVertical: return s->flipVertical;
      default: return s->invert;
    }
  };
  if (!set) {
    if (request->stencil) request->value.i = valueOf(request->stencil);
    return 0;
  }
  // Sent once ahead of the loop, before the first setter runs, even if it turns out that no
  // stencil differs from the value.
  SendToBackbone(kMessageWillChange, this, PayloadOf(request->stencil));
  for (int i = 0; i < GetCount(); ++i) {
    CFrisketWidget* stencil = m_stencils[i];
    if (request->stencil && stencil != request->stencil) continue;
    const int value = request->value.i;
    // Stencils that already have the value are skipped, so they cause no rebuild and no recording.
    if (valueOf(stencil) == value) continue;
    // Both areas are taken before the setter, because the rebuilds must also clear what the
    // stencil covered until now.
    const tCRect oldCanvas = stencil->GetCanvasBounds();
    const tCRect oldWindow = stencil->GetFrame();
    // The former roles are kept too: a stencil leaving stencil mode no longer protects paint, yet
    // its old coverage still has to be taken out of the mask.
    const int wasProtecting = stencil->ProtectsPaint(), wasGuiding = stencil->GuidesStrokes();
    switch (code) {
      case kMessageMode: stencil->SetMode(value, 0); break;
      case kMessageFlipHorizontal: stencil->SetFlipHorizontal(value, 1); break;
      case kMessageFlipVertical: stencil->SetFlipVertical(value, 1); break;
      default: stencil->SetInvert(value, 1); break;
    }
    // A mode change leaves one image and enters the other: both rebuilt.
    if (wasProtecting || stencil->ProtectsPaint()) {
      if (const int result = RebuildProtectionMask(oldCanvas, stencil->GetCanvasBounds()))
        return result;
    }
    if (wasGuiding || stencil->GuidesStrokes()) {
      if (const int result = RebuildEdgeImage(oldWindow, stencil->GetFrame())) return result;
    }
    RecordStencilTransform(*stencil);
  }
  if (m_container) m_container->Present();
  return 0;
}

// Real values always concern one listed stencil; unlike the mode and flip messages, a null stencil
// does not stand for all.
int CTN3FrisketManager::OnRealMessage(uint32_t code, StencilValueRequest* request, int set) {
  CFrisketWidget* stencil = request->stencil;
  if (!stencil || IndexOf(stencil) < 0) return 0;
  if (!set) {
    if (code == kMessageRotation) request->value.f = stencil->rotation;
    if (code == kMessageScale) request->value.f = stencil->scale;
    if (code == kMessageAspect) request->value.f = stencil->aspect;
    return 0;
  }
  const tCRect oldCanvas = stencil->GetCanvasBounds();
  const tCRect oldWindow = stencil->GetFrame();
  float value = request->value.f;
  bool same = false;
  switch (code) {
    // Values are brought into range before the comparison, so 1.25 turns counts as unchanged on a
    // stencil at 0.25.
    case kMessageRotation: value = IntoTurn(value); same = value == stencil->rotation; break;
    // The lower limit keeps the scale above zero, so a request for 0 becomes 0.005.
    case kMessageScale: value = std::max(std::min(value, kLargestStencilScale), 0.005f); same = value == stencil->scale; break;
    // An aspect of 20 is cut to 10 and one of 0 is raised to 0.1.
    case kMessageAspect: value = std::min(std::max(value, 0.1f), 10.0f); same = value == stencil->aspect; break;
    // Here only the size reset is left; it ignores the request's value and counts as unchanged
    // when scale and aspect are both 1.
    default: same = stencil->scale == 1.0f && stencil->aspect == 1.0f; break;
  }
  if (!same) {
    SendToBackbone(kMessageWillChange, this, PayloadOf(stencil));
    switch (code) {
      case kMessageRotation: stencil->SetRotation(value, 1, 1); break;
      case kMessageScale: stencil->SetScale(value, 1, 1); break;
      case kMessageAspect: stencil->SetAspect(value, 1); break;
      default:
        stencil->SetAspect(1.0f, 0);
        stencil->SetScale(1.0f, 1, 1);
        break;
    }
    // The rectangles from before the change go along, so that the area the stencil has left can be
    // refreshed as well.
    if (const int result = RefreshChanged(stencil, oldCanvas, oldWindow)) return result;
    if (m_container) m_container->Present();
  }
  // A recording script gets the value asked for even when it was already
  // set.
  RecordStencilTransform(*stencil);
  return 0;
}

int CTN3FrisketManager::OnRemoveMessage(int64_t payload) {
  // Goes out while the stencils are still in the list, so that a receiver can still find what is
  // about to go.
  if (GetCount() > 0) SendToBackbone(kMessageWillRemove, this, payload);
  if (payload == 0) {
    const int had = GetCount();
    for (int i = GetCount() - 1; i >= 0; --i)
      if (CFrisketWidget* stencil = GetAt(i)) stencil->RemoveFromParent(0);
    // The count from before the loop decides, since by now the list no longer tells whether
    // anything was there.
    if (had) SendToBackbone(kMessagePaintingChanged, this, 0);
  } else if (CFrisketWidget* stencil = StencilOfPayload(payload)) {
    stencil->RemoveFromParent(0);
    SendToBackbone(kMessagePaintingChanged, this, 0);
  }
  if (m_container) m_container->Present();
  SendToBackdrop(kMessageRemoved, this, 0);
  return 0;
}

int CTN3FrisketManager::OnViewChange(int64_t payload) {
  // Zero comes before the view changes and one after it. Any other value hides the stencils like
  // zero does, but without an announcement.
  const bool before = payload == 0;
  const bool after = payload == 1;
  if (before) SendToBackdrop(kMessageViewAnnounce, this, 0);
  for (int i = 0; i < GetCount(); ++i) {
    CFrisketWidget* stencil = m_stencils[i];
    if (after) {
      stencil->Update(0);
      // Only stencils that were visible before the change come back; those the user had hidden
      // stay hidden.
      if (stencil->GetStoredShown()) stencil->SetShownFlag(1);
    } else {
      // Visibility is stored before the flag is cleared, because the closing call restores from
      // the stored value.
      stencil->SetStoredShown(stencil->IsVisible());
      stencil->SetShownFlag(0);
      stencil->SetPinVisible(0, 0);
    }
  }
  if (after) SendToBackdrop(kMessageViewAnnounce, this, 1);
  EnsureEdgeImage();
  // A second loop, so that all stencils have their new state before the first edge area is
  // rebuilt.
  for (int i = 0; i < GetCount(); ++i) {
    const tCRect frame = m_stencils[i]->GetFrame();
    if (m_stencils[i]->GuidesStrokes())
      if (const int result = RebuildEdgeImage(frame, frame)) return result;
  }
  if (m_canvas && m_canvas->GetWidget()) m_canvas->GetWidget()->Present();
  return 0;
}

// Without mask pixels nothing is done at all, not even the stencils' own update.
int CTN3FrisketManager::RebuildAll() {
  CImage16* mask = m_canvas ? m_canvas->GetSelectionMask() : nullptr;
  if (!mask || !mask->HasPixels()) return 0;
  if (m_canvas->GetStencilMaskActive() || m_canvas->GetSelectionMode()) {
    CImNav16 nav(mask);
    if (!nav.IsValid()) return kResultOutOfMemory;
    for (int y = 0; y < nav.GetHeight(); ++y) {
      // Only the low byte, the stencils' coverage, is cleared; the high byte stays, so 0xA5FF
      // becomes 0xA500.
      uint16_t* row = nav.GetRow(y);
      for (int x = 0; x < nav.GetWidth(); ++x) row[x] &= 0xFF00;
    }
  }
  EnsureEdgeImage();
  CRegion canvasAreas, windowAreas;
  for (int i = 0; i < GetCount(); ++i) {
    CFrisketWidget* stencil = m_stencils[i];
    // The update comes before the bounds are read, so the collected areas match the stencil's
    // present placement.
    stencil->Update(0);
    // The two regions use different coordinates: protection is collected in canvas cells, edges in
    // window pixels.
    if (stencil->ProtectsPaint()) canvasAreas.AddRect(stencil->GetCanvasBounds());
    if (stencil->GuidesStrokes()) windowAreas.AddRect(stencil->GetFrame());
  }
  for (int i = 0; i < windowAreas.GetRectList().GetCount(); ++i) {
    const tCRect rect = windowAreas.GetRectList()[i];
    // Old and new area are the same here, as nothing has moved and only the content is made again.
    if (const int result = RebuildEdgeImage(rect, rect)) return result;
  }
  for (int i = 0; i < canvasAreas.GetRectList().GetCount(); ++i) {
    const tCRect rect = canvasAreas.GetRectList()[i];
    if (const int result = RebuildProtectionMask(rect, rect)) return result;
  }
  return 0;
}

// There is a single slot: a later request replaces the stencil remembered for an earlier one.
tCCmdTarget* CTN3FrisketManager::TakeRequestsFor(CFrisketWidget* stencil) {
  m_requestStencil = stencil;
  return this;
}

int CTN3FrisketManager::PassRequestAnswer(uint32_t code, tCCmdTarget* sender, int64_t payload) {
  CFrisketWidget* const stencil = m_requestStencil;
  // The stencil may have been removed while its menu or prompt was open, so the remembered pointer
  // is looked up in the list before it is dereferenced.
  if (!stencil || IndexOf(stencil) < 0) return 0;
  if (code == CFrisketWidget::kMessageMenuChoice) {
    const int menu = static_cast<int>(reinterpret_cast<intptr_t>(sender));
    if (menu != CFrisketWidget::kPaneMenu && menu != CFrisketWidget::kContextMenu) return 0;
    // Taken: the choice is no command of its own.
    const int result = stencil->OnMenuCommand(menu, static_cast<uint32_t>(payload));
    return result ? result : kResultHandled;
  }
  // What remains is typed text, which the stencil receives as a set message of its own.
  return stencil->OnMessage(code, sender, payload, 1);
}
