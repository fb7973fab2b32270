/*
 * Keeps the one registered preview maker, null until somebody sets it.
 */
#include "ui/pods/ToolPreview.h"

namespace {
ToolPreviewMaker g_maker = nullptr;
}  // namespace

void SetToolPreviewMaker(ToolPreviewMaker maker) { g_maker = maker; }
ToolPreviewMaker GetToolPreviewMaker() { return g_maker; }
