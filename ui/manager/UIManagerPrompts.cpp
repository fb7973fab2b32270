// The commands that ask the user for a text in the string prompt, and the
// prompt's reply, which finishes the command that asked.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "paint/layers/LayerMessages.h"
#include "ui/kit/StringPromptSetup.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"

namespace {

using namespace layer_message;

constexpr uint32_t kShowStringPrompt = 0xB2DFA160u;
constexpr int32_t kSetLayerOpacity = static_cast<int32_t>(0xB2DFA061u);
constexpr int32_t kSetLayerName = static_cast<int32_t>(0xB2DFA062u);
// Both ends are negative as int32_t, so the reply's range test works on sign-extended 64-bit
// values; a zero-extended 0xB2DFA061 would be a large positive number and fall outside.
constexpr int32_t kFirstPromptOrigin = kSetLayerOpacity;
constexpr int32_t kLastPromptOrigin = static_cast<int32_t>(0xB2DFA0FDu);
constexpr uint32_t kSetSpecificLayerOpacity = 0xB2DFA14Du;

constexpr int kOpacityTitleString = static_cast<int>(3000000289u);
constexpr int kNameTitleString = static_cast<int>(3000000288u);
constexpr int kUnnamedLayerString = static_cast<int>(3000000290u);
constexpr int kLayerChangeFailedString = static_cast<int>(3000000249u);

tCString AppString(int id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id);
  return text;
}

void AddEntry(CTN3StringPromptSetup& setup, uint32_t key, int64_t value) {
  CTN3StringPromptCustomData entry;
  entry.key = static_cast<int32_t>(key);
  entry.value = value;
  setup.customData.Add(entry);
}

}  // namespace

// The setup and its entries live on this stack and travel by address, so the pointer is good only
// until ExecuteCommand returns. Without an application the mouse position stays -1, -1.
int CTN3UIManager::AskForText(int titleId, const tCString& initialText, int32_t origin,
                              const int32_t* layer) {
  tCPoint mouse(-1, -1);
  if (CAppBase* app = GetApp()) app->GetCursorPos(mouse);
  CTN3StringPromptSetup setup(titleId, mouse.x, mouse.y, initialText,
                              CTN3StringPromptSetup::kAnyText, tCString(), -1);
  // The origin sign-extended, as the reply reads it back.
  AddEntry(setup, kPromptOriginKey, origin);
  // Fixes the layer at the time of asking, so selecting another one meanwhile does not redirect
  // the reply; without this entry PromptedLayer takes the current layer.
  if (layer) AddEntry(setup, kLayerMenuKey, *layer);
  return ExecuteCommand(kShowStringPrompt, CommandParameter::Record(&setup), this);
}

int CTN3UIManager::OpenLayerOpacityPrompt(int32_t layer) {
  SLayerValueArg arg;
  arg.index = layer;
  QueryBackbone(kOpacity, this, PayloadOf(&arg));
  char text[16];
  // The opacity is a fraction and the prompt shows whole percent: 0.256 becomes 25.6 and rounds to
  // 26, where a plain cast would give 25.
  std::snprintf(text, sizeof text, "%d", static_cast<int>(std::lround(arg.number * 100.0f)));
  tCString initial;
  initial.AssignNarrow(text);
  return AskForText(kOpacityTitleString, initial, kSetLayerOpacity, &layer);
}

int CTN3UIManager::OpenLayerNamePrompt(int32_t layer) {
  tCString name;
  SLayerValueArg arg;
  arg.index = layer;
  // The query fills the local string through this pointer; if it stays empty, the prompt starts
  // from the unnamed-layer text instead.
  arg.pointer = &name;
  QueryBackbone(kLayerName, this, PayloadOf(&arg));
  return AskForText(kNameTitleString, name.IsEmpty() ? AppString(kUnnamedLayerString) : name,
                    kSetLayerName, &layer);
}

// The layer the prompt was asked for, else the current one; false when
// that layer is gone.
bool CTN3UIManager::PromptedLayer(const CTN3Pane& prompt, int32_t& layer) {
  layer = -1;
  if (const PromptCustomData* entry = prompt.FindCustomData(static_cast<int32_t>(kLayerMenuKey)))
    layer = static_cast<int32_t>(entry->value);
  else
    QueryBackbone(kCurrentLayer, this, PayloadOf(&layer));
  // Starting from 0 rejects every layer if the query fills nothing in, as the -1 above does for
  // the index. With three layers, 0 to 2 pass.
  int32_t count = 0;
  QueryBackbone(kLayerCount, this, PayloadOf(&count));
  return layer >= 0 && layer < count;
}

// Returns kResultHandled once the reply is used up, even if its layer is gone and the text is
// dropped. 0 makes RouteReply mark the message unanswered.
int CTN3UIManager::OnStringPromptReply(CTN3Pane* prompt, const tCString& text) {
  if (!prompt) return 0;
  const PromptCustomData* origin = prompt->FindCustomData(static_cast<int32_t>(kPromptOriginKey));
  if (!origin || origin->value < kFirstPromptOrigin || origin->value > kLastPromptOrigin) return 0;
  // A reply for someone who is gone finishes nothing.
  if (prompt->GetRequester() && !IsLiveTarget(prompt->GetRequester())) return kResultHandled;
  const int32_t command = static_cast<int32_t>(origin->value);
  switch (command) {
    case kSetLayerOpacity:
    case kSetLayerName: {
      int32_t layer = -1;
      if (!PromptedLayer(*prompt, layer)) return kResultHandled;
      if (command == kSetLayerOpacity)
        SetLayerOpacityFromText(layer, text);
      else
        SetLayerNameFromText(layer, text);
      return kResultHandled;
    }
    // A nonzero result of RunNameCommand turns into 0 here, so that reply counts as unanswered.
    default:
      // The other commands of the range that ask are the category prompts.
      return RunNameCommand(static_cast<uint32_t>(command), {1, text}) ? 0 : kResultHandled;
  }
}

// Percent, as the prompt showed it.
void CTN3UIManager::SetLayerOpacityFromText(int32_t layer, const tCString& text) {
  SLayerValueArg arg;
  arg.index = layer;
  // Typed 37 gives 0.37; 150 is held to 1 and -5 to 0, so the backbone gets a fraction in range
  // whatever number was entered.
  arg.number = std::clamp(static_cast<float>(text.ToInt()) / 100.0f, 0.0f, 1.0f);
  // A refused change ends here, before the repaint and the recording, so a script never holds an
  // opacity that was not set. What is recorded is the clamped fraction, not the typed percent.
  if (const int result = SendToBackbone(kOpacity, this, PayloadOf(&arg))) {
    ReportError(result, AppString(kLayerChangeFailedString));
    return;
  }
  if (m_backdrop) m_backdrop->Present();
  RecordLayerPropParam(kSetSpecificLayerOpacity, layer, arg.number);
}

void CTN3UIManager::SetLayerNameFromText(int32_t layer, const tCString& text) {
  // The message carries a pointer to the string, the same field the name query writes through, so
  // it gets a copy and not the caller's const text.
  tCString name = text;
  SLayerValueArg arg;
  arg.index = layer;
  arg.pointer = &name;
  if (const int result = SendToBackbone(kLayerName, this, PayloadOf(&arg)))
    ReportError(result, AppString(kLayerChangeFailedString));
}
