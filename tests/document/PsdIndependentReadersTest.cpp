// Our layered PSD files beside other programs': ImageMagick and psd-tools
// read what we write, and we open what they write. Both are installed by
// scripts/install-deps.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "document/PsdLayeredRead.h"
#include "framework/imaging/ImNav.h"
#include "tests/document/PsdLayeredTesting.h"

namespace {

using namespace psd_testing;

// The output of a command run through the shell.
std::string RunShell(const std::string& command) {
  // Collects only the standard output. A command that exits with anything but 0 fails the calling
  // test, with the command and its output in the message.
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  while (size_t read = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
  EXPECT_EQ(pclose(pipe), 0) << command << "\n" << output;
  return output;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each test works in a fresh folder of its own that is deleted afterwards, so files with the same
// name in two tests cannot meet.
class PsdIndependentReadersTest : public testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to a literal, because mkdtemp writes the final name over the X
    // characters.
    char folderTemplate[] = "/tmp/psd-readers-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    folder = folderTemplate;
  }
  void TearDown() override { RunShell("rm -rf '" + folder + "'"); }
  std::string File(const std::string& name) const { return folder + "/" + name; }

  // Loads the whole file into memory and lets the layered reader fill the host, whose size and
  // layers the tests then look at.
  int OpenFile(CFakePaintingHost& host, const std::string& path) {
    tCMemFile stream;
    FillFrom(stream, ReadFile(path));
    return PsdReadLayeredPainting(&stream, &host);
  }

  std::string folder;
};

TEST_F(PsdIndependentReadersTest, ImageMagickReadsOurLayersWithTheirSizesAndNames) {
  CFakePaintingHost painter;
  BuildStack(painter);
  WriteFile(File("ours.psd"), Exported(painter));
  std::vector<std::string> geometries, labels;
  for (const std::string& line : LinesOf(RunShell("/usr/bin/identify -verbose " + File("ours.psd")))) {
    // The prefix must stand at the very start of the line, indentation included, so deeper entries
    // of the listing do not count. It has 12 characters, the one for the label 11, and the rest of
    // the line is the value.
    if (line.find("  Geometry: ") == 0) geometries.push_back(line.substr(12));
    if (line.find("    label: ") == 0) labels.push_back(line.substr(11));
  }
  // The merged image first, then one image per record.
  ASSERT_EQ(geometries.size(), 7u);
  for (const std::string& geometry : geometries) EXPECT_EQ(geometry, "140x100+0+0");
  // Records run from bottom to top. A group is therefore met at its closing record first, then
  // come its layers, and its own name, Rocks, follows them. The merged image has no label, which
  // leaves six for seven images.
  EXPECT_EQ(labels, (std::vector<std::string>{"Ground", "</Layer group>", "Left", "Right",
                                              "Rocks", "Glaze"}));
}

TEST_F(PsdIndependentReadersTest, AFileImageMagickWritesOpensWithItsLayers) {
  // The first image becomes the merged picture and the two in parentheses become the layers. The
  // parentheses are quoted to keep the shell from taking them as its own.
  RunShell("/usr/bin/convert -size 64x52 xc:'#336699' -set label Sea"
      " '(' -size 64x52 xc:'#336699' -set label Sea ')'"
      " '(' -size 40x30 xc:'#CC8833' -alpha set -set label Sun ')' -compress RLE " +
      File("im.psd"));
  CFakePaintingHost host;
  ASSERT_EQ(OpenFile(host, File("im.psd")), 0);
  EXPECT_EQ(host.width, 64);
  EXPECT_EQ(host.height, 52);
  ASSERT_EQ(host.layers.GetLayerCount(), 2);
  EXPECT_EQ(std::u16string(host.layers.GetLayer(0)->GetName().View()), u"Sea");
  EXPECT_EQ(std::u16string(host.layers.GetLayer(1)->GetName().View()), u"Sun");
  EXPECT_EQ(CellAt(PaintAt(host.layers, 0), 60, 50).colour, 0xFF336699u);
  EXPECT_EQ(CellAt(PaintAt(host.layers, 1), 39, 29).colour, 0xFFCC8833u);
  // Sun is 40 x 30 on a canvas of 64 x 52. The pixel at 39, 29 is its last one, and 41, 31 lies
  // outside it, where alpha has to be 0.
  EXPECT_EQ(CellAt(PaintAt(host.layers, 1), 41, 31).colour >> 24, 0u);
}

// psd-tools is a Python library; its script prints what it found.
constexpr char kPsdToolsScript[] = R"(
import sys
from psd_tools import PSDImage
psd = PSDImage.open(sys.argv[1])
for layer in psd.descendants():
    print('layer', layer.kind, layer.name, layer.visible, layer.opacity)
merged = psd.topil().convert('RGB')
composite = psd.composite(force=True).convert('RGB')
print('merged', *merged.getpixel((5, 5)))
print('composite', *composite.getpixel((5, 5)), *composite.getpixel((100, 40)))
if len(sys.argv) > 2:
    for layer in psd.descendants():
        if layer.name == 'Ground':
            layer.name = 'Earth'
        if layer.name == 'Right':
            layer.visible = False
    psd.save(sys.argv[2])
)";

