#pragma once
#include <cstdint>

#include "framework/base/CmdTarget.h"
#include "paint/XFormRecord.h"

// The on-canvas transform overlay that lets the user move, scale, rotate and
// flip one target at a time. So far it keeps its target, the target's call
// and whether it is shown; the frame, its handles, input and the callback
// notifications come with the overlay's widget.
class CXFormOverlayManager : public tCCmdTarget {
 public:
  CXFormOverlayManager();
  ~CXFormOverlayManager() override;

  // Makes target current with copies of the record (a reset one for null)
  // and shows the overlay: 0.
  int BeginTransform(const XFormRecord* record, XFormCallback callback, tCCmdTarget* target,
                     uint32_t userLow, uint32_t userHigh);
  // Hides the overlay; the target is forgotten only when it is the current
  // one, so ending another object keeps the current target.
  void EndTransform(tCCmdTarget* target, int present);
  // Shows or hides the current target's overlay without ending it; showing
  // needs a target and a callback.
  void SetShown(int show, int present);

  // Null when there is none.
  tCCmdTarget* GetTarget() const { return m_target; }
  XFormCallback GetCallback() const { return m_callback; }
  uint32_t GetUserLow() const { return m_userLow; }
  uint32_t GetUserHigh() const { return m_userHigh; }
  const XFormRecord& GetInitialRecord() const { return m_initial; }
  const XFormRecord& GetCurrentRecord() const { return m_current; }
  int IsShown() const { return m_shownAlpha != 0; }

 private:
  // 255 while shown, 0 while hidden.
  int m_shownAlpha = 0;
  tCCmdTarget* m_target = nullptr;
  uint32_t m_userLow = 0;
  uint32_t m_userHigh = 0;
  XFormCallback m_callback = nullptr;
  XFormRecord m_initial;
  XFormRecord m_current;
};
