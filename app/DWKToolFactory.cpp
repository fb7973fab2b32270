// The tool factory: which class makes the tool of each id. The ids, and
// the order in which the backbone makes the tools, are the tool table's;
// a tool whose class is not part of the program yet has no row here and
// gives null, as a tool that cannot be allocated does.
#include <new>

#include "app/DWKBackbone.h"
#include "tools/AirBrushNew.h"
#include "tools/ChalkNew.h"
#include "tools/CrayonNew.h"
#include "tools/EraserNew.h"
#include "tools/FillTool.h"
#include "tools/GlitterGun.h"
#include "tools/GloopPen.h"
#include "tools/InkPen.h"
#include "tools/OilPaintNew.h"
#include "tools/PaintRoller.h"
#include "tools/PaletteKnifeNew.h"
#include "tools/PenNew.h"
#include "tools/PencilNew.h"
#include "tools/SampleTool.h"
#include "tools/StickerGun.h"
#include "tools/TextTool.h"
#include "tools/TransTools.h"
#include "tools/TubeNew.h"
#include "tools/WaterColour.h"
#include "tools/base/SelectionTool.h"
#include "tools/base/ToolTable.h"

namespace {

// Gives every tool class a maker with the same signature, so that the makers fit in one table of
// function pointers. When memory runs out the result is null instead of an exception.
template <class Tool>
CToolBase* MakeTool() {
  return new (std::nothrow) Tool();
}

// Ties a tool's id to the function that allocates it.
struct SToolFactoryRow {
  int id;
  CToolBase* (*make)();
};

// A new tool class needs its header above and a row here, and its id must already be in the tool
// table. The order of the rows matters only if an id occurs twice, when the first one is used.
constexpr SToolFactoryRow kToolFactory[] = {
    {tool_id::kOilBrush, MakeTool<COilPaintNew>},
    {tool_id::kPencil, MakeTool<CPencilNew>},
    {tool_id::kCrayon, MakeTool<CCrayonNew>},
    {tool_id::kChalk, MakeTool<CChalkNew>},
    {tool_id::kPen, MakeTool<CPenNew>},
    {tool_id::kEraser, MakeTool<CEraserNew>},
    {tool_id::kTube, MakeTool<CTubeNew>},
    {tool_id::kAirbrush, MakeTool<CAirBrushNew>},
    {tool_id::kRoller, MakeTool<CPaintRoller>},
    {tool_id::kWaterColour, MakeTool<CWaterColour>},
    {tool_id::kSelection, MakeTool<CSelectionTool>},
    {tool_id::kSampler, MakeTool<CSampleTool>},
    {tool_id::kMove, MakeTool<CMoveTool>},
    {tool_id::kRotate, MakeTool<CRotateTool>},
    {tool_id::kScale, MakeTool<CZoomTool>},
    {tool_id::kPaletteKnife, MakeTool<CPaletteKnifeNew>},
    {tool_id::kGlitter, MakeTool<CGlitterGun>},
    {tool_id::kInkPen, MakeTool<CInkPen>},
    {tool_id::kGloopPen, MakeTool<CGloopPen>},
    {tool_id::kFill, MakeTool<CFillTool>},
    {tool_id::kText, MakeTool<CTextTool>},
    {tool_id::kStickerSpray, MakeTool<CStickerGun>},
};

// Runs at compile time and looks up each factory id in the tool table. It checks this direction
// only: a table tool without a factory row still compiles, and MakeToolOfId returns null for it.
constexpr bool EveryRowIsATool() {
  for (const SToolFactoryRow& made : kToolFactory) {
    bool listed = false;
    for (const SToolRow& row : kToolTable) listed = listed || row.id == made.id;
    if (!listed) return false;
  }
  return true;
}
static_assert(EveryRowIsATool(), "a class is made only for a tool of the tool table");

}  // namespace

CToolBase* CDWKBackbone::MakeToolOfId(int id) {
  for (const SToolFactoryRow& row : kToolFactory)
    if (row.id == id) return row.make();
  return nullptr;
}

// Makes a tool, prepares it and adds it to the backbone's list. Null means that the id has no
// class, that memory ran out or that the list could not take the tool; in each case nothing is
// left in the list.
CToolBase* CDWKBackbone::CreateTool(int id) {
  CToolBase* const tool = MakeToolOfId(id);
  if (!tool) return nullptr;
  // Only the text tool, or a class derived from it, gets the backbone's font list. This comes
  // before SettingsChanged, so the list is already set when the tool reacts to its settings.
  if (auto* text = dynamic_cast<CTextTool*>(tool)) text->SetFontList(&m_fonts);
  tool->SettingsChanged();
  // Until Add succeeds nothing else refers to the tool, so it is deleted here on failure.
  if (m_tools.Add(tool) != kResultSuccess) {
    delete tool;
    return nullptr;
  }
  return tool;
}

// Skips empty entries and returns the first tool with the id, or null. The list keeps the tool;
// the caller only borrows it.
CToolBase* FindToolById(const tCArray<CToolBase*>& tools, int id) {
  for (int i = 0; i < tools.GetCount(); ++i) {
    if (tools[i] && tools[i]->GetToolId() == id) return tools[i];
  }
  return nullptr;
}
