/*
 * Applies canvas resize and stencil records in the direction asked, reading each body front to
 * back from the level file. A resize undo restores the layers, then hands the same body to the
 * stencil and mask readers, so each part has to leave the stream where the next begins. Stencils
 * are reached by messages to the backdrop and looked up by id, because one that was removed and
 * created again is a new object. Stencil state records serve both directions: the replaced state
 * is written over the stored one when it is as long.
 */
#include <algorithm>
#include <bit>
#include <cstdint>

#include "document/project/ProjectInfo.h"
#include "framework/base/MemFile.h"
#include "framework/base/Progress.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"
#include "paint/LayerBase.h"
#include "paint/ResizeRequest.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerManager.h"
#include "paint/undo/UndoManager.h"
#include "paint/undo/UndoRecordBody.h"
#include "paint/undo/UndoStencil.h"

// The steps that put back what lies outside the layer stack: the canvas
// size with every layer, the mask and the stencils, and the stencils alone.
// Every stored group is passed by its own length, so that a part that
// cannot be applied never leaves the rest of the body read out of step.

namespace {

constexpr uint32_t kMessageNewPainting = 0xFF000002u;
constexpr uint32_t kMessageDescription = 0xFF000005u;
constexpr uint32_t kMessageRedraw = 0xFF001001u;

// A chunk group passed over: its tag (checked when one is expected), its
// int64 length and as many bytes.
bool SkipGroup(CUndoRecordBody& body, uint32_t expected = 0) {
  uint32_t tag = 0;
  int64_t length = 0;
  // A tag other than the expected one stops the chain before the length is read; the default 0
  // accepts whatever tag stands there.
  return body.Read(&tag) && (expected == 0 || tag == expected) && body.Read(&length) &&
         body.Skip(length);
}

}  // namespace

CBackdrop* CDWKUndoManager::CanvasBackdrop() const {
  CWidget* view = m_canvas->GetWidget();
  return view ? dynamic_cast<CBackdrop*>(view->GetBackdrop()) : nullptr;
}

CProjectInfo* CDWKUndoManager::Description() {
  CProjectInfo* description = nullptr;
  QueryBackbone(kMessageDescription, this, PayloadOf(&description));
  return description;
}

void CDWKUndoManager::ReplayCanvasResize(const SUndoRecordHeader& header, CUndoRecordBody& body,
                                         int undo) {
  int32_t width = 0;
  int32_t height = 0;
  SResizeRequest request;
  static_assert(sizeof request == 32);
  if (!body.Read(&width) || !body.Read(&height) || !body.ReadBytes(&request, sizeof request))
    return;
  CLayerManager* manager = Manager();
  CProjectInfo* description = Description();
  // Redo needs only the request: the layers, stencils and mask behind it are there for undo and
  // stay unread.
  if (!undo) {
    if (manager->GetLayerCount() > 0) {
      if (description) {
        description->width = request.width;
        description->height = request.height;
        // The resolution is a float kept bit for bit in an integer field, where an ordinary
        // conversion would change its value. The undo below finds the old one the same way in the
        // header's value1.
        description->resolution = std::bit_cast<float>(request.reserved0);
        description->sizeUnit = request.reserved1;
      }
      m_canvas->Resize(request, 0);
    }
    SizeForCanvas(description ? description->width : m_canvas->GetWidth(),
                  description ? description->height : m_canvas->GetHeight());
    SendToBackdrop(kMessageNewPainting, this, PayloadOf(description));
    SendToBackdrop(kMessageStencilChanged, nullptr, 0);
    return;
  }
  uint32_t count = 0;
  if (!body.Read(&count)) return;
  tCProgress progress(100, tCString(), kProgressBusy);
  SScreenUpdateHold hold(CanvasBackdrop());
  // When the canvas refuses the size, no layer is looked up and each chunk is skipped, so that the
  // stencils behind them can still be reached.
  const bool sized = m_canvas->SetSize(width, height) == kResultSuccess;
  bool inStep = true;
  tCStream* stream = body.GetStream();
  for (uint32_t i = 0; i < count && inStep; ++i) {
    // The chunk's start is kept because a layer may fail after reading part of it; the stream then
    // goes back here and passes the chunk by its length.
    const int64_t at = stream->GetPosition();
    CLayerBase* layer =
        sized ? manager->GetLayer(static_cast<int>(std::min<uint32_t>(i, INT32_MAX))) : nullptr;
    if (layer && layer->Resize(width, height) == kResultSuccess &&
        ReadLayerChunk(layer, body, &progress) == kResultSuccess)
      continue;
    // A chunk that cannot be passed either ends the loop, and the stencils and mask behind it are
    // left alone, since their place is no longer known.
    inStep = stream->SetPosition(at) == kResultSuccess && SkipGroup(body);
  }
  if (description) {
    description->width = width;
    description->height = height;
    description->resolution = std::bit_cast<float>(header.value1);
    description->sizeUnit = header.value2;
  }
  SizeForCanvas(width, height);
  SendToBackdrop(kMessageNewPainting, this, PayloadOf(description));
  SendToBackbone(kMessageRedraw, this, 1);
  manager->ResizeScratchLayer(width, height);
  if (inStep && RestoreStoredStencils(body)) RestoreStoredMask(body);
}

