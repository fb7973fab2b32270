#pragma once

class CWidgetEffectBase;

// The drop shadow under a reference picture, at rest. The toolkit's soft
// shadow stands in until the stencils' shadow, which also lifts while the
// picture is dragged, takes its place here.
CWidgetEffectBase* CreateReferenceShadow();
