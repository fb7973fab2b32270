#pragma once
#include <cstdint>

#include "framework/app/Timer.h"
#include "framework/base/Array.h"
#include "framework/text/widgets/TxImWidget.h"
#include "framework/widgets/TimeTrack.h"

class CImage;
class CWidgetWatch;
class tCCmdTarget;
class tCResourceDirectory;

inline constexpr int32_t kWidgetTypeTextEdit = ChunkTag('t', 'e', 'w', 'g');

// The single-line text field: the image is its frame, the label the edited
// text. Caret and anchor count characters, the selection runs from the
// smaller to the larger of them; the caret blinks by inverting pixels, the
// label scrolls sideways to keep the caret inside, and a numeric field takes
// only numbers. Keys and presses: TxEdWidgetInput.cpp.
class CTxEdWidget : public CTxImWidget {
 public:
  class CTxEdWidgetDataHolder;

  // Notifications the field sends when the user ends the edit.
  static constexpr uint32_t kEditFinished = 0xF0000003u;
  static constexpr uint32_t kEditCancelled = 0xF0000004u;
  // Messages that ask the field for its clipboard operations.
  static constexpr uint32_t kCutRequest = 0xF000000Au;
  static constexpr uint32_t kCopyRequest = 0xF000000Bu;
  static constexpr uint32_t kPasteRequest = 0xF000000Cu;

  CTxEdWidget();
  ~CTxEdWidget() override;

  // A new field loaded from the record of that name; null, and nothing
  // left, when the load fails.
  static CTxEdWidget* CreateFromResourceName(const tCString& name, tCStream* file,
                                             tCResourceDirectory* directory);
  int32_t GetTypeCode() const override { return kWidgetTypeTextEdit; }

  virtual void SetBlinkPeriod(int milliseconds) {
    m_blinkTrack.SetDuration(static_cast<float>(milliseconds));
  }
  virtual int GetBlinkPeriod() const { return static_cast<int>(m_blinkTrack.GetDuration()); }
  virtual int SelectAll(int present);
  virtual int CollapseSelection(int present);
  virtual int Cut();
  virtual int Copy();
  virtual int Paste();
  // 2 for an index past the text's end; extend keeps the anchor.
  virtual int SetCaretIndex(int index, int extend, int present);
  virtual void SetNumericMode(int numeric, int allowReals) {
    m_numeric = numeric;
    m_allowReals = allowReals;
  }
  // The text with the selection replaced by the character; advance moves
  // caret and anchor behind it.
  virtual int ComposeInsertChar(int ch, tCString& out, int advance);
  virtual int InsertChar(int ch);
  virtual int DeleteChar(int backward);
  virtual int UpdateCaretStops();
  // Rectangle in the parent's coordinates, as Draw and Render take it.
  virtual int DrawCaretAndSelection(const tCRect& rect, CImage* target);
  virtual int ShowCaret(int restart);
  virtual int ScrollToCaret(int index);
  virtual int OnNavigationKey(int key);

  void GetSelectedText(tCString& out, int wholeWhenNone) const;
  int DeleteSelection(int wholeWhenNone, int present);
  // A null text removes the selection.
  int InsertText(const tCString* text, int present);

  int GetCaret() const { return m_caret; }
  int GetAnchor() const { return m_anchor; }
  bool HasSelection() const { return m_caret != m_anchor; }
  int SelectionStart() const { return m_caret < m_anchor ? m_caret : m_anchor; }
  int SelectionEnd() const { return m_caret < m_anchor ? m_anchor : m_caret; }
  const tCArray<int>& GetCaretStops() const { return m_caretStops; }
  int IsCaretHidden() const { return m_caretHidden; }
  // Both in the field's coordinates.
  tCRect GetCaretRect() const;
  tCRect GetSelectionBand() const;
  int GetMaxLength() const { return m_maxLength; }
  void SetMaxLength(int length) { m_maxLength = length; }
  int IsNumeric() const { return m_numeric; }
  int GetAllowReals() const { return m_allowReals; }
  void SetShowOnlyWhenFocused(int only) { m_showOnlyWhenFocused = only; }
  // Null: Enter and Escape go to the application.
  void SetNotificationTarget(tCCmdTarget* target) { m_notificationTarget = target; }
  tCCmdTarget* GetNotificationTarget() const { return m_notificationTarget; }
  void SetDoubleClickInterval(int milliseconds) { m_doubleClickInterval = milliseconds; }

  int SetText(const tCString& text, int refit, int update) override;
  // The field takes no text lists.
  int SetTextList(CTextList*) override { return 0; }
  int GetJustification() const override { return m_justification; }
  int SetJustification(int justification, int relayout, int present) override;
  void SetFocus(int announce) override;

  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int HandleMessage(uint32_t code, tCCmdTarget* sender, int64_t value) override;
  int OnKeyDown(CWidget** handled, int key) override;
  int OnTick() override;
  int OnLeftDown(CWidget** handled, tCPoint point) override;
  int Render(const tCRect& rect, CImage* target, int opacity, tCRect& covered) override;
  int Draw(const tCRect& rect, CImage* target, int opacity) override;

  int ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& holder) override;
  static const SWidgetChunkTable& DataChunks();

 protected:
  CWidgetDataHolder* NewDataHolder() override;
  int FinishDataBlock(CWidgetDataHolder& holder, tCStream* file) override;

 private:
  // Has a parent whose focus child it is, and is its backdrop's focused
  // widget.
  bool HoldsFocus();
  bool IsBackdropFocus();
  // The number rules of the field's mode.
  bool IsAcceptedNumber(const tCString& text) const;
  // The label takes the text; stops and scrolling follow.
  int ApplyEdit(const tCString& text, int present, bool scroll);
  // Enter and Escape: to the target, else to the application.
  int SendEditNotification(uint32_t code);
  // The caret index under an x position in the label's coordinates.
  int CaretIndexAt(int x);
  int Clip(bool cut, const char16_t* failure);
  // Caret and anchor around the word at the caret.
  void SelectWordAtCaret();
  // The label's horizontal placement by the field's justification.
  void ApplyJustificationModes(float x);
  void SetLabelX(float x);
  // Runs ticks while the button is down, moving the caret after the
  // pointer; stops when the field goes or its window closes.
  int DragSelect(CWidgetWatch& watch);
  int WordMove(int caret, bool forward) const;
  // A typed key: an edit, or taken and dropped; high is the first unit
  // of a pair that waited for this key, else 0.
  int TypeCharacter(CWidget** handled, uint32_t key, uint32_t high);

  int m_caret = 0;
  int m_anchor = 0;
  tCArray<int> m_caretStops;
  CTimeTrack m_blinkTrack;
  CTimer m_lastClick;
  int m_clickCount = 0;
  bool m_pressedBefore = false;
  // The first unit of a character beyond the first plane, whose keys come
  // one unit at a time, until its second unit arrives; 0 when none waits.
  uint32_t m_pendingHighUnit = 0;
  int m_caretHidden = 0;
  int m_showOnlyWhenFocused = 1;
  int m_justification = 0;
  int m_numeric = 0;
  int m_allowReals = 1;
  int m_maxLength = -1;
  tCCmdTarget* m_notificationTarget = nullptr;
  int m_doubleClickInterval = 200;
};
