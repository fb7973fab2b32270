/*
 * Sends an undo record to the step for its kind and carries out the steps that reshape the layer
 * stack. A redo mostly repeats the operation through the layer manager, while an undo reverses it
 * and takes lost content from the record's chunks. The steps share m_lastLayerKept: a removal that
 * would empty the stack leaves the layer and sets the flag, and the next step that would bring a
 * layer back selects the kept one instead. Some records are tied to a neighbour, which ApplyRecord
 * redoes along with them.
 */
#include "framework/base/Progress.h"
#include "paint/LayerBase.h"
#include "paint/LayerRecordKind.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerManager.h"
#include "paint/undo/UndoManager.h"
#include "paint/undo/UndoRecordBody.h"

// The steps that add, remove, move, copy, merge and convert layers.

bool CDWKUndoManager::ApplyRecord(const SUndoRecordHeader& header, CUndoRecordBody& body,
                                  int undo, int chained) {
  using namespace undo_kind;
  // Cases that return are complete in themselves. Those that break, kLayerAddedChained and
  // kLayerConverted, go on to the tied record below, and only that path returns false.
  switch (header.kind) {
    case kPaintBlocks: ReplayPaintBlocks(undo); return true;
    case kLayerAdded: ReplayLayerAdded(header, undo); return true;
    case kLayerAddedChained:
      ReplayLayerAdded(header, undo);
      break;
    case kLayerInserted: ReplayLayerInserted(header, body, undo); return true;
    case kLayerDeleted: ReplayLayerDeleted(header, body, undo); return true;
    case kLayerMoved: ReplayLayerMoved(body, undo); return true;
    case kLayersMerged: ReplayLayersMerged(header, body, undo); return true;
    case kLayerDuplicated: ReplayLayerDuplicated(body, undo); return true;
    case kStickerLayerTransform: ReplayLayerTransform(header, body, undo); return true;
    case kLayerConverted:
      ReplayLayerConverted(header, undo);
      break;
    case kLayerCleared:
      // The cleared content comes back with the record after this one,
      // which the undo has already taken; the redo takes it first.
      if (!undo) {
        if (!chained) RedoTiedRecord();
        // This may delete and replace the layer at the index, so it runs after the tied record has
        // been redone.
        MakePendingPaintLayer(header.value1);
      }
      return true;
    case kAllMerged: ReplayAllMerged(body, undo); return true;
    case kGroupMerged: ReplayGroupMerged(body, undo); return true;
    case kGroupTransform: ReplayGroupTransform(header, body, undo); return true;
    case kAllTransform: ReplayAllTransform(body, undo); return true;
    case kGroupAdded: ReplayGroupAdded(header, body, undo); return true;
    case kGroupDeleted: ReplayGroupDeleted(header, body, undo); return true;
    case kLayerAdjusted: ReplayLayerAdjusted(header, body, undo); return true;
    case kLayerRasterized: ReplayLayerRasterized(header, body, undo); return true;
    // The exchange is its own inverse: both directions are the same step.
    case kLayerSnapshot: SwapLayerSnapshot(header, body); return true;
    case kCanvasResized: ReplayCanvasResize(header, body, undo); return true;
    case kStencilState: ReplayStencilState(header, body); return true;
    case kStencilsRemoved: ReplayStencilsRemoved(body, undo); return true;
    case kStencilAdded: ReplayStencilAdded(body, undo); return true;
    case kStencilCreated: ReplayStencilCreated(header, body, undo); return true;
    case kSelectionBlocks:
    case kSelectionNudge: SwapSelectionRecord(undo); return true;
    case kStickersAdded:
    case kStickersRemoved:
    case kStickersChanged:
    case kStickerMoved: ReplayStickerRecord(undo); return true;
    // An unknown kind changes nothing and counts as handled.
    default: return true;
  }
  // Kinds 3 and 9 redo the record tied to them as part of their own step.
  if (undo || chained) return true;
  // Reached only by a redo that is not itself part of a chain; with chained set, the tied record
  // is not redone from here.
  RedoTiedRecord();
  return false;
}

void CDWKUndoManager::AnnounceStackChange() {
  SendToBackbone(CLayerManager::kMessageStackChanged, this, 1);
}

void CDWKUndoManager::AnnounceStackChangeToBackdrop() {
  SendToBackdrop(CLayerManager::kMessageStackChanged, this, 1);
}

void CDWKUndoManager::KeepContentLayerCurrent() {
  CLayerManager* manager = Manager();
  // A deletion can leave the current index beyond the end of the stack, so it is clamped before a
  // content layer is looked for.
  manager->EnsureContentLayerCurrent(manager->ClampCurrentIndex(), 1);
}

