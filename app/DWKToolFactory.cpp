// The tool factory: which class makes the tool of each id. Ids whose tool
// is not part of the program yet have no row and give null, as a tool
// that cannot be allocated does.
#include <new>

#include "app/DWKBackbone.h"
#include "tools/AirBrushNew.h"
#include "tools/EraserNew.h"
#include "tools/OilPaintNew.h"
#include "tools/PenNew.h"
#include "tools/PencilNew.h"
#include "tools/WaterColour.h"
#include "tools/base/SelectionTool.h"

namespace {

template <class Tool>
CToolBase* MakeTool() {
  return new (std::nothrow) Tool();
}

struct SToolFactoryRow {
  int id;
  CToolBase* (*make)();
};

constexpr SToolFactoryRow kToolFactory[] = {
    {4900, MakeTool<COilPaintNew>}, {4901, MakeTool<CPencilNew>},
    {4904, MakeTool<CPenNew>},      {4906, MakeTool<CEraserNew>},
    {4914, MakeTool<CAirBrushNew>}, {4916, MakeTool<CWaterColour>},
    {4922, MakeTool<CSelectionTool>},
};

}  // namespace

CToolBase* CDWKBackbone::CreateTool(int id) {
  for (const SToolFactoryRow& row : kToolFactory) {
    if (row.id != id) continue;
    CToolBase* const tool = row.make();
    if (!tool) return nullptr;
    tool->SettingsChanged();
    if (m_tools.Add(tool) != kResultSuccess) {
      delete tool;
      return nullptr;
    }
    return tool;
  }
  return nullptr;
}

CToolBase* FindToolById(const tCArray<CToolBase*>& tools, int id) {
  for (int i = 0; i < tools.GetCount(); ++i) {
    if (tools[i] && tools[i]->GetToolId() == id) return tools[i];
  }
  return nullptr;
}
