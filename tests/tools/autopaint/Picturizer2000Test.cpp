/*
 * Checks the owner that loads a picture, copies a panel's control values into the painter's
 * settings and drives the painter by ticks. Pictures come from PNG files in a scratch folder
 * through StartFromFile, or straight from memory through StartPainter. The painter is made by the
 * first start and kept for later ones, while the picture is replaced or dropped. Failed files are
 * seen in the message boxes the headless application was asked to show.
 */
#include "tools/autopaint/Picturizer2000.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/base/FileTypeList.h"
#include "framework/imaging/ImageExport.h"
#include "tests/platform/ScratchFolder.h"
#include "tests/tools/autopaint/AutoPaintTesting.h"
#include "tools/autopaint/SimpleAutoPainter.h"

namespace {

using P = CPicturizer2000;

class Picturizer2000Test : public AutoPaintFixture {
 protected:
  void SetUp() override {
    AutoPaintFixture::SetUp();
    // A panel of a few controls: some 400 strokes, a few slices' worth.
    panel.AddChild(Control(P::ControlId("skxs"), 0.3f), 0);
    panel.AddChild(Control(P::ControlId("skys"), 0.3f), 0);
  }
  static CWidget* Control(int id, float value) {
    auto* control = new CWidget();
    control->SetId(id);
    // Stored as a scaled whole number, which GetControlValue turns back: -0.5 here reads as -0.5
    // there. Rounding keeps a product just below a whole number from being cut to the one beneath.
    control->SetUserValue(0, static_cast<int32_t>(std::lround(value * P::kSliderScale)));
    return control;
  }
  tCFRef WritePicture(const std::string& name, int size) {
    const tCFRef file = FileRef(scratch.Path(name));
    const auto picture = QuadrantPicture(size);
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_EQ(SaveImageToFile(&file, picture.get(), FindFileTypeForWriting(tCString(u"png")),
                              ImageSaveOptions{}),
              0);
    return file;
  }
  static tCFRef FileRef(const std::string& path) {
    tCString wide;
    wide.AssignNarrow(path.c_str());
    return tCFRef(wide);
  }
  // Counts over the whole test, so a second report raises it to 2.
  size_t Reports() { return headless.GetMessageBoxes().GetAsked().size(); }

  ScratchFolder scratch;
  CWidget panel;
  // Declared after the panel and so destroyed before it, since SetPanel is given the panel's
  // address.
  CPicturizer2000 owner;
};

TEST_F(Picturizer2000Test, StopBeforeAnyStartDoesNothing) {
  EXPECT_EQ(owner.StopPainter(), 0);
  EXPECT_EQ(owner.Advance(), 0);
  EXPECT_EQ(owner.GetPainter(), nullptr);
  EXPECT_EQ(paint.colour, 0xFF336699u);
  EXPECT_EQ(paint.metallic, 0.25f);
}

TEST_F(Picturizer2000Test, ASecondStartReplacesThePicture) {
  owner.SetPanel(&panel);
  ASSERT_EQ(owner.StartFromFile(WritePicture("first.png", 64)), 0);
  ASSERT_NE(owner.GetPicture(), nullptr);
  EXPECT_EQ(owner.GetPicture()->GetWidth(), 64);
  CSimpleAutoPainter* painter = owner.GetPainter();
  ASSERT_NE(painter, nullptr);
  // The panel's 400 or so strokes do not fit into the first slice of about 100, so the run is
  // still going when the picture is replaced.
  EXPECT_EQ(painter->IsRunning(), 1);
  EXPECT_EQ(painter->GetSource(), owner.GetPicture());
  EXPECT_NEAR(painter->Settings().xSpacing, 0.3f, 1e-6f);

  ASSERT_EQ(owner.StartFromFile(WritePicture("second.png", 32)), 0);
  EXPECT_EQ(owner.GetPainter(), painter) << "the painter is kept";
  ASSERT_NE(owner.GetPicture(), nullptr);
  EXPECT_EQ(owner.GetPicture()->GetWidth(), 32);
  EXPECT_EQ(painter->GetSource(), owner.GetPicture());
  // The ticks paint the picture to its end, and then the colour of before
  // is back.
  for (int tick = 0; tick < 200 && painter->IsRunning(); ++tick) {
    ASSERT_EQ(owner.Advance(), 0);
    Advance(100);
  }
  EXPECT_EQ(painter->IsRunning(), 0);
  EXPECT_GT(painter->GetProgress().strokesDone, 0);
  EXPECT_EQ(paint.colour, 0xFF336699u);
  EXPECT_EQ(Reports(), 0u);
}

TEST_F(Picturizer2000Test, AFileThatHoldsNoPictureLeavesNoneAndIsReportedOnce) {
  owner.SetPanel(&panel);
  ASSERT_EQ(owner.StartFromFile(WritePicture("first.png", 64)), 0);
  paint.colour = 0xFF00FF00u;  // a stroke's
  const std::string text = scratch.WriteFile("notes.png", "no picture in here");
  // The name ends in png but the content is plain text, so it is the content that decides.
  EXPECT_EQ(owner.StartFromFile(FileRef(text)), 17);
  EXPECT_EQ(owner.GetPicture(), nullptr);
  EXPECT_EQ(owner.GetPainter()->IsRunning(), 0);
  EXPECT_EQ(paint.colour, 0xFF336699u) << "the run was stopped before the picture went";
  ASSERT_EQ(Reports(), 1u);
  EXPECT_EQ(headless.GetMessageBoxes().GetAsked()[0].text.find(u"The file being accessed is invalid."), 0u);
  // A file that is not there is reported too, and leaves none.
  EXPECT_NE(owner.StartFromFile(FileRef(scratch.Path("missing.png"))), 0);
  EXPECT_EQ(owner.GetPicture(), nullptr);
  EXPECT_EQ(Reports(), 2u);
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("missing.png"))) << "nothing was created";
}

