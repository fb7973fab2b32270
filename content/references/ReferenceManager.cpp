// The list of reference windows and the messages and commands that load,
// list, show, hide and remove them.
#include "content/references/ReferenceManager.h"

#include <algorithm>
#include <memory>
#include <new>

#include "content/references/ReferenceRecorder.h"
#include "content/references/ReferenceWindow.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImageImport.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"
#include "ui/command/CommandParameter.h"
#include "ui/manager/ReferenceImageQuery.h"
#include "ui/manager/UIManager.h"

CTN3ReferenceManager::~CTN3ReferenceManager() {
  std::vector<CTN2Reference*> windows;
  // The list is emptied before the first window is deleted, so code reached from a window's
  // destructor finds no entries here.
  windows.swap(m_windows);
  for (CTN2Reference* window : windows) delete window;
}

CWidget* CTN3ReferenceManager::FindContainer() const {
  CTN3UIManager* ui = GetOwningUIManager();
  CWidget* root = ui ? ui->GetBackdrop() : nullptr;
  return root ? root->FindChildById(kContainerId) : nullptr;
}

// Answers 0 even without a container: AddFromQuery looks for it again later, while AddFromRecord
// then loads nothing.
int CTN3ReferenceManager::Init() {
  m_container = FindContainer();
  return 0;
}

CTN2Reference* CTN3ReferenceManager::GetReference(int index) const {
  return index >= 0 && index < GetCount() ? m_windows[static_cast<size_t>(index)] : nullptr;
}

int CTN3ReferenceManager::IndexOf(const CTN2Reference* window) const {
  const auto found = std::find(m_windows.begin(), m_windows.end(), window);
  return window && found != m_windows.end() ? static_cast<int>(found - m_windows.begin()) : -1;
}

void CTN3ReferenceManager::Discard(CTN2Reference* window) { delete window; }

// Each stage runs only while the ones before it gave 0: widget, record, picture. The window is
// listed once it has a picture widget, and a failure before that deletes it. Unlike AddFromQuery,
// this sends no kMessagePaintingChanged and records nothing.
int CTN3ReferenceManager::AddFromRecord(tCStream* stream, int64_t limit) {
  // Without a container the record counts as a success and the stream is not read.
  if (!m_container) return 0;
  auto* window = new (std::nothrow) CTN2Reference();
  if (!window) return kResultCreateFailed;
  int result = window->Create(0, m_container);
  if (!result) result = window->ReadRecord(stream, limit);
  if (!result) result = window->ShowFromStream(nullptr, 0, 0);
  if (!result && !window->GetImageWidget()) result = kResultBadParameter;
  if (result) {
    Discard(window);
    return result;
  }
  m_windows.push_back(window);
  SendToBackdrop(kMessageAdded, window, 0);
  return 0;
}

// Failures before the window is listed become kCannotLoad, except kResultBadParameter for a null
// query or from ShowFromStream. A recorder failure comes later, so the window stays listed
// although the result is not 0.
int CTN3ReferenceManager::AddFromQuery(ReferenceImageQuery* query) {
  if (!query) return kResultBadParameter;
  if (!m_container) m_container = FindContainer();
  if (!m_container) return kCannotLoad;
  auto* window = new (std::nothrow) CTN2Reference();
  if (!window) return kCannotLoad;
  if (window->Create(0, m_container)) {
    Discard(window);
    return kCannotLoad;
  }
  const int shown = window->ShowFromStream(query->stream, 1, 1);
  if (shown || !window->GetImageWidget()) {
    Discard(window);
    return shown == kResultBadParameter ? kResultBadParameter : kCannotLoad;
  }
  m_windows.push_back(window);
  SendToBackdrop(kMessageAdded, window, 0);
  SendToBackbone(kMessagePaintingChanged, this, 0);
  if (IReferenceRecorder* recorder = ActiveReferenceRecorder()) {
    // The new window is the last one, so with three windows listed the recorder gets index 2.
    query->index = GetCount() - 1;
    return recorder->RecordLoad(*query);
  }
  return 0;
}

