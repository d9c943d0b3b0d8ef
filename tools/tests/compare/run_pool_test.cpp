// The run pool: each run's output as the run wrote it, whatever the runs before it in the
// same worker wrote.
#include "tools/compare/run_pool.h"

#include <gtest/gtest.h>

#include <istream>
#include <iterator>
#include <mutex>
#include <vector>

#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

// Writes run `index`'s text as the plan, which the fake junctra copies to its output,
// and keeps what each run's output reads back.
class EchoTask : public RunTask {
 public:
  EchoTask(const std::vector<std::string>& texts, std::vector<std::string>* read, std::mutex* mutex)
      : f_texts(texts), f_read(read), f_mutex(mutex) {}

  bool Prepare(std::size_t index, const RunDirectory& directory, std::string* failure) override {
    return directory.Write("mainmapl.ixc", f_texts[index], failure);
  }
  void Finish(std::size_t index, RunOutput&& output) override {
    RunOutputBuffer buffer(output);
    std::istream in(&buffer);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::lock_guard<std::mutex> lock(*f_mutex);
    (*f_read)[index] = output.failure.empty() && buffer.Error() == 0 ? text : "failed";
  }

 private:
  const std::vector<std::string>& f_texts;
  std::vector<std::string>* f_read;
  std::mutex* f_mutex;
};

TEST(RunPoolTest, EveryRunReadsItsOwnOutputWhetherLongerOrShorterThanTheLast) {
  ScratchDirectory scratch;
  scratch.Write("junctra", "#!/bin/sh\nexec cat mainmapl.ixc\n");
  std::filesystem::permissions(scratch.File("junctra"), std::filesystem::perms::owner_all);
  // Long, shorter, empty, longer than any before, and again; more than one block of the
  // reader (64 KiB) included.
  std::vector<std::string> texts;
  for (std::size_t length : {5000u, 10u, 0u, 200000u, 3u, 70000u, 1u, 65536u, 65537u, 2u}) {
    std::string text(length, 'x');
    for (std::size_t at = 0; at < length; ++at) text[at] = static_cast<char>('a' + at % 26);
    texts.push_back(text);
  }
  for (unsigned int jobs : {1u, 3u}) {
    PoolOptions options;
    options.junctra = scratch.File("junctra");
    options.jobs = jobs;
    std::vector<std::string> read(texts.size());
    std::mutex mutex;
    std::string error, note;
    ASSERT_TRUE(RunAll(
        options, 0, texts.size(), [&] { return std::make_unique<EchoTask>(texts, &read, &mutex); },
        &error, &note))
        << error;
    for (std::size_t run = 0; run < texts.size(); ++run) {
      EXPECT_EQ(texts[run].size(), read[run].size()) << "run " << run << ", " << jobs << " jobs";
      EXPECT_TRUE(texts[run] == read[run]) << "run " << run << ", " << jobs << " jobs";
    }
  }
}

}  // namespace
}  // namespace junctra::tools