bool CDWKUndoManager::RestoreStoredStencils(CUndoRecordBody& body) {
  int32_t stored = 0;
  if (!body.Read(&stored)) return false;
  const int current = QueryBackdrop(kMessageStencilCount, this, 0);
  for (int32_t i = 0; i < stored; ++i) {
    uint32_t id = 0;
    if (!body.Read(&id)) return false;
    // Stencils beyond today's have no one to take their state.
    if (i >= current) {
      if (!SkipGroup(body, kStencilRecordTag)) return false;
      continue;
    }
    // RestoreStencilState changes a stencil only after saving its present state. Here that copy is
    // dropped after each round, as this undo does not write it into the record.
    tCMemFile replaced;
    if (replaced.WriteInt32(static_cast<int32_t>(id)) != kResultSuccess ||
        !RestoreStencilState(id, body, &replaced))
      return false;
  }
  return true;
}

void CDWKUndoManager::RestoreStoredMask(CUndoRecordBody& body) {
  int32_t count = 0;
  if (!body.Read(&count) || count <= 0) return;
  CImage16* image = m_canvas->GetSelectionMask();
  CImNav16 mask(image);
  if (!image || !mask.IsValid() || mask.GetWidth() <= 0 || mask.GetHeight() <= 0) return;
  // Each exchange leaves the mask's old values in this buffer, where the next read overwrites
  // them, so this step goes one way only.
  uint8_t entry[kMaskBlockEntrySize];
  for (int32_t i = 0; i < count && body.ReadBytes(entry, sizeof entry); ++i)
    ExchangeMaskEntry(entry, mask);
  mask.Release();
  m_canvas->ShowSelectionState(1);
}

bool CDWKUndoManager::RestoreStencilState(uint32_t id, CUndoRecordBody& body, tCStream* replaced) {
  uint32_t tag = 0;
  int64_t length = 0;
  if (!body.Read(&tag) || tag != kStencilRecordTag || !body.Read(&length) || length < 0 ||
      length > body.Left())
    return false;
  tCStream* stream = body.GetStream();
  const int64_t end = stream->GetPosition() + length;
  CUndoStencil* stencil = StencilWithId(id);
  // Without a copy of its present state the stencil is not touched. A missing stencil is no
  // failure: its group is passed and the caller can go on.
  if (stencil && stencil->WriteStencil(replaced, 0) == kResultSuccess) {
    stencil->SetShown(0);
    SendToBackdrop(kMessageStencilChanged, this, PayloadOf(stencil));
    // Preset to 1, so the stencil is shown again unless the read clears it.
    int shown = 1;
    stencil->ReadStencil(stream, length, &shown);
    if (shown) stencil->SetShown(1);
    stencil->UpdateImaging();
    if (stencil->IsShown())
      stencil->StartFade();
    else
      stencil->HideCompanion();
    SendToBackdrop(kMessageStencilChanged, this, PayloadOf(stencil));
  }
  // The stored group's own length bounds the read, whatever the stencil took.
  return stream->SetPosition(end) == kResultSuccess;
}

CUndoStencil* CDWKUndoManager::StencilAt(int position) {
  SStencilQuery query;
  query.index = position;
  QueryBackdrop(kMessageStencilAt, this, PayloadOf(&query));
  return query.stencil;
}

CUndoStencil* CDWKUndoManager::StencilWithId(uint32_t id) {
  SStencilIdQuery query;
  query.id = id;
  QueryBackdrop(kMessageStencilWithId, this, PayloadOf(&query));
  return query.stencil;
}

void CDWKUndoManager::RemoveStencil(uint32_t id) {
  if (CUndoStencil* stencil = StencilWithId(id)) stencil->Remove();
}

bool CDWKUndoManager::CreateStoredStencil(CUndoRecordBody& body, int position, uint32_t id) {
  uint32_t tag = 0;
  int64_t length = 0;
  if (!body.Read(&tag) || tag != kStencilRecordTag || !body.Read(&length) || length < 0 ||
      length > body.Left())
    return false;
  tCStream* stream = body.GetStream();
  const int64_t end = stream->GetPosition() + length;
  SStencilCreation creation;
  creation.stream = stream;
  creation.length = length;
  SendToBackdrop(kMessageCreateStencil, this, PayloadOf(&creation));
  // The new stencil is looked up by the place it should take: with three in the list, an added one
  // is expected at position 3. If none stands there the id is not set, but the group is still
  // passed.
  if (CUndoStencil* created = StencilAt(position)) created->SetStencilId(id);
  return stream->SetPosition(end) == kResultSuccess;
}

