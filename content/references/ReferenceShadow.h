#pragma once

class CWidgetEffectBase;

// The drop shadow under a reference picture: close and sharp at rest, wider
// and further off while the picture is dragged. Null without memory.
CWidgetEffectBase* CreateReferenceShadow();
