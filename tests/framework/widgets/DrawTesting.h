#pragma once
#include <vector>

#include "framework/base/Geometry.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetEffect.h"

// What the draw callbacks and effects of a test tree were asked to paint.
struct DrawLog {
  struct Call {
    const void* who;
    tCRect rect;
    int opacity;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  intptr_t Data() { return reinterpret_cast<intptr_t>(this); }
  std::vector<Call> Of(const void* who) const {
    std::vector<Call> out;
    for (const Call& call : calls)
      if (call.who == who) out.push_back(call);
    return out;
  }
};

// A draw callback that logs its call and fills its rectangle with the
// widget's user value 0 when that is a colour.
inline int LogAndFill(intptr_t data, CWidget* widget, const tCRect& rect, CImage* target,
                      int opacity) {
  reinterpret_cast<DrawLog*>(data)->calls.push_back({widget, rect, opacity});
  if (const PixelARGB colour = static_cast<PixelARGB>(widget->GetUserValue(0))) {
    CImNav nav(target, &rect);
    if (nav.IsValid()) nav.Fill(colour);
  }
  return 0;
}

inline void DrawsInto(CWidget* widget, DrawLog& log, PixelARGB colour = 0) {
  widget->SetUserValue(0, static_cast<int32_t>(colour));
  widget->SetDrawHandler(LogAndFill, log.Data());
}

// An effect over a fixed rectangle that logs every piece it is asked to
// paint; Update answers the given result.
class CLoggingEffect : public CWidgetEffectBase {
 public:
  CLoggingEffect(DrawLog& log, const tCRect& rect, int updateResult = 0)
      : m_log(log), m_updateResult(updateResult) {
    SetRect(rect);
  }
  int Draw(const tCRect& rect, CImage*, int opacity) override {
    m_log.calls.push_back({this, rect, opacity});
    return 0;
  }
  int BuildFromImage(CImageBase*) override { return Update(); }
  int Update() override { return m_updateResult; }

 private:
  DrawLog& m_log;
  int m_updateResult;
};