// Removes a layer unless it is the only one, in which case it stays and m_lastLayerKept records
// that. clearFlag says whether a real removal also resets the flag; the undo of an insertion
// passes 0 and leaves it as it is.
void CDWKUndoManager::RemoveAddedLayer(int index, int clearFlag) {
  CLayerManager* manager = Manager();
  if (manager->GetLayerCount() <= 1) {
    m_lastLayerKept = 1;
    return;
  }
  manager->DeleteLayer(index);
  KeepContentLayerCurrent();
  AnnounceStackChange();
  if (clearFlag) m_lastLayerKept = 0;
}

void CDWKUndoManager::ReplayLayerAdded(const SUndoRecordHeader& header, int undo) {
  if (undo) {
    RemoveAddedLayer(header.value1, 1);
    return;
  }
  CLayerManager* manager = Manager();
  // A set flag means the undo never removed the layer, so adding it again would make a second one.
  if (m_lastLayerKept) {
    manager->SetCurrentLayer(header.value1);
  } else {
    // The layer below is made current before the add: for value1 2, layer 1 is selected and the
    // new layer goes in at 2.
    manager->SetCurrentLayer(header.value1 - 1);
    manager->AddLayer(1, 0, header.value2, header.value1, 0);
  }
  m_lastLayerKept = 0;
  AnnounceStackChange();
  CLayerBase* layer = manager->GetLayer(header.value1);
  // Runs for a kept layer as well as for a new one, so either is fresh again when the record names
  // no kind.
  if (header.value2 == CLayerBase::kKindUnset && layer) layer->SetFresh(1);
}

// Serves both the redo of an insertion and the undo of a deletion. A layer with paint reads its
// chunk and becomes current; one without paint becomes current only when selectAlways is set,
// which the undo of a deletion does.
void CDWKUndoManager::RecreateLayer(const SUndoRecordHeader& header, CUndoRecordBody& body,
                                    int selectAlways) {
  CLayerManager* manager = Manager();
  const int index = header.value1;
  // The kept layer still has its content, so the chunk is left unread and the flag is used up.
  if (m_lastLayerKept) {
    m_lastLayerKept = 0;
    manager->SetCurrentLayer(index);
    AnnounceStackChange();
    return;
  }
  if (manager->CreateLayerOfKind(index, header.value2) != kResultSuccess) return;
  CLayerBase* layer = manager->GetLayer(index);
  if (layer && body.GetStream() && layer->HasPaint()) {
    tCProgress progress(100, tCString(), 1);
    ReadChunkInto(index, body, &progress);
    manager->SetCurrentLayer(index);
  } else if (selectAlways) {
    manager->SetCurrentLayer(index);
  }
  AnnounceStackChange();
}

void CDWKUndoManager::ReplayLayerInserted(const SUndoRecordHeader& header, CUndoRecordBody& body,
                                          int undo) {
  if (undo) {
    tCProgress progress(100, tCString(), 1);
    RemoveAddedLayer(header.value1, 0);
    return;
  }
  RecreateLayer(header, body, 0);
}

void CDWKUndoManager::ReplayLayerDeleted(const SUndoRecordHeader& header, CUndoRecordBody& body,
                                         int undo) {
  if (undo) {
    RecreateLayer(header, body, 1);
    return;
  }
  // The layer goes only while another remains; otherwise it stays, as the
  // undo of an add keeps the only layer, and the next undo only selects it.
  RemoveAddedLayer(header.value1, 1);
}

void CDWKUndoManager::ReplayLayerMoved(CUndoRecordBody& body, int undo) {
  int32_t from = 0;
  int32_t to = 0;
  if (!body.Read(&from) || !body.Read(&to)) return;
  CLayerManager* manager = Manager();
  // For a move from 1 to 4 the redo passes {1, 4} and the undo {4, 1}, after which the undo makes
  // layer 1 current again.
  SLayerIndexPair pair{undo ? to : from, undo ? from : to};
  manager->MoveLayer(&pair, 0);
  if (undo) manager->SetCurrentLayer(from);
  AnnounceStackChange();
}

// Brings one of two merged layers back from the next chunk and returns false when the chunks after
// it can no longer be reached. A paint chunk is read into the layer already at index; for another
// kind that layer is first replaced by one of the right kind.
bool CDWKUndoManager::RestoreMergedLayer(int index, CUndoRecordBody& body, tCProgress* progress) {
  CLayerManager* manager = Manager();
  const int kind = SniffLayerRecordKind(body.GetStream(), 1);
  if (kind == CLayerBase::kKindUnset) {
    uint32_t tag = 0;
    int64_t length = 0;
    // A chunk without a known kind is stepped over by its length, so the layer keeps its state and
    // the next chunk can still be read.
    return body.Read(&tag) && body.Read(&length) && body.Skip(length);
  }
  if (kind != CLayerBase::kKindPaint) {
    manager->DeleteLayer(index);
    if (manager->CreateLayerOfKind(index, kind) != kResultSuccess) return false;
  }
  return ReadChunkInto(index, body, progress);
}

