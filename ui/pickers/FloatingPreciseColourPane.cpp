/*
 * Ties the precise colour pane to the paint colour in both directions. OnColourChanged sends the
 * user's changes out, and OnControlEvent applies the notices that come in. m_following is set
 * while a notice is applied and silences OnColourChanged, which breaks the circle between the two.
 */
#include "ui/pickers/FloatingPreciseColourPane.h"

#include "ui/manager/UIManager.h"

CTN3FloatingPreciseColourPane::CTN3FloatingPreciseColourPane() {
  m_layoutId = kPaneId;
  m_titleStringId = kTitleString;
  m_stateTag = kStateTag;
  m_modal = 0;
  m_releaseAfterClose = 1;
  m_mode = kDefaultMode;
  m_colour = 0;
}

int CTN3FloatingPreciseColourPane::Refresh(int, int, int64_t first, int64_t) {
  const auto* given = PointerOf<const uint32_t>(first);
  // A null payload means the current paint colour; a given one is made opaque.
  const PixelARGB colour = given ? (*given | 0xFF000000u) : PaintColour();
  CTN3UIManager* manager = GetUIManager();
  // Without a manager, or when SetMode refuses its mode with a nonzero result, the default mode is
  // used.
  if (!manager || SetMode(manager->GetPickerMode())) SetMode(kDefaultMode);
  SetColour(colour, 0, nullptr, 1);
  if (manager) ApplyTint(manager->GetInterfaceTint(), 0);
  SendToBackdrop(kMessageBackdropOpened, this, 2);
  return 0;
}

int CTN3FloatingPreciseColourPane::OnControlEvent(uint32_t code, tCCmdTarget* sender,
                                                  int64_t payload, int set) {
  if (code != kMessagePaintColour)
    return CTN3PreciseColourPane::OnControlEvent(code, sender, payload, set);
  // Its own colour coming back, or a notice while one is applied, changes
  // nothing: two colour panes must not send one colour to and fro.
  if (!set || sender == this || m_following) return 0;
  m_following = true;
  SetColour(static_cast<PixelARGB>(payload), 1, sender, 1);
  m_following = false;
  return 0;
}

int CTN3FloatingPreciseColourPane::OnColourChanged(PixelARGB colour) {
  if (m_following) return 0;
  return SendToBackbone(kMessagePaintColour, this, static_cast<int64_t>(colour));
}
