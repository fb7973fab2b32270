// The sticker menu on one placed sticker: transform, colour, shadow,
// opacity, stacking order and delete, and the editors' answers.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/stickers/StickerLayer.h"
#include "content/stickers/StickerManager.h"
#include "content/stickers/StickerRef.h"
#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/imaging/ColourSpace.h"
#include "framework/text/TextList.h"
#include "paint/LayerBackbone.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerManager.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PromptPane.h"
#include "ui/kit/ShadowSettings.h"
#include "ui/kit/StringPromptSetup.h"
#include "ui/manager/UIManager.h"

namespace {

// The layer at the index when it is a sticker layer, null when it is of another kind or when the
// backbone, canvas or layer manager is absent. Each caller looks the layer up afresh, as a pointer
// kept from an earlier menu could outlive its layer.
CStickerLayer* StickerLayerAt(int index) {
  CLayerBackbone* backbone = GetLayerBackbone();
  CLayerCanvas* canvas = backbone ? backbone->GetLayerCanvas() : nullptr;
  CLayerManager* layers = canvas ? canvas->GetLayerManager() : nullptr;
  CLayerBase* layer = layers ? layers->GetLayer(index) : nullptr;
  return layer && layer->GetKind() == CLayerBase::kKindSticker ? dynamic_cast<CStickerLayer*>(layer)
                                                                : nullptr;
}

// The entry ids lie above the range of a signed int, so the cast turns them negative: 3000000547
// becomes -1294966749. OnMenuCommand casts back to uint32_t before it compares. Without an
// application object the entry is still added, with empty text.
void AddEntry(CTextList* list, uint32_t id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, static_cast<int>(id));
  list->Add(text, static_cast<int>(id));
}

// Runs an interface command found by its name. A missing interface or an unknown name (id 0 or -1)
// counts as success, so a menu entry whose command is not registered quietly does nothing.
int RunCommand(const char16_t* name, const CommandParameter& parameter, tCCmdTarget* target) {
  CTN3UIManager* ui = GetUIManager();
  if (!ui) return kResultSuccess;
  const int id = ui->FindCommandByName(name);
  if (id == 0 || id == -1) return kResultSuccess;
  return ui->ExecuteCommand(static_cast<uint32_t>(id), parameter, target);
}

// The menu text list, found once and filled anew for each opening. The
// menu manager names a choice's menu by its list's id.
CTextList* StickerMenuList() {
  // Static storage, because the menu request carries only a pointer to the list. The one list
  // serves all openings, so filling it replaces the entries of the menu shown before.
  static CTextList list;
  list.SetId(CStickerManager::kStickerMenu);
  return &list;
}

}  // namespace

// Clears the list before filling it but only appends to the disabled ids, so the caller passes an
// empty array. The caller also has to have set newIndex in the reference, since the stacking
// entries are judged by it.
void CStickerManager::FillStickerMenu(const SStickerRef& ref, CTextList* list,
                                      tCArray<int>* disabled) {
  list->Clear();
  for (const uint32_t id : {kEntryTransform, kEntrySeparator, kEntryColour, kEntryShadow,
                            kEntryOpacity, kEntrySeparator, kEntryDelete})
    AddEntry(list, id);
  CStickerLayer* layer = StickerLayerAt(ref.layerIndex);
  if (!layer || layer->GetStickerCount() < 2) return;
  for (const uint32_t id : {kEntrySeparator, kEntryToTop, kEntryUp, kEntrySeparator,
                            kEntryToBottom, kEntryDown})
    AddEntry(list, id);
  // Here newIndex is the sticker's place counted from the bottom. On a layer of three stickers, 0
  // disables to bottom and down, 2 disables to top and up, and 1 disables none.
  if (ref.newIndex <= 0) {
    disabled->Add(static_cast<int>(kEntryToBottom));
    disabled->Add(static_cast<int>(kEntryDown));
  }
  if (ref.newIndex >= layer->GetStickerCount() - 1) {
    disabled->Add(static_cast<int>(kEntryToTop));
    disabled->Add(static_cast<int>(kEntryUp));
  }
}