void CDWKUndoManager::ReplayLayersMerged(const SUndoRecordHeader& header, CUndoRecordBody& body,
                                         int undo) {
  int32_t a = 0;
  int32_t b = 0;
  if (!body.Read(&a) || !body.Read(&b)) return;
  CLayerManager* manager = Manager();
  if (!undo) {
    SLayerIndexPair pair{a, b};
    manager->MergeLayers(&pair, 0);
    AnnounceStackChange();
    return;
  }
  // The merge left one layer fewer, so a layer is inserted at a first; only then do a and b both
  // name the layers they did before the merge.
  if (manager->CreateLayerOfKind(a, header.value2) != kResultSuccess) return;
  if (manager->GetLayer(a) && manager->GetLayer(b)) {
    tCProgress progress(100, tCString(), 1);
    // The chunk of b is stored ahead of that of a, so a is tried only when b was read or stepped
    // over completely.
    if (RestoreMergedLayer(b, body, &progress)) RestoreMergedLayer(a, body, &progress);
  }
  manager->SetCurrentLayer(a);
  manager->RefreshLayerStates();
  AnnounceStackChange();
}

void CDWKUndoManager::ReplayLayerDuplicated(CUndoRecordBody& body, int undo) {
  int32_t source = 0;
  int32_t target = 0;
  if (!body.Read(&source) || !body.Read(&target)) return;
  CLayerManager* manager = Manager();
  if (!undo) {
    SLayerIndexPair pair{source, target};
    manager->DuplicateLayer(&pair, 0);
    return;
  }
  manager->DeleteLayer(target);
  AnnounceStackChange();
}

// Leaves a fresh paint layer at index. A layer that is already paint stays and is only marked
// fresh; another kind is replaced, and the current index is saved around that because deleting and
// adding can move it.
void CDWKUndoManager::MakePendingPaintLayer(int index) {
  CLayerManager* manager = Manager();
  CLayerBase* layer = manager->GetLayer(index);
  if (!layer) return;
  if (layer->GetKind() != CLayerBase::kKindPaint) {
    const int current = manager->ClampCurrentIndex();
    manager->DeleteLayer(index);
    manager->AddLayer(1, 0, CLayerBase::kKindPaint, index, 0);
    manager->SetCurrentLayer(current);
    AnnounceStackChangeToBackdrop();
  }
  // Looked up again because the earlier pointer may belong to the layer just deleted.
  if (CLayerBase* paint = manager->GetLayer(index)) paint->SetFresh(1);
}

void CDWKUndoManager::ReplayLayerConverted(const SUndoRecordHeader& header, int undo) {
  if (undo) {
    MakePendingPaintLayer(header.value1);
    return;
  }
  CLayerManager* manager = Manager();
  CLayerBase* layer = manager->GetLayer(header.value1);
  if (!layer) return;
  // The layer may already have the recorded kind; then clearing its fresh mark is enough and its
  // content stays.
  if (layer->GetKind() == header.value2) {
    layer->SetFresh(0);
    return;
  }
  const int current = manager->ClampCurrentIndex();
  manager->DeleteLayer(header.value1);
  manager->AddLayer(0, 0, header.value2, header.value1, 0);
  manager->SetCurrentLayer(current);
  AnnounceStackChangeToBackdrop();
}

void CDWKUndoManager::ReplayGroupAdded(const SUndoRecordHeader& header, CUndoRecordBody& body,
                                       int undo) {
  CLayerManager* manager = Manager();
  if (undo) {
    manager->DeleteGroup(header.value1);
    KeepContentLayerCurrent();
    AnnounceStackChange();
    return;
  }
  int32_t index = 0;
  int32_t kind = 0;
  // The index is not used; it is read to reach the kind stored after it.
  if (!body.Read(&index) || !body.Read(&kind)) return;
  // The end marker goes below the header, where it stood when the group
  // was made: both at the header's index would put the marker on top.
  manager->SetCurrentLayer(header.value1 - 1);
  // With the header at 5, the marker goes in at 4 and the header then at 5, directly above it.
  manager->AddLayer(0, 0, CLayerBase::kKindGroupEnd, header.value1 - 1, 0);
  manager->AddLayer(1, 0, kind, header.value1, 0);
  AnnounceStackChange();
}

void CDWKUndoManager::ReplayLayerRasterized(const SUndoRecordHeader& header,
                                            CUndoRecordBody& body, int undo) {
  CLayerManager* manager = Manager();
  const int index = header.value1;
  if (!undo) {
    // The record's index may lie beyond the present stack; with 3 layers, index 3 is refused.
    if (manager->GetLayerCount() < index + 1) return;
    manager->ConvertToPaintLayer(index);
    manager->RefreshLayerStates();
    AnnounceStackChange();
    return;
  }
  // The paint layer has to go before the original kind is created at the same index, or both would
  // remain in the stack.
  manager->DeleteLayer(index);
  if (manager->CreateLayerOfKind(index, header.value2) != kResultSuccess) return;
  tCProgress progress(100, tCString(), 1);
  ReadChunkInto(index, body, &progress);
  manager->SetCurrentLayer(index);
  AnnounceStackChange();
}