// The body is a count, an id and the stored states. No direction is passed in, since an exchange
// undoes itself when it is applied again.
void CDWKUndoManager::ReplayStencilState(const SUndoRecordHeader& header, CUndoRecordBody& body) {
  int32_t count = 0;
  uint32_t id = 0;
  if (!body.Read(&count) || !body.Read(&id)) return;
  tCStream* stream = body.GetStream();
  const int64_t entriesAt = stream->GetPosition();
  tCMemFile replaced;
  count = std::min(count, QueryBackdrop(kMessageStencilCount, this, 0));
  if (id == kAllStencilsId) {
    SScreenUpdateHold hold(CanvasBackdrop());
    for (int32_t i = 0; i < count; ++i) {
      uint32_t each = 0;
      if (!body.Read(&each) || replaced.WriteInt32(static_cast<int32_t>(each)) != kResultSuccess ||
          !RestoreStencilState(each, body, &replaced))
        break;
    }
  } else {
    // A single stencil is named by the id read above, so its group follows at once and no id goes
    // into the replaced bytes.
    RestoreStencilState(id, body, &replaced);
  }
  // States of another length than the stored ones cannot take their place.
  const int64_t size = replaced.GetDataSize();
  // The 8 bytes are the count and id in front of the entries. With n = 208 the replaced states
  // must come to exactly 200 bytes; otherwise the record keeps the stored ones.
  if (size == int64_t{header.n} - 8 && size <= INT32_MAX &&
      stream->SetPosition(entriesAt) == kResultSuccess)
    stream->Write(replaced.GetData(), static_cast<int>(size));
}

void CDWKUndoManager::ReplayStencilsRemoved(CUndoRecordBody& body, int undo) {
  int32_t count = 0;
  uint32_t id = 0;
  if (!body.Read(&count) || !body.Read(&id)) return;
  const int current = QueryBackdrop(kMessageStencilCount, this, 0);
  const bool all = id == kAllStencilsId;
  if (undo && !all) {
    CreateStoredStencil(body, current, id);
    return;
  }
  if (undo) {
    // Put back only into an empty list, so that the old order and ids hold.
    if (current != 0) return;
    SScreenUpdateHold hold(CanvasBackdrop());
    for (int32_t i = 0; i < count; ++i) {
      uint32_t each = 0;
      if (!body.Read(&each) || !CreateStoredStencil(body, i, each)) break;
    }
    SendToBackdrop(kMessageStencilsChanged, this, 0);
    return;
  }
  if (!all) {
    RemoveStencil(id);
    return;
  }
  // The loop is bounded by the number of stencils counted before the first removal. Asking again
  // each round would end it early: of three stencils the third would stay.
  for (int32_t i = 0; i < std::min(count, current); ++i) {
    uint32_t each = 0;
    if (!body.Read(&each)) break;
    RemoveStencil(each);
    if (!SkipGroup(body, kStencilRecordTag)) break;
  }
  SendToBackdrop(kMessageStencilsChanged, this, 0);
}

void CDWKUndoManager::ReplayStencilAdded(CUndoRecordBody& body, int undo) {
  const int current = QueryBackdrop(kMessageStencilCount, this, 0);
  int32_t one = 0;
  uint32_t id = 0;
  if (!body.Read(&one) || !body.Read(&id)) return;
  if (undo) {
    RemoveStencil(id);
    if (!SkipGroup(body, kStencilRecordTag)) return;
  } else if (!CreateStoredStencil(body, current, id)) {
    return;
  }
  SendToBackdrop(kMessageStencilsChanged, this, 0);
}

// The body holds just the id. Redo makes the stencil again from the layer in value1 and gives it
// the old id, so that other records naming that id still find it.
void CDWKUndoManager::ReplayStencilCreated(const SUndoRecordHeader& header, CUndoRecordBody& body,
                                           int undo) {
  uint32_t id = 0;
  if (!body.Read(&id)) return;
  if (undo) {
    RemoveStencil(id);
  } else {
    StencilFromLayerRequest request;
    request.layerIndex = header.value1;
    SendToBackbone(kMessageRequestStencil, this, PayloadOf(&request));
    if (request.madeStencil) request.madeStencil->SetStencilId(id);
  }
  SendToBackdrop(kMessageStencilsChanged, this, 0);
}