int CStickerManager::ShowStickerMenu(const SStickerRef* ref) {
  if (!ref) return kResultSuccess;
  CTextList* list = StickerMenuList();
  tCArray<int> disabled;
  FillStickerMenu(*ref, list, &disabled);
  CTN3UIManager* ui = GetUIManager();
  CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr;
  if (!menus) return kResultSuccess;
  CTN3MenuInfo request;
  request.prebuiltMenu = list;
  request.descriptionId = kStickerMenu;
  request.disabledIds = &disabled;
  CTN3MenuCustomData layerData;
  layerData.key = kKeyLayer;
  layerData.value = ref->layerIndex;
  CTN3MenuCustomData stickerData;
  stickerData.key = kKeySticker;
  stickerData.value = ref->stickerIndex;
  // The two indices travel with the menu as custom data. OnMenuCommand fetches them by the same
  // keys when it is called with -1 for an index.
  request.customData.Add(layerData);
  request.customData.Add(stickerData);
  // The choice comes back through the backbone, which forwards it here:
  // the menu manager hands choices only to targets it knows to be alive,
  // and the manager is none of the interface's objects.
  tCCmdTarget* backbone = GetBackboneTarget();
  return menus->ShowPopupMenu(&request, backbone ? backbone : this);
}

// Looks the sticker up again by the remembered indices, since the layer or sticker may have gone
// while an editor was open. Then it gives kResultBadParameter, on which the reply handlers drop
// the answer. Otherwise the layer fills the reference with the sticker's present state.
int CStickerManager::ReadMenuSticker(SStickerRef* ref) const {
  // The reset comes before the indices are stored, so that it cannot wipe them.
  ref->Reset();
  ref->layerIndex = m_menuLayerIndex;
  ref->stickerIndex = m_menuStickerIndex;
  CStickerLayer* layer = StickerLayerAt(m_menuLayerIndex);
  if (!layer || !layer->GetSticker(m_menuStickerIndex)) return kResultBadParameter;
  return layer->ExchangeStickerRef(ref, 0);
}

// Writes the whole reference back (1 writes, 0 reads), so it should come from ReadMenuSticker with
// only the edited fields changed. The layer is taken from the reference, not from the remembered
// index, and a layer that is gone counts as success.
int CStickerManager::ApplyToMenuSticker(SStickerRef* ref) {
  CStickerLayer* layer = StickerLayerAt(ref->layerIndex);
  return layer ? layer->ExchangeStickerRef(ref, 1) : kResultSuccess;
}

int CStickerManager::ImportSheet(int categoryId) {
  (void)categoryId;
  return kResultCreateFailed;
}

int CStickerManager::ShowLibraryMenu() { return kResultCreateFailed; }

