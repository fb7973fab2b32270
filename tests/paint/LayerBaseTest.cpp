/*
 * Exercises the part of a layer stack entry that paint layers and group entries share: its
 * properties, its group state and the scratch rows that bands work in. Properties pass between
 * entries through CopyFrom, while group state goes in and out separately through SLayerGroupState.
 * Scratch rows are made on demand, so bands that run at once depend on EnsureScratchRows having
 * been called first. Failed allocations are forced in places to show what an entry keeps and which
 * result it gives.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/base/JobGroup.h"
#include "paint/LayerBase.h"
#include "tests/framework/base/AllocationFailure.h"

namespace {

constexpr int kBands = 4;

CLayerBase& GroupEntry(CLayerBase& entry, int kind, int width = 0) {
  entry.SetKind(kind);
  entry.Resize(width, 10);
  return entry;
}

TEST(LayerBaseTest, NewEntryHasTheDefaults) {
  CLayerBase entry;
  SLayerGroupState state;
  // Starts at 0 so that the 1 checked below must have been written by GetGroupState.
  state.listed = 0;
  state.effectivelyVisible = 0;
  entry.GetGroupState(state);
  EXPECT_EQ(entry.GetKind(), CLayerBase::kKindUnset);
  EXPECT_EQ(entry.GetOpacity(), 1.0f);
  EXPECT_EQ(entry.IsVisible(), 1);
  EXPECT_EQ(entry.GetBlendMode(), 0);
  EXPECT_EQ(entry.GetBumpBlendMode(), 0);
  EXPECT_TRUE(entry.GetName().IsEmpty());
  EXPECT_EQ(entry.GetSize(), tCPoint(0, 0));
  EXPECT_EQ(entry.GetGroupHeaderIndex(), -1);
  EXPECT_EQ(entry.GetEffectiveOpacity(), 1.0f);
  EXPECT_EQ(state.listed, 1);
  EXPECT_EQ(entry.IsEffectivelyVisible(), 1);
  EXPECT_EQ(entry.GetTransparencyLock(), 0);
  EXPECT_EQ(entry.GetSecondFlag(), 0);
  EXPECT_EQ(entry.IsFresh(), 0);
  EXPECT_EQ(entry.GetContentOffset(), tCPointF());
  EXPECT_EQ(entry.IsEmpty(), 1);
  EXPECT_EQ(entry.HitTest({3.0f, 4.0f}), CLayerBase::kNothingHit);
  EXPECT_EQ(entry.GetScratchRowCount(), 0);
}

TEST(LayerBaseTest, OnlyPaintTextAndStickerKindsHoldPaint) {
  CLayerBase entry;
  for (int kind = -1; kind <= 5; ++kind) {
    entry.SetKind(kind);
    EXPECT_EQ(entry.HasPaint(), kind == 0 || kind == 4 || kind == 5 ? 1 : 0) << kind;
  }
}

TEST(LayerBaseTest, CopyFromRefusesAnotherKindAndCopiesPropertiesOnly) {
  CLayerBase header;
  CLayerBase marker;
  GroupEntry(header, CLayerBase::kKindGroupOpen, 30);
  GroupEntry(marker, CLayerBase::kKindGroupEnd, 50);
  marker.SetOpacity(0.25f);
  // The kinds differ, so the copy answers 6 and header keeps opacity 1.0 and width 30 instead of
  // taking 0.25 and 50.
  EXPECT_EQ(header.CopyFrom(marker), 6);
  EXPECT_EQ(header.GetOpacity(), 1.0f);
  EXPECT_EQ(header.GetWidth(), 30);

  CLayerBase source;
  GroupEntry(source, CLayerBase::kKindGroupOpen, 70);
  source.SetOpacity(0.5f);
  source.SetVisible(0);
  source.SetBlendMode(26);
  source.SetBumpBlendMode(2);
  source.SetTransparencyLock(1);
  source.SetSecondFlag(1);
  source.SetName(u"Group 2");
  SLayerGroupState state;
  state.depth = 3;
  state.headerIndex = 9;
  source.SetGroupState(state);
  EXPECT_EQ(header.CopyFrom(source), 0);
  EXPECT_EQ(header.GetSize(), tCPoint(70, 10));
  EXPECT_EQ(header.GetOpacity(), 0.5f);
  EXPECT_EQ(header.IsVisible(), 0);
  EXPECT_EQ(header.GetBlendMode(), 26);
  EXPECT_EQ(header.GetBumpBlendMode(), 2);
  EXPECT_EQ(header.GetTransparencyLock(), 1);
  EXPECT_EQ(header.GetSecondFlag(), 1);
  // Name and group state stay out of the copy: source holds "Group 2" and header index 9, yet
  // header still has an empty name and -1.
  EXPECT_TRUE(header.GetName().IsEmpty());
  EXPECT_EQ(header.GetGroupHeaderIndex(), -1);
}

TEST(LayerBaseTest, GroupStateTravelsWithoutTheKind) {
  CLayerBase marker;
  marker.SetKind(CLayerBase::kKindGroupEnd);
  // The paint kind given here must not replace the marker's own kind, which GetGroupState hands
  // back further down.
  const SLayerGroupState given{77, CLayerBase::kKindPaint, 2, 14, 0.375f, 0, 0};
  marker.SetGroupState(given);
  EXPECT_EQ(marker.GetKind(), CLayerBase::kKindGroupEnd);
  EXPECT_EQ(marker.GetGroupHeaderIndex(), 14);
  EXPECT_EQ(marker.GetEffectiveOpacity(), 0.375f);
  EXPECT_EQ(marker.IsEffectivelyVisible(), 0);

  SLayerGroupState read;
  // GetGroupState leaves this word as the caller set it, so 5 comes back and not the 77 passed to
  // SetGroupState.
  read.stackWord = 5;
  marker.GetGroupState(read);
  EXPECT_EQ(read.stackWord, 5);
  EXPECT_EQ(read.kind, CLayerBase::kKindGroupEnd);
  EXPECT_EQ(read.depth, 2);
  EXPECT_EQ(read.headerIndex, 14);
  EXPECT_EQ(read.effectiveOpacity, 0.375f);
  EXPECT_EQ(read.listed, 0);
  EXPECT_EQ(read.effectivelyVisible, 0);
}

TEST(LayerBaseTest, NameKeepsItsTextWhenMemoryRunsOut) {
  CLayerBase entry;
  entry.SetName(u"Sky");
  const tCString longer(u"A name far longer than the sixteen characters the buffer holds");
  {
    // The longer text was built before allocations start to fail, so the failure falls on SetName,
    // which then keeps the old text.
    AllocationFailure failure;
    entry.SetName(longer);
  }
  EXPECT_EQ(entry.GetName().View(), u"Sky");
  entry.SetName(tCString());
  EXPECT_TRUE(entry.GetName().IsEmpty());
}

TEST(LayerBaseTest, ScratchRowOfBandThreeComesWithRowsForEveryBandBelow) {
  CLayerBase header;
  GroupEntry(header, CLayerBase::kKindGroupOpen, 300);
  const PixelARGB* row = header.GetScratchRow(3);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(std::all_of(row, row + 300, [](PixelARGB p) { return p == 0; }));
  // Asking for band 3 alone makes rows 0 to 3, hence a count of 4.
  EXPECT_EQ(header.GetScratchRowCount(), 4);
  // A band past the rows that could be had reaches the last one.
  const PixelARGB* past;
  {
    AllocationFailure failure;
    // Band 9 would need ten rows; none can be added here, so the count stays at 4 and the pointer
    // equals that of band 3.
    past = header.GetScratchRow(9);
  }
  EXPECT_EQ(past, row);
  EXPECT_EQ(header.GetScratchRowCount(), 4);
}

TEST(LayerBaseTest, EnsuringRowsReportsMemoryRunningOut) {
  CLayerBase header;
  GroupEntry(header, CLayerBase::kKindGroupOpen, 300);
  // Results are held in locals and checked after the failing scopes end, so that gtest's own
  // allocations are not caught up in them.
  int noArray;
  int noRows;
  const PixelARGB* missingRow;
  {
    AllocationFailure failure;
    noArray = header.EnsureScratchRows(kBands);
  }
  const int countWithoutArray = header.GetScratchRowCount();
  {
    // With a count of 1 the failure is meant to strike after the array of rows was had.
    // EnsureScratchRows answers 5 again, and GetScratchRow gives null because there is no earlier
    // row to fall back on.
    AllocationFailure arrayOnly(1);
    noRows = header.EnsureScratchRows(kBands);
    missingRow = header.GetScratchRow(1);
  }
  EXPECT_EQ(noArray, 5);
  EXPECT_EQ(countWithoutArray, 0);
  EXPECT_EQ(noRows, 5);
  EXPECT_EQ(missingRow, nullptr);

  EXPECT_EQ(header.EnsureScratchRows(kBands), 0);
  // A wider entry needs its rows widened again before the next jobs.
  header.Resize(500, 10);
  EXPECT_EQ(header.EnsureScratchRows(kBands), 0);
  for (int band = 0; band < kBands; ++band) {
    // Rows are read over all 500 pixels, so one still 300 long would be overrun here.
    const PixelARGB* row = header.GetScratchRow(band);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(std::all_of(row, row + 500, [](PixelARGB p) { return p == 0; })) << band;
  }
}

// Shared by the jobs of all bands. Job b writes only index b of rows and reads only index b of
// outer, so the jobs need no lock for this struct; header is the object they all call into.
struct SBandRows {
  CLayerBase* header;
  PixelARGB* rows[kBands];
  PixelARGB outer[kBands][8];
};

// What a band job does with a group header's rows for one row of pixels.
int UseBandRows(intptr_t target, intptr_t band) {
  // A job receives plain integers, so the struct travels as an address and has to outlive the
  // jobs.
  auto* bands = reinterpret_cast<SBandRows*>(target);
  const int b = static_cast<int>(band);
  // Many passes make it likely that the bands overlap in time, which a single short pass might
  // not.
  for (int pass = 0; pass < 200; ++pass) {
    bands->header->SetSavedRow(bands->outer[b], b);
    PixelARGB* row = bands->header->GetScratchRow(b);
    // Band b writes b + 1, so band 0 writes 1 and its fill cannot be mistaken for a fresh row of
    // zeros.
    std::fill(row, row + 300, static_cast<PixelARGB>(b + 1));
    bands->rows[b] = row;
    // A different pointer here would mean that another band had stored into this band's slot.
    if (bands->header->GetSavedRow(b) != bands->outer[b]) return 1;
  }
  return 0;
}

// Once the rows are ensured before the jobs start, bands working at once
// neither move nor share them.
TEST(LayerBaseTest, BandJobsUseTheRowsEnsuredBeforeThemAlone) {
  CLayerBase header;
  GroupEntry(header, CLayerBase::kKindGroupOpen, 300);
  ASSERT_EQ(header.EnsureScratchRows(kBands), 0);
  PixelARGB* ensured[kBands];
  for (int b = 0; b < kBands; ++b) ensured[b] = header.GetScratchRow(b);
  SBandRows bands{&header, {}, {}};
  {
    tCJobGroup group;
    for (int b = 0; b < kBands; ++b) {
      ASSERT_EQ(group.Post(UseBandRows, reinterpret_cast<intptr_t>(&bands), b), 0);
    }
    // The jobs fill bands.rows and the scratch rows, so neither may be read before the wait is
    // over.
    ASSERT_EQ(group.WaitAll(), 0);
  }
  for (int b = 0; b < kBands; ++b) {
    EXPECT_EQ(bands.rows[b], ensured[b]) << b;
    EXPECT_TRUE(std::all_of(ensured[b], ensured[b] + 300,
                            [b](PixelARGB p) { return p == static_cast<PixelARGB>(b + 1); }));
  }
  EXPECT_EQ(header.GetScratchRowCount(), kBands);
}

}  // namespace
