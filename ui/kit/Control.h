#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/Geometry.h"
#include "framework/base/ResourceObject.h"
#include "framework/base/WideString.h"
#include "ui/kit/ModalPointerLoop.h"

class CTxEdWidget;
class CWidget;

// The kinds of control, stored in every control by its concrete class.
enum ControlKind : int32_t {
  kControlKindNone = 0,
  kControlKindButton = 1,
  kControlKindToggle = 4,
  kControlKindDial = 5,
  kControlKindPushButton = 6,
  kControlKindType = 7,
  kControlKindPopupList = 8,
  kControlKindScrollBar = 9,
  kControlKindTextEdit = 10,
  kControlKindBlockSlider = 11,
  kControlKindFontSize = 12,
  kControlKindStickerSheetList = 13,
};

// A small command target bound to one widget subtree of its owner's layout
// (the owner is as a rule the pane that made it). It turns the widget's
// pointer events into messages to its owner, can run a command by itself,
// shows a tool tip once the pointer rests on it, takes the interface tint
// and can be shown disabled. It never deletes its widget, which belongs to
// the owner's widget tree; its owner deletes it together with (or after)
// that tree, and outlives it.
class CTN2Control : public tCResourceObject {
 public:
  // To the owner, sender the control, set flag 1. The press messages carry
  // the address of the point in the widget's coordinates; the owner's
  // answer 2 to a press takes it, and the control does nothing more.
  static constexpr uint32_t kMessageLeftPressed = 0xFF001033u;
  static constexpr uint32_t kMessageLeftClicked = 0xFF001034u;
  static constexpr uint32_t kMessageRightPressed = 0xFF001035u;
  static constexpr uint32_t kMessageRightClicked = 0xFF001036u;
  static constexpr uint32_t kMessageHoverEntered = 0xFF001037u;
  static constexpr uint32_t kMessageHoverLeft = 0xFF001038u;
  // To the main window's top-level widget: a disabled control was clicked.
  static constexpr uint32_t kMessageDisabledClick = 0xFF001080u;
  // The tint broadcast; the payload is the address of the ARGB colour.
  static constexpr uint32_t kMessageTint = 0xFF001109u;
  // A choice of a popup menu the control asked for.
  static constexpr uint32_t kMessageMenuChoice = 0xFF00110Du;

  CTN2Control();
  // Clears the tool-tip state that names the control; the widget, the
  // owner and the widget's user objects stay.
  ~CTN2Control() override;
  CTN2Control(const CTN2Control&) = delete;
  CTN2Control& operator=(const CTN2Control&) = delete;

  // Binds the control to the widget once: 22 and nothing changed for a
  // null widget or owner; else Build's result. An id of -1 takes the
  // widget's own.
  int Create(CWidget* widget, tCCmdTarget* owner, int64_t buildValue, int id);

  // HandleControlMessage's answer, 2 (handled, stop) becoming 0 but for a
  // menu choice.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // The control's own operations. Without a widget every one that needs it
  // answers 0 and does nothing.
  virtual int Build(int64_t /*buildValue*/) { return 0; }
  virtual int Restyle(int /*present*/) { return 0; }
  virtual int ResetHighlight() { return 0; }
  virtual int OnResize(int /*present*/) { return 0; }
  virtual int SetHighlight(int /*highlighted*/, int /*apply*/, int /*present*/) { return 0; }
  virtual int ReleaseHighlight() { return 0; }
  virtual int SetActive(int /*active*/, int /*apply*/, int /*present*/) { return 0; }
  virtual int IsActive() { return 1; }
  // One way: the children take no input, the widget shows the disabled
  // opacity, hover and tool tip stop, and a click only tells the main
  // window's top-level widget.
  virtual int Disable();
  virtual int HandleControlMessage(uint32_t /*code*/, tCCmdTarget* /*sender*/, int64_t /*payload*/,
                                   int /*set*/) {
    return 0;
  }
  virtual int SetTint(uint32_t /*colour*/, int /*present*/) { return 0; }

