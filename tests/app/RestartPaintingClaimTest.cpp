#include "app/RestartPaintingClaim.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/platform/ScratchFolder.h"

namespace {

class RestartPaintingClaimTest : public ScratchFolderTest {};

TEST_F(RestartPaintingClaimTest, TheFirstCopyOwnsTheFolderAndALaterOneNeverDoes) {
  const tCString folder(u"/home/painter/.local/share/Tintora/");
  std::optional<CRestartPaintingClaim> first;
  first.emplace();
  EXPECT_TRUE(first->IsOurs(folder));
  EXPECT_TRUE(first->IsOurs(folder)) << "asked again";
  CRestartPaintingClaim second;
  EXPECT_FALSE(second.IsOurs(folder));
  CRestartPaintingClaim elsewhere;
  EXPECT_TRUE(elsewhere.IsOurs(tCString(u"/home/other/.local/share/Tintora/")));
  // The first copy ends: its file may still wait for an offer, which the
  // copy that was running meanwhile must not make or spoil.
  first.reset();
  EXPECT_FALSE(second.IsOurs(folder));
  CRestartPaintingClaim next;
  EXPECT_TRUE(next.IsOurs(folder)) << "the next start";
}

TEST_F(RestartPaintingClaimTest, WhereNoClaimCanBeMadeTheFolderIsOursAsBefore) {
  scratch.SetVariable("XDG_RUNTIME_DIR", scratch.Path("missing"));
  const tCString folder(u"/home/painter/.local/share/Tintora/");
  CRestartPaintingClaim first;
  CRestartPaintingClaim second;
  EXPECT_TRUE(first.IsOurs(folder));
  EXPECT_TRUE(second.IsOurs(folder));
}

}  // namespace
