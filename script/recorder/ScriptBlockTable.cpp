/*
 * Holds the table of script blocks and builds tags from it. The block id is used directly as the
 * row number, so inserting or moving a row changes the tags of other ids.
 */
#include "script/recorder/ScriptBlockTable.h"

const ScriptBlockInfo kScriptBlocks[kScriptBlockCount] = {
    {u"Neutral", 0, 0},     {u"Header", 1, 0},       {u"Version", 2, 0},
    {u"StartupFeatures", 3, 0}, {u"Events", 4, 0},   {u"BinaryData", 5, 4},
    {u"Function", 6, 0},    {u"PointsArray", 7, 4},  {u"StrokeEvent", 8, 4},
    {u"StrokeHeader", 9, 8}, {u"Smooth", 10, 9},     {u"PrevA", 11, 9},
    {u"PrevB", 12, 9},      {u"OldHd", 13, 9},       {u"NewHd", 14, 9},
    {u"EventPt", 15, 9},    {u"Recorded", 16, 9},    {u"RandSeed", 17, 9},
    {u"", 18, 0},
};

tCString ScriptBlockTag(int blockId, int open) {
  // Ids -1 and 19 both take row 18 and open as "<>".
  const int row = blockId >= 0 && blockId < kScriptBlockCount ? blockId : kScriptBlockCount - 1;
  tCString tag(open == 1 ? u"<" : u"</");
  tag += kScriptBlocks[row].name;
  tag += u">";
  return tag;
}
