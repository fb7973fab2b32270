/*
 * Holds the one registered paint source as a pointer, without owning it.
 */
#include "tools/base/ToolPaintSource.h"

namespace {

CToolPaintSource* g_source = nullptr;

}  // namespace

void SetToolPaintSource(CToolPaintSource* source) { g_source = source; }

CToolPaintSource* GetToolPaintSource() { return g_source; }