int CTN3ReferenceManager::Remove(CTN2Reference* window, int animate) {
  IReferenceRecorder* recorder = ActiveReferenceRecorder();
  // Removing all is recorded once, as -1, before any window goes, and a failure here leaves the
  // list untouched. A single removal is recorded afterwards with the index the window had: 1 for B
  // in A, B, C.
  if (!window && recorder) {
    if (const int result = recorder->RecordDelete(-1)) return result;
  }
  const bool hadWindows = !m_windows.empty();
  // Runs from the end, so that an erase shifts only entries already visited.
  for (int index = GetCount() - 1; index >= 0; --index) {
    CTN2Reference* entry = m_windows[static_cast<size_t>(index)];
    if (window && entry != window) continue;
    // Out of the list first: whatever the hide runs sees it gone.
    m_windows.erase(m_windows.begin() + index);
    entry->Hide(animate, animate, 0, 0);
    if (window) {
      SendToBackbone(kMessagePaintingChanged, this, 0);
      return recorder ? recorder->RecordDelete(index) : 0;
    }
  }
  if (hadWindows) SendToBackbone(kMessagePaintingChanged, this, 0);
  return 0;
}

int CTN3ReferenceManager::SetReferenceVisibility(int visible, int index, int redraw) {
  for (int i = 0; i < GetCount(); ++i)
    if (index == -1 || i == index) m_windows[static_cast<size_t>(i)]->SetVisible(visible, 0);
  if (redraw && m_container) m_container->Present();
  if (IReferenceRecorder* recorder = ActiveReferenceRecorder())
    return recorder->RecordShow(index, visible);
  return 0;
}

int CTN3ReferenceManager::UserLoadReferenceImage(const tCFRef* file) {
  tCFRef chosen;
  if (!file) {
    CTN3UIManager* ui = GetOwningUIManager();
    if (!ui) return kChooserFailed;
    const int result = ui->ChooseFile(kReferenceContentKind, 1, tCString(), &chosen);
    // kResultHandled ends the load without a file and without a failure.
    if (result == kResultHandled) return 0;
    if (result) return kChooserFailed;
    file = &chosen;
  }
  auto opened = std::unique_ptr<tCFile>(new (std::nothrow) tCFile());
  if (!opened) return kNoMemoryForFile;
  if (opened->OpenExisting(file, 1)) return kCannotLoad;
  if (!IsLoadableImage(opened.get())) return kNotAnImage;
  // The file is deleted when this method returns, so the command must be done with the stream by
  // the time ExecuteCommand returns. Without an interface AddFromQuery runs directly, and its
  // result reaches the caller.
  if (CTN3UIManager* ui = GetOwningUIManager()) {
    ui->ExecuteCommand(kLoadFromStreamCommand, CommandParameter::Record<tCStream>(opened.get()),
                       this);
    return 0;
  }
  ReferenceImageQuery query;
  query.stream = opened.get();
  return AddFromQuery(&query);
}

int CTN3ReferenceManager::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  switch (code) {
    case kMessageCursorQuery:
    case kMessageBackdropResized: {
      // Walks a copy, since a change to m_windows from a window's handler would invalidate the
      // loop's iterators.
      const std::vector<CTN2Reference*> windows = m_windows;
      for (CTN2Reference* window : windows) window->OnMessage(code, sender, payload, set);
      return 0;
    }
    case kMessageCount:
      if (payload) *reinterpret_cast<int32_t*>(payload) = GetCount();
      return 0;
    case kMessageRemove:
      // A payload of 0 is a null window and so removes all of them.
      Remove(reinterpret_cast<CTN2Reference*>(payload), 0);
      return 0;
    case kMessageAtIndex: {
      auto* query = reinterpret_cast<ReferenceImageQuery*>(payload);
      // Out of range, query->window keeps what the sender put there, so a miss shows only if the
      // sender cleared it first.
      if (query && query->index >= 0 && query->index < GetCount())
        query->window = m_windows[static_cast<size_t>(query->index)];
      return 0;
    }
    case kMessageFromRecord: {
      const auto* span = reinterpret_cast<const ReferenceRecordSpan*>(payload);
      return span && span->stream && span->limit ? AddFromRecord(span->stream, span->limit) : 0;
    }
    case kMessageFromStream:
      return AddFromQuery(reinterpret_cast<ReferenceImageQuery*>(payload));
    default: return 0;
  }
}
