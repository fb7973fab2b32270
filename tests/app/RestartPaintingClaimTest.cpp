/*
 * Checks which of several running copies may treat a folder's waiting painting as its own. Each
 * claim object stands for one copy of the program, and resetting the optional plays that copy's
 * end. The flag passed to IsOurs tells whether a painting is waiting, and it decides if a copy
 * refused earlier may take over.
 */
#include "app/RestartPaintingClaim.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/platform/ScratchFolder.h"

namespace {

const tCString kFolder(u"/home/painter/.local/share/Tintora/");

class RestartPaintingClaimTest : public ScratchFolderTest {};

TEST_F(RestartPaintingClaimTest, TheFirstCopyOwnsTheFolderWithTheWaitingPaintingItOffers) {
  std::optional<CRestartPaintingClaim> first;
  first.emplace();
  EXPECT_TRUE(first->IsOurs(kFolder, true));
  EXPECT_TRUE(first->IsOurs(kFolder, true)) << "asked again";
  CRestartPaintingClaim second;
  EXPECT_FALSE(second.IsOurs(kFolder, false));
  EXPECT_FALSE(second.IsOurs(kFolder, false)) << "while the first runs";
  CRestartPaintingClaim elsewhere;
  EXPECT_TRUE(elsewhere.IsOurs(tCString(u"/home/other/.local/share/Tintora/"), false));
  // The first copy ends keeping its painting: the copy that ran meanwhile
  // leaves it to the next start, which offers it.
  first.reset();
  EXPECT_FALSE(second.IsOurs(kFolder, true));
  // Asks with the same flag as second, which is still alive, yet gets the folder: only a copy
  // refused before is held back.
  CRestartPaintingClaim next;
  EXPECT_TRUE(next.IsOurs(kFolder, true)) << "the next start";
}

TEST_F(RestartPaintingClaimTest, ALaterCopyTakesOverOnceTheFirstEndedWithNothingWaiting) {
  std::optional<CRestartPaintingClaim> first;
  first.emplace();
  ASSERT_TRUE(first->IsOurs(kFolder, false));
  CRestartPaintingClaim second;
  ASSERT_FALSE(second.IsOurs(kFolder, false));
  first.reset();
  EXPECT_TRUE(second.IsOurs(kFolder, false));
  // A waiting painting does not cost second the folder now, because it already holds the claim.
  EXPECT_TRUE(second.IsOurs(kFolder, true)) << "its own copy";
  CRestartPaintingClaim third;
  EXPECT_FALSE(third.IsOurs(kFolder, true));
}

TEST_F(RestartPaintingClaimTest, WhereNoClaimCanBeMadeTheFolderIsOursAsBefore) {
  // Has to be set before the first IsOurs call; with no folder there to claim in, both copies are
  // told yes.
  scratch.SetVariable("XDG_RUNTIME_DIR", scratch.Path("missing"));
  CRestartPaintingClaim first;
  CRestartPaintingClaim second;
  EXPECT_TRUE(first.IsOurs(kFolder, true));
  EXPECT_TRUE(second.IsOurs(kFolder, true));
}

}  // namespace
