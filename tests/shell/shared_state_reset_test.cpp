// ResetSharedState clears, besides the shared values, what the layers above
// keep for themselves between calls: a run (a test, the program's start)
// never sees the search, the texts or the budget the last one left.
#include <gtest/gtest.h>

#include "acquire/dir_entry_reader.h"
#include "acquire/disk_services.h"
#include "catalog/shared_state.h"
#include "print/letter_passes.h"
#include "print/listing_state.h"
#include "print_seams.h"
#include "search/match_list.h"
#include "support/fat_image_builder.h"

namespace calvo {

namespace {

TEST(SharedStateReset, ClearsWhatTheLayersAboveKeep) {
  TempDir dir;
  FatImage image("", 1440);
  image.AddFile("ONE.TXT", "1");
  image.AddFile("TWO.TXT", "2");
  DriveVariable drive('A', image.Path());

  ASSERT_EQ(FindFirst("A:*.*").status, SearchStatus::Found);
  ASSERT_FALSE(ReadDirEntry("A:*.*").empty());
  SearchText = "GAMES";
  MatchList.assign(5000, "line");
  StoreCollected(3, "collected");
  SetLetterPassBudget(1);

  ResetSharedState();
  EXPECT_EQ(FindNext().status, SearchStatus::NoEntry);  // the search in progress is gone
  EXPECT_TRUE(ReadDirEntry("").empty());
  EXPECT_TRUE(SearchText.empty());
  ASSERT_EQ(MatchList.size(), static_cast<std::size_t>(MatchListSize) + 1);
  EXPECT_TRUE(MatchList[1].empty());
  EXPECT_EQ(CollectedCapacity(), 0u);
  EXPECT_EQ(LetterPassBudgetInUse(), LetterPassBudget);

  // A new listing after the reset starts afresh: the first entry again.
  const std::string first = ReadDirEntry("A:*.*");
  EXPECT_EQ(first.substr(0, 7), "ONE.TXT");
}

}  // namespace

}  // namespace calvo
