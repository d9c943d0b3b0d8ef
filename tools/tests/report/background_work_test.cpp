// Work in a thread of its own: what it leaves and what it throws reach the one who waits.
#include "tools/report/background_work.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace junctra::tools {
namespace {

TEST(BackgroundWorkTest, WaitSeesWhatTheWorkLeft) {
  std::string left;
  BackgroundWork work;
  EXPECT_FALSE(work.Started());
  ASSERT_TRUE(work.Start([&left] { left = "read"; }));
  EXPECT_TRUE(work.Started());
  work.Wait();
  EXPECT_FALSE(work.Started());
  EXPECT_EQ("read", left);
}

TEST(BackgroundWorkTest, WaitThrowsWhatTheWorkThrew) {
  BackgroundWork out_of_memory;
  out_of_memory.Start([] { throw std::bad_alloc(); });
  EXPECT_THROW(out_of_memory.Wait(), std::bad_alloc);
  BackgroundWork failed;
  failed.Start([] { throw std::runtime_error("lost"); });
  EXPECT_THROW(failed.Wait(), std::runtime_error);
}

TEST(BackgroundWorkTest, LeavingWithoutWaitingWaitsForTheWork) {
  bool ended = false;
  {
    BackgroundWork work;
    work.Start([&ended] {
      std::this_thread::yield();
      ended = true;
    });
  }
  EXPECT_TRUE(ended);
  BackgroundWork thrown;
  thrown.Start([] { throw std::bad_alloc(); });
  // Its destructor waits without throwing: a report that failed earlier keeps its own
  // failure.
}

}  // namespace
}  // namespace junctra::tools
