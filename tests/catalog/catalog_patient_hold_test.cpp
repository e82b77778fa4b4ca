// The batch add's wait for a catalogue another program holds: as long as
// that program goes on changing the catalogue, and no longer.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "catalog/catalog_files.h"
#include "catalog/catalog_patient_hold.h"
#include "fixtures.h"

namespace calvo {

namespace {

TEST(CatalogPatientHold, WaitsWhileTheHolderGoesOnChangingTheCatalogueAndGivesUpOnAStuckOne) {
  TempDirectory dir;
  ASSERT_TRUE(CreateCatalogFiles("CAT").ok);
  for (const bool busy : {true, false}) {
    SCOPED_TRACE(busy ? "a holder that saves on" : "a stuck holder");
    const int other = ::open("CAT.DSK", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    std::atomic<bool> letGo{false};
    // Busy: appends to the file list for four rounds of the wait, then lets
    // go. Stuck: holds on without a change until the wait has given up.
    std::thread holder([&] {
      if (!busy) return;
      for (int step = 0; step < 30; ++step) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        WriteWholeFile("CAT.FIL", ReadWholeFile("CAT.FIL") + "x");
      }
      letGo = true;
      ::close(other);
    });
    const auto hold = HoldCatalogPatiently("CAT", 150);
    holder.join();
    if (busy) {
      EXPECT_TRUE(hold->Held()) << hold->error();
      EXPECT_TRUE(letGo);
    } else {
      EXPECT_FALSE(hold->Held());
      EXPECT_NE(hold->error().find("in use by another program"), std::string::npos) << hold->error();
      ::close(other);
    }
  }
}

}  // namespace

}  // namespace calvo