  // The tool tip is the interface string of the id, or the text; setting
  // one clears the other.
  void SetToolTipText(const tCString& text);
  void SetToolTipId(int stringId);
  // One step of the tool-tip timing, on every tick of the widget.
  void UpdateToolTip();

  // The edit field of a text edit or font size control: child
  // kTextWidgetId of the widget, or null.
  static constexpr int kTextWidgetId = 130502;
  CTxEdWidget* GetTextWidget() const;
  // Number entry for the field: only integers with integerOnly, else
  // integers and decimal reals. Nothing without the field.
  void SetNumericEntry(int numeric, int integerOnly);
  // Empty without the field.
  tCString GetText() const;

  int GetKind() const { return m_kind; }
  int GetControlId() const { return m_controlId; }
  tCCmdTarget* GetOwner() const { return m_owner; }
  CWidget* GetWidget() const { return m_widget; }
  int IsEnabled() const { return m_enabled; }
  int GetHighlightState() const { return m_highlightState; }
  int GetToolTipId() const { return m_toolTipId; }
  const tCString& GetToolTipText() const { return m_toolTipText; }
  // Run through the interface manager by a click; -1 for none.
  int GetCommandId() const { return m_commandId; }
  void SetCommandId(int commandId) { m_commandId = commandId; }
  int GetDisabledOpacity() const { return m_disabledOpacity; }
  void SetDisabledOpacity(int opacity) { m_disabledOpacity = opacity; }

  // A handle that answers null once the control is deleted, for code that
  // runs loops, waits for tips or replies, and must not call it then.
  class Handle {
   public:
    Handle() = default;
    explicit Handle(CTN2Control* control)
        : m_control(control), m_life(control ? control->m_life : nullptr) {}
    CTN2Control* Get() const { return m_life.expired() ? nullptr : m_control; }

   private:
    CTN2Control* m_control = nullptr;
    std::weak_ptr<const char> m_life;
  };

  // The widget callbacks of the controls; the data is the control. Each
  // records the widget as the event's taker.
  // A left press: the click scheme of buttons (HandlePress).
  static int OnLeftPress(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point);
  // A right press of a plain button: no capture check, the tip stays.
  static int OnRightPress(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point);
  // A right press that hides the tool tip first (push buttons).
  static int OnRightPressHidingTip(intptr_t data, CWidget* widget, CWidget** handled,
                                   tCPoint point);
  static int OnDisabledClick(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point);
  // Only the tool-tip timing.
  static int OnPlainTick(intptr_t data, CWidget* widget);

 protected:
  // What OnMessage answers for HandleControlMessage's result.
  static int Answer(uint32_t code, int result);
  // The owner's answer to a message from the control; 0 without an owner.
  int SendToOwner(uint32_t code, int64_t payload);
  // Whether the pointer is over the widget: its backdrop's widget under
  // the pointer is the widget or lies inside it.
  static bool IsUnderPointer(CWidget* widget);

  int32_t m_kind = kControlKindNone;
  int32_t m_controlId = -1;
  tCCmdTarget* m_owner = nullptr;
  CWidget* m_widget = nullptr;
  int32_t m_disabledOpacity = 80;
  int32_t m_enabled = 1;
  // 0 the hover highlight follows the pointer; 1 held highlighted; 2 held
  // normal.
  int32_t m_highlightState = 0;
  int32_t m_toolTipId = -1;
  tCString m_toolTipText;
  int32_t m_commandId = -1;

 private:
  // The press scheme of both buttons: tell the owner, hold the widget
  // while the button is down, then run the command or report the click
  // when the release came over the widget.
  static int HandlePress(CTN2Control* control, CWidget* widget, tCPoint point,
                         CModalPointerLoop::Button button, bool hideToolTip);

  std::shared_ptr<const char> m_life = std::make_shared<const char>(0);
};

// The intermediate base of the newer controls: the tint broadcast that
// HandleControlMessage leaves reaches SetTint.
class CTN3Control : public CTN2Control {
 public:
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
};
