#pragma once

class CFrisketWidget;
class tCStream;

// The stencil events of a recording script: each writes only while a
// recorder records, and answers 0 otherwise or the writer's result.
int RecordStencilLoaded(const CFrisketWidget& stencil, tCStream* image);
int RecordStencilTransform(const CFrisketWidget& stencil);
// The visibility the stencil has now.
int RecordStencilShown(const CFrisketWidget& stencil);
