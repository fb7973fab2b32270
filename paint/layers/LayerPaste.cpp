/*
 * Decides whether a paste has anything to work with: a text layer being edited answers alone,
 * otherwise rich text is asked first and then the system clipboard for a layer or an image.
 */
#include "framework/text/RichText.h"
#include "paint/LayerBase.h"
#include "paint/layers/LayerClipboard.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/TextLayerAccess.h"
#include "platform/Clipboard.h"

namespace {

int ClipboardOffersLayerOrImage() {
  // A clipboard that cannot be opened counts as offering nothing. Once open, it must be closed
  // again before returning, since other programs cannot open it meanwhile.
  if (!platform::OpenClipboard(0)) return 0;
  const bool any = platform::IsClipboardFormatAvailable(kLayerClipboardFormat) ||
                   platform::IsClipboardFormatAvailable(platform::kClipboardPng) ||
                   platform::IsClipboardFormatAvailable(platform::kClipboardTiff) ||
                   platform::IsClipboardFormatAvailable(platform::kClipboardBmp);
  platform::CloseClipboard();
  return any ? 1 : 0;
}

}  // namespace

int CLayerManager::CanPaste() {
  CLayerBase* current = GetCurrentLayer();
  if (current && current->GetKind() == CLayerBase::kKindText) {
    auto* text = dynamic_cast<CTextLayerAccess*>(current);
    if (text && text->IsEditing()) return text->CanPasteText();
  }
  if (CRichText::CanPaste()) return 1;
  return ClipboardOffersLayerOrImage();
}
