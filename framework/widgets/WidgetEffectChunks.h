#pragma once
#include <cstdint>

class CWidget;
class CWidgetEffectBase;
class tCStream;

// The effect a data block's effect chunk describes ('shad', 'glow', 'brde',
// 'ctot', 'grdf', 'txtr'), read from the stream and attached to the widget
// when one is given (which then owns it); without a widget the caller owns
// it. Null, reported, for a tag it cannot make, a payload it cannot read or
// an attachment the widget refuses; nothing is attached then.
CWidgetEffectBase* ReadWidgetEffects(int32_t tag, CWidget* widget, tCStream* stream);
