// The interface's message handler: the tool group's announcement, the relay
// to the main window's backdrop, the interface's own messages, and the
// broadcast to every interface object.
#include <algorithm>
#include <cmath>

#include "framework/base/Result.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIBaseObject.h"
#include "ui/manager/UIManager.h"

namespace {

// The panes a replayed layer adjustment opens, by its kind.
constexpr int kColourAdjustmentPane = 122121;
constexpr int kBlurPane = 122120;
constexpr int32_t kColourAdjustmentKind = 0;
constexpr int32_t kBlurKind = 2;

// A program that registered no sticker importer, or one that cannot be
// made, answers as for a dialog out of memory.
constexpr int kNoStickerImportDialog = kResultOutOfMemory;

// The undo records' questions about the stencils (count, by index, by id)
// and their request for a stencil made from a record: the stencil manager
// answers them, once, and they go no further.
constexpr uint32_t kStencilQuestions[] = {0xFF001093u, 0xFF001094u, 0xFF001095u, 0xFF001098u};

bool IsStencilQuestion(uint32_t code) {
  return std::find(std::begin(kStencilQuestions), std::end(kStencilQuestions), code) !=
         std::end(kStencilQuestions);
}

}  // namespace

int CTN3UIManager::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  if (code == kMessageToolSelected) AnnounceToolGroup(payload);
  if (m_windowTarget) m_windowTarget->OnMessage(code, sender, payload, set);
  if (code == CTN3Pane::kMessageBackdropResized && m_spotlightEditor)
    m_spotlightEditor->OnMessage(code, sender, payload, set);
  bool answered = false;
  const int result = HandleOwnMessage(code, sender, payload, set, answered);
  if (answered) return result;
  Broadcast(code, sender, payload, set);
  return 0;
}

// Every interface object hears which tool command is now checked, before
// the tool's selection itself goes round.
void CTN3UIManager::AnnounceToolGroup(int64_t payload) {
  const int32_t group = RadioGroupOfMessage(kMessageToolSelected);
  const int32_t checked[2] = {group, ActiveCommandOfRadioGroup(group, payload)};
  ++m_walkDepth;
  // Objects that join meanwhile stand behind the end and are not told.
  const size_t end = m_receivers.size();
  for (size_t i = 0; i < end && i < m_receivers.size(); ++i) {
    if (CTN3UIBaseObject* receiver = m_receivers[i])
      receiver->OnMessage(kMessageRadioGroupChecked, this, PayloadOf(checked), 1);
  }
  if (--m_walkDepth == 0) std::erase(m_receivers, nullptr);
}

int CTN3UIManager::HandleOwnMessage(uint32_t code, tCCmdTarget* sender, int64_t& payload, int set,
                                    bool& answered) {
  answered = false;
  const int replied = RouteReply(code, sender, payload, answered);
  if (answered) return replied;
  answered = true;
  if (IsStencilQuestion(code)) {
    CTN3UIBaseObject* stencils = GetManager(InterfaceManager::kFriskets);
    return stencils ? stencils->OnMessage(code, sender, payload, set) : 0;
  }
  switch (code) {
    case kMessagePlaySound:
      return m_sound ? m_sound->OnMessage(code, sender, payload, set) : 0;
    case kMessageStickerImport:
      if (!m_stickerImporter && m_stickerImporterFactory)
        m_stickerImporter.reset(m_stickerImporterFactory());
      return m_stickerImporter ? m_stickerImporter->OnMessage(code, sender, payload, set)
                               : kNoStickerImportDialog;
    case kMessageShowFloatingStickerSheet:
      return ShowFloatingStickerSheet(PointerOf<const uint8_t>(payload));
    case kMessageStickerSheetRewritten: {
      // Only a sheet shown before is shown again, now with its new stickers.
      const auto* id = PointerOf<const uint8_t>(payload);
      CTN3Pane* shown = FindFloatingStickerSheet(id);
      if (!shown) return 0;
      CloseFloatingStickerSheet(shown);
      return ShowFloatingStickerSheet(id);
    }
    case kMessageAskLayerStack:
      return AskLayerStackQuestion(code);
    case kMessageInterfaceTint:
      if (!set) {
        if (uint32_t* colour = PointerOf<uint32_t>(payload)) *colour = m_interfaceTint;
        return 0;
      }
      if (const uint32_t* colour = PointerOf<const uint32_t>(payload)) {
        m_interfaceTint = *colour | 0xFF000000u;
        payload = PayloadOf(&m_interfaceTint);
      }
      break;
    case kMessageTabletPcInput:
    case kMessageWintabInput:
    case kMessageSetting3F8A:
    case kMessageSetting3F8B:
      ExchangeSetting(code, payload, set);
      break;
    case kMessageStrokePoint:
      if (const float* point = PointerOf<const float>(payload)) {
        HidePanesAtPoint(static_cast<int>(std::lround(point[0])),
                         static_cast<int>(std::lround(point[1])));
      }
      break;
    case kMessageStrokeEnded:
      RevealHiddenPanes();
      break;
    case kNoticePaintColour:
      m_reals[0] = m_reals[1] = -1.0f;
      break;
    case kMessageLayerAdjustment:
      OpenAdjustmentPane(sender, payload, set);
      break;
    case kMessageColourChosen:
      if (sender == this)
        SendToBackbone(kNoticePaintColour, this,
                       static_cast<int64_t>(static_cast<int32_t>(payload)));
      break;
    default:
      break;
  }
  answered = false;
  return 0;
}

void CTN3UIManager::ExchangeSetting(uint32_t code, int64_t payload, int set) {
  int32_t* value = PointerOf<int32_t>(payload);
  if (!value) return;
  int* setting = &m_setting3F8B;
  if (code == kMessageTabletPcInput)
    setting = &m_tabletPcInput;
  else if (code == kMessageWintabInput)
    setting = &m_wintabInput;
  else if (code == kMessageSetting3F8A)
    setting = &m_setting3F8A;
  if (set)
    *setting = *value;
  else
    *value = *setting;
}

// The pane opens before the broadcast, so that it hears the adjustment. A
// replay record as sender carries the kind and its payload is text, never
// read here; without one the payload is the address of the kind and data.
void CTN3UIManager::OpenAdjustmentPane(tCCmdTarget* sender, int64_t payload, int set) {
  if (!set || !payload) return;
  int32_t kind = -1;
  if (const auto* replay = dynamic_cast<const CAdjustmentReplay*>(sender)) {
    kind = replay->kind;
  } else if (!sender) {
    const SReplayedAdjustment* adjustment = PointerOf<const SReplayedAdjustment>(payload);
    if (!adjustment->data) return;
    kind = adjustment->kind;
  }
  if (kind == kColourAdjustmentKind)
    FindPane(kColourAdjustmentPane, this, 1, nullptr);
  else if (kind == kBlurKind)
    FindPane(kBlurPane, this, 1, nullptr);
}

// Receivers may come and go while they are told: a new one is appended
// (and not told this time), a leaving one is nulled until the outermost walk
// is over.
int CTN3UIManager::Broadcast(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  ++m_walkDepth;
  for (size_t i = m_receivers.size(); i-- > 0;) {
    if (i >= m_receivers.size()) continue;
    CTN3UIBaseObject* receiver = m_receivers[i];
    if (receiver && receiver->OnMessage(code, sender, payload, set) == kResultHandled) break;
  }
  if (--m_walkDepth == 0) std::erase(m_receivers, nullptr);
  return 0;
}