TEST_F(PsdIndependentReadersTest, PsdToolsReadsOurFileAndWritesOneWeOpen) {
  // The size less one leaves out the closing NUL, which does not belong in a Python source.
  WriteFile(File("read.py"), std::vector<uint8_t>(kPsdToolsScript, kPsdToolsScript + sizeof kPsdToolsScript - 1));
  // Opaque layers of the normal mode: the composite is the top layer.
  CFakePaintingHost painter;
  BuildStack(painter);
  CLayer* glaze = PaintAt(painter.layers, 5);
  // Covers the whole canvas of 140 x 100 with one opaque colour, 4A7B2C or 74 123 44, so both
  // points the script samples must show it whatever lies below.
  Fill(glaze, {0, 0, 140, 100}, 0xFF4A7B2Cu, 0);
  glaze->SetBlendMode(0);
  glaze->SetVisible(1);
  WriteFile(File("ours.psd"), Exported(painter));
  // The second file name makes the script go on after printing: it renames Ground, hides Right and
  // saves the result as theirs.psd.
  const std::vector<std::string> lines =
      LinesOf(RunShell("/usr/bin/python3 " + File("read.py") + " " + File("ours.psd") + " " + File("theirs.psd")));
  std::vector<std::string> layers;
  for (const std::string& line : lines)
    if (line.find("layer ") == 0) layers.push_back(line);
  // The library folds the two records of a group into one entry, so five lines stand for six
  // layers. The group comes before its contents here.
  EXPECT_EQ(layers, (std::vector<std::string>{
                        "layer pixel Ground True 255", "layer group Rocks True 255",
                        "layer pixel Left True 255", "layer pixel Right True 128",
                        "layer pixel Glaze True 255"}));
  // The line "merged" comes from the flat picture stored in the file and is held against the
  // host's own composite. The line "composite" is worked out by psd-tools from the layers, as
  // force=True asks, so it tests the layer data instead.
  const uint32_t merged = CImNav(painter.composite.get()).GetRow(5)[5];
  const std::string expectedMerged = "merged " + std::to_string((merged >> 16) & 0xFF) + " " +
                                     std::to_string((merged >> 8) & 0xFF) + " " +
                                     std::to_string(merged & 0xFF);
  EXPECT_NE(std::find(lines.begin(), lines.end(), expectedMerged), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "composite 74 123 44 74 123 44"), lines.end())
      << testing::PrintToString(lines);

  CFakePaintingHost reader;
  ASSERT_EQ(OpenFile(reader, File("theirs.psd")), 0);
  // Six again, because our list holds the closing record of the group as an entry. That puts Right
  // at 3, the opening of Rocks at 4 and Glaze at 5.
  ASSERT_EQ(reader.layers.GetLayerCount(), 6);
  EXPECT_EQ(std::u16string(reader.layers.GetLayer(0)->GetName().View()), u"Earth");
  EXPECT_EQ(reader.layers.GetLayer(3)->IsVisible(), 0);
  EXPECT_EQ(reader.layers.GetLayer(4)->GetKind(), CLayerBase::kKindGroupOpen);
  EXPECT_EQ(CellAt(PaintAt(reader.layers, 5), 70, 50).colour, 0xFF4A7B2Cu);
}

}  // namespace