int CStickerManager::OnMenuCommand(int menuId, int itemId, int stickerIndex, int layerIndex) {
  CTN3UIManager* ui = GetUIManager();
  if (menuId == kLibraryMenu) {
    if (ui) ui->ExecuteCommand(static_cast<uint32_t>(itemId), CommandParameter::Integer(0), this);
    return kResultHandled;
  }
  // A category of the library's menu: there is none without the collection.
  if (menuId != kStickerMenu) return kResultHandled;
  CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr;
  // An index given by the caller wins; only -1 is looked up in the menu's custom data.
  if (layerIndex == -1 && menus)
    if (const CTN3MenuCustomData* data = menus->FindCustomData(kKeyLayer))
      layerIndex = static_cast<int>(data->value);
  if (stickerIndex == -1 && menus)
    if (const CTN3MenuCustomData* data = menus->FindCustomData(kKeySticker))
      stickerIndex = static_cast<int>(data->value);
  // Still without a layer or sticker index, the choice is not reported as handled, unlike a choice
  // whose sticker no longer exists.
  if (layerIndex == -1 || stickerIndex == -1) return kResultSuccess;
  CStickerLayer* layer = StickerLayerAt(layerIndex);
  if (!layer || !layer->GetSticker(stickerIndex)) return kResultHandled;
  SStickerRef ref;
  ref.layerIndex = layerIndex;
  ref.stickerIndex = stickerIndex;
  // Reads the sticker's current state, from which the editors below get their starting values and
  // which restacking sends back with only newIndex changed.
  layer->ExchangeStickerRef(&ref, 0);
  const auto restack = [&](int wanted) {
    ref.newIndex = wanted;
    layer->ExchangeStickerRef(&ref, 1);
  };
  switch (static_cast<uint32_t>(itemId)) {
    case kEntryDelete:
      // The only sticker goes with its layer.
      if (layer->GetStickerCount() == 1)
        RunCommand(u"CID_DeleteSpecificLayer", CommandParameter::Integer(layerIndex), this);
      else
        layer->OnMessage(CStickerLayer::kMessageDeleteSticker, this, PayloadOf(&ref), 1);
      break;
    case kEntryTransform: layer->BeginStickerTransform(stickerIndex); break;
    case kEntryColour: {
      // The shifts are centred on 0 and the picker's values on 0.5, so 0.5 is added here and taken
      // off again in OnEditorReply. A lightness shift of -0.3 with a saturation shift of -0.5
      // gives lightness 0.2 and no saturation: the grey 0xFF333333.
      const float lightness = std::clamp(ref.lightnessShift + 0.5f, 0.0f, 1.0f);
      const float saturation = std::clamp(ref.saturationShift + 0.5f, 0.0f, 1.0f);
      float r = lightness, g = lightness, b = lightness;
      if (saturation > 0.0f) HslToRgb(ref.hueShift, lightness, saturation, &r, &g, &b);
      // Static, so that the address handed to the command stays valid after this method returns.
      static uint32_t colour = 0;
      colour = 0xFF000000u | static_cast<uint32_t>(std::lround(r * 255.0f)) << 16 |
               static_cast<uint32_t>(std::lround(g * 255.0f)) << 8 |
               static_cast<uint32_t>(std::lround(b * 255.0f));
      // Remembered before the command runs, because the editor's answer brings no indices and
      // OnEditorReply finds its sticker through these two fields.
      m_menuLayerIndex = layerIndex;
      m_menuStickerIndex = stickerIndex;
      RunCommand(u"CID_ShowPreciseColourPickerForItem", CommandParameter::Record(&colour), this);
      break;
    }
    case kEntryShadow: {
      ShadowSettings shadow;
      shadow.SetDefaults();
      // The sticker keeps the shadow's opacity in the top byte of its colour, while the editor
      // takes an opaque colour and a separate opacity: 0x80 in that byte becomes 128 / 255, about
      // 0.5.
      shadow.colour = ref.shadowColour | 0xFF000000u;
      shadow.offsetX = ref.shadowOffsetX;
      shadow.offsetY = ref.shadowOffsetY;
      shadow.opacity = static_cast<float>(ref.shadowColour >> 24) / 255.0f;
      shadow.blur = ref.shadowBlur;
      CTN3ShadowEditSetup setup;
      setup.settings = &shadow;
      m_menuLayerIndex = layerIndex;
      m_menuStickerIndex = stickerIndex;
      RunCommand(u"CID_ShowShadowEditDialog", CommandParameter::Record(&setup), this);
      break;
    }
    case kEntryOpacity: {
      char text[17];
      std::snprintf(text, sizeof text, "%d", static_cast<int>(std::lround(ref.opacity * 100.0f)));
      CTN3StringPromptSetup setup;
      setup.messageId = static_cast<int32_t>(kOpacityPrompt);
      setup.initialText.AssignNarrow(text);
      setup.numericMode = CTN3StringPromptSetup::kIntegers;
      CTN3StringPromptCustomData prompt;
      prompt.key = kKeyPrompt;
      // Low half the prompt's id, high half all ones, which equals the id read as a signed 32-bit
      // number, -1294966740. OnOpacityReply compares with the same expression, so both must change
      // together.
      prompt.value = static_cast<int64_t>(kOpacityPrompt) | (int64_t{-1} << 32);
      CTN3StringPromptCustomData layerData;
      layerData.key = kKeyLayer;
      layerData.value = layerIndex;
      CTN3StringPromptCustomData stickerData;
      stickerData.key = kKeySticker;
      stickerData.value = stickerIndex;
      setup.customData.Add(prompt);
      setup.customData.Add(layerData);
      setup.customData.Add(stickerData);
      m_menuLayerIndex = layerIndex;
      m_menuStickerIndex = stickerIndex;
      RunCommand(u"CID_ShowStringPrompt", CommandParameter::Record(&setup), this);
      break;
    }
    // To top and to bottom ask for places beyond the ends of the stack, and the number goes to the
    // layer as it is. Up and down ask for the neighbouring place: sticker 2 asks for 3 or 1.
    case kEntryToTop: restack(10000000); break;
    case kEntryToBottom: restack(-1); break;
    case kEntryUp: restack(ref.stickerIndex + 1); break;
    case kEntryDown: restack(ref.stickerIndex - 1); break;
    default: break;
  }
  return kResultHandled;
}

