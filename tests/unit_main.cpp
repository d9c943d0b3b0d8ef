// The unit binary's entry. The first detector registration would create the process's one
// real event manager and read "scenario.txt" from the working directory of that moment,
// so the binary first moves into a fresh folder with an empty scenario and creates the
// manager there, before any test runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "code/events.h"
#include "tests/testutil.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const std::filesystem::path start = std::filesystem::current_path();
  int status = 1;
  {
    TempDir folder;
    folder.Write("scenario.txt", "");
    std::filesystem::current_path(folder.Path(""));
    EventManager::GetRealManager();
    status = RUN_ALL_TESTS();
    std::filesystem::current_path(start);
  }
  return status;
}
