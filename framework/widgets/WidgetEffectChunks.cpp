#include "framework/widgets/WidgetEffectChunks.h"

#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"

CWidgetEffectBase* ReadWidgetEffects(int32_t, CWidget*, tCStream*) {
  ReportError(kResultCreateFailed, tCString(u"Unrecognised type in widget constructor."));
  return nullptr;
}