TEST_F(Picturizer2000Test, WithoutAPanelThePainterKeepsItsOwnSettings) {
  EXPECT_EQ(owner.GetControlValue(P::ControlId("skxs")), 0.0f);
  EXPECT_EQ(owner.IsControlOn(P::ControlId("cllb")), 0);
  const auto picture = QuadrantPicture(16);
  ASSERT_EQ(owner.StartPainter(picture.get()), 0);
  const SSimplePainterSettings defaults;
  const SSimplePainterSettings& kept = owner.GetPainter()->Settings();
  EXPECT_EQ(kept.xSpacing, defaults.xSpacing);
  EXPECT_EQ(kept.strokeWidth, defaults.strokeWidth);
  // The absent control reads as off, yet useLab stays 1: without a panel nothing is copied, rather
  // than zeros.
  EXPECT_EQ(kept.useLab, 1);
  // The picture is local to the test and the owner outlives it, so the run is ended while the
  // picture still exists.
  owner.StopPainter();
}

TEST_F(Picturizer2000Test, APanelsControlsAreCopiedOverThePainterSettings) {
  panel.AddChild(Control(P::ControlId("skwd"), 0.25f), 0);
  panel.AddChild(Control(P::ControlId("skdr"), -0.5f), 0);
  panel.AddChild(Control(P::ControlId("clhu"), 0.5f), 0);
  panel.AddChild(Control(P::ControlId("cllb"), 0.0f), 0);
  auto* random = Control(P::ControlId("skrn"), 0.0f);
  // Written raw, past the scaling in Control: any value but 0 switches a control on, and the
  // setting it feeds becomes 1, not 7.
  random->SetUserValue(0, 7);
  panel.AddChild(random, 0);
  owner.SetPanel(&panel);
  EXPECT_FLOAT_EQ(owner.GetControlValue(P::ControlId("skdr")), -0.5f);
  EXPECT_EQ(owner.IsControlOn(P::ControlId("skrn")), 1);
  EXPECT_EQ(owner.GetControlValue(P::ControlId("none")), 0.0f);
  const auto picture = QuadrantPicture(16);
  ASSERT_EQ(owner.StartPainter(picture.get()), 0);
  const SSimplePainterSettings& settings = owner.GetPainter()->Settings();
  EXPECT_FLOAT_EQ(settings.strokeWidth, 0.25f);
  EXPECT_FLOAT_EQ(settings.strokeDirection, -0.5f);
  EXPECT_FLOAT_EQ(settings.hueRange, 0.5f);
  EXPECT_EQ(settings.useLab, 0);
  EXPECT_EQ(settings.randomSequence, 1);
  // Controls the panel lacks leave their settings alone.
  EXPECT_FLOAT_EQ(settings.hueTolerance, 0.3f);
  EXPECT_EQ(settings.dither, 0);
  owner.StopPainter();
  EXPECT_EQ(owner.StartPainter(nullptr), 5);
}

}  // namespace