// Takes an answer only from a prompt pane that carries the opacity prompt's own value, so other
// string prompts are passed over with success. The typed percentage is divided by 100: "35" gives
// 0.35.
int CStickerManager::OnOpacityReply(tCCmdTarget* sender, const tCString* text) {
  auto* prompt = dynamic_cast<CTN3PromptPane*>(sender);
  if (!prompt || !text || m_menuLayerIndex < 0 || m_menuStickerIndex < 0) return kResultSuccess;
  const CTN3StringPromptCustomData* data = prompt->FindCustomData(kKeyPrompt);
  if (!data || data->value != (static_cast<int64_t>(kOpacityPrompt) | (int64_t{-1} << 32)))
    return kResultSuccess;
  SStickerRef ref;
  if (ReadMenuSticker(&ref) != kResultSuccess) return kResultSuccess;
  // Whatever was typed, the opacity stays within 0 to 100 %.
  ref.opacity = std::clamp(static_cast<float>(text->ToInt()) / 100.0f, 0.0f, 1.0f);
  return ApplyToMenuSticker(&ref);
}

// The code decides what the payload is: the colour itself for kMessageColourReply, and for every
// other code a pointer to a ShadowSettings, which must be valid during the call.
int CStickerManager::OnEditorReply(uint32_t code, int64_t payload) {
  if (m_menuLayerIndex < 0 || m_menuStickerIndex < 0) return kResultSuccess;
  SStickerRef ref;
  if (ReadMenuSticker(&ref) != kResultSuccess) return kResultSuccess;
  if (code == kMessageColourReply) {
    const auto colour = static_cast<uint32_t>(payload);
    float hue = 0.0f, lightness = 0.0f, saturation = 0.0f;
    RgbToHsl(((colour >> 16) & 0xFFu) / 255.0f, ((colour >> 8) & 0xFFu) / 255.0f,
             (colour & 0xFFu) / 255.0f, &hue, &lightness, &saturation);
    // The reverse of the conversion in OnMenuCommand; the colour's alpha byte is ignored.
    ref.hueShift = hue;
    ref.lightnessShift = lightness - 0.5f;
    ref.saturationShift = saturation - 0.5f;
  } else {
    const auto* shadow = PointerOf<ShadowSettings>(payload);
    // Clamped before scaling so that the value fits the one byte it gets above the colour: 0.5
    // becomes 128, and 1.7 becomes 255.
    const auto alpha = static_cast<uint32_t>(std::lround(std::clamp(shadow->opacity, 0.0f, 1.0f) * 255.0f));
    ref.shadowColour = (shadow->colour & 0x00FFFFFFu) | alpha << 24;
    ref.shadowBlur = shadow->blur;
    ref.shadowOffsetX = shadow->offsetX;
    ref.shadowOffsetY = shadow->offsetY;
  }
  return ApplyToMenuSticker(&ref);
}
