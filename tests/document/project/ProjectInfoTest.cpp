/*
 * Checks what a project description holds, once from the default constructor and once from a
 * record of size, name, tracing path and canvas.
 */
#include "document/project/ProjectInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(ProjectInfoTest, ADefaultDescriptionIsAnUnnamedUnchangedPaintingOf800By600) {
  const CProjectInfo project;
  EXPECT_EQ(project.width, 800);
  EXPECT_EQ(project.height, 600);
  EXPECT_EQ(project.name, u"%%%");
  EXPECT_EQ(project.resolution, 72.0f);
  EXPECT_EQ(project.sizeUnit, 0);
  EXPECT_EQ(project.modified, 0);
  EXPECT_EQ(project.file.IsSet(), 0);
  EXPECT_TRUE(project.tracingPath.IsEmpty());
  EXPECT_EQ(project.canvasInfo, nullptr);
}

TEST(ProjectInfoTest, TheRecordGivesSizeTextsAndSurfaceAndAnEmptyNameStaysEmpty) {
  // A made-up address, which may be stored and compared but not followed.
  const auto* surface = reinterpret_cast<const CCanvasInfo*>(0x40);
  const CProjectInfo named({1024, 768, u"Harbour", u"/tmp/trace.png", surface});
  EXPECT_EQ(named.width, 1024);
  EXPECT_EQ(named.height, 768);
  EXPECT_EQ(named.name, u"Harbour");
  EXPECT_EQ(named.tracingPath, u"/tmp/trace.png");
  EXPECT_EQ(named.canvasInfo, surface);
  EXPECT_EQ(named.resolution, 72.0f);

  // A name given as empty is kept; the "%%%" belongs to the default constructor alone.
  const CProjectInfo unnamed({10, 20, tCString(), tCString(), nullptr});
  EXPECT_TRUE(unnamed.name.IsEmpty());
}

}  // namespace
