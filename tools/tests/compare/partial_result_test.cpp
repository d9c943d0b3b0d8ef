// A part of a command's work as a file: what is written reads back the same, a part that
// is damaged or no part at all is refused with the reason, and parts merge into the whole.
#include "tools/compare/partial_result.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

// The values are picked to be hard to write as text. `second` / 3 is mostly a fraction that a
// double holds only approximately, and 1e-300 would turn into 0 if it were printed with a fixed
// number of decimals. Filling the last figure shows that the row is kept right to its end.
RowSums Row(double first, double second) {
  RowSums row;
  row.figures[0].Add(first);
  row.figures[0].Add(second);
  row.figures[1].Add(second / 3);
  row.figures[kComparedFigureCount - 1].Add(1e-300);
  return row;
}

// A part with what a name can hold (bytes that are no UTF-8, quotes, a line feed), the
// as-run, two sweeps, a cell that ran, one that failed after some runs and one that only
// failed.
PartialResult SomePart(std::uint64_t part, std::uint64_t parts) {
  PartialResult result;
  result.command.version = "junctra-compare 1.4";
  result.command.arguments = {"--demand", "demand.csv", "--green", "Side green=5:15:5",
                              std::string("plan\xff\"\n.ixc")};
  result.command.inputs = {{"demand.csv", ContentHash("stream,vehicles\n")},
                           {std::string("plan\xff\"\n.ixc"), ContentHash("")}};
  result.part = part;
  result.parts = parts;
  // The as-run counts as one run. The other two plans run at 3 green times by 2 ambers, with 4
  // replications each: 1 + 2 * 3 * 2 * 4 = 49.
  result.runs = 1 + 2 * 3 * 2 * 4;
  ComparisonFrame& frame = result.frame;
  frame.as_run = true;
  frame.plans = {"as run", "main-street", std::string("plan\xff\"\n.ixc")};
  // One flag per plan, in the order of `plans`. The unread third plan goes with the failure stored
  // in cell 12 below.
  frame.plans_read = {true, true, false};
  frame.streams = {"Main Street", std::string("Side \xc3\xa9\x80")};
  frame.scenario = "demand.csv, seeds 1 to 4";
  frame.replications = 4;
  Sweep green;
  // From 5 to 15 in steps of 5 gives three values: 5, 10 and 15.
  green.phase = "Side green";
  green.from = 5;
  green.to = 15;
  green.step = 5;
  // Copied from the green sweep and then overwritten field by field. It gives two values, -1 and
  // 0, so the frame has 3 * 2 = 6 points; the negative bound and the "=" inside the phase name
  // have to survive the file too.
  Sweep amber = green;
  amber.time = Sweep::kAmber;
  amber.phase = "Main=amber";
  amber.from = -1;
  amber.to = 0;
  amber.step = 1;
  frame.sweeps = {green, amber};
  CellSums ran;
  ran.runs = 2;
  ran.streams = {Row(0.1, 123456.789), Row(0, 7)};
  ran.all = Row(3, 1e-7);
  // A cell's key is the plan's index times the 6 points, plus the point's index. Cell 0 is the
  // as-run, 7 is 1 * 6 + 1 and 12 is 2 * 6 + 0; with three plans the last valid key is 17.
  result.cells[0] = ran;
  CellSums failed = ran;
  // `failed` holds the number of the replication that failed, not a count of failures:
  // ComparisonOf shows this cell as "replication 3: ...". The cell keeps the two runs and the sums
  // copied from `ran` beside its error.
  failed.failed = 3;
  failed.error = std::string("junctra: line 2: bad \xfe name");
  result.cells[7] = failed;
  // Without a run there are no stream rows. The reader has to accept that here, although it
  // refuses a cell that has runs but too few rows.
  CellSums only_failed;
  only_failed.failed = 1;
  only_failed.error = "cannot read the plan";
  result.cells[12] = only_failed;
  return result;
}

// Gives the file's text in memory, so that a test can store it, edit it or compare two writings of
// it.
std::string Written(const PartialResult& part) {
  std::ostringstream out;
  WritePartialResult(part, out);
  return out.str();
}

// Walks both maps in step, which works because std::map is ordered by key. The sums are compared
// with ==, without a tolerance, so a double that changes in its last digit on the way through the
// file fails the test.
void ExpectSameCells(const std::map<std::uint64_t, CellSums>& expected,
                     const std::map<std::uint64_t, CellSums>& read) {
  // Has to stop here when the sizes differ, as the loop checks only the end of `expected` and
  // would run past the end of `read`.
  ASSERT_EQ(expected.size(), read.size());
  for (auto one = expected.begin(), other = read.begin(); one != expected.end(); ++one, ++other) {
    EXPECT_EQ(one->first, other->first);
    EXPECT_EQ(one->second.runs, other->second.runs) << one->first;
    EXPECT_EQ(one->second.failed, other->second.failed) << one->first;
    EXPECT_EQ(one->second.error, other->second.error) << one->first;
    EXPECT_TRUE(one->second.streams == other->second.streams) << one->first;
    EXPECT_TRUE(one->second.all == other->second.all) << one->first;
  }
}

TEST(PartialResultTest, APartReadsBackAsItWasWritten) {
  ScratchDirectory directory;
  const PartialResult part = SomePart(2, 3);
  directory.Write("part.json", Written(part));
  PartialResult read;
  std::string error;
  ASSERT_TRUE(ReadPartialResult(directory.File("part.json"), &read, &error)) << error;
  EXPECT_EQ(part.command.arguments, read.command.arguments);
  EXPECT_EQ(part.command.inputs, read.command.inputs);
  EXPECT_EQ(part.command.Digest(), read.command.Digest());
  EXPECT_EQ(2u, read.part);
  EXPECT_EQ(3u, read.parts);
  EXPECT_EQ(part.runs, read.runs);
  EXPECT_TRUE(read.frame.as_run);
  EXPECT_EQ(part.frame.plans, read.frame.plans);
  EXPECT_EQ(part.frame.plans_read, read.frame.plans_read);
  EXPECT_EQ(part.frame.streams, read.frame.streams);
  EXPECT_EQ(part.frame.scenario, read.frame.scenario);
  EXPECT_EQ(4u, read.frame.replications);
  ASSERT_EQ(2u, read.frame.sweeps.size());
  EXPECT_EQ(Sweep::kAmber, read.frame.sweeps[1].time);
  EXPECT_EQ("Main=amber", read.frame.sweeps[1].phase);
  EXPECT_EQ(-1, read.frame.sweeps[1].from);
  ExpectSameCells(part.cells, read.cells);
  // Writing the read part again also covers what has no check of its own above, such as the bounds
  // of the green sweep.
  EXPECT_EQ(Written(part), Written(read)) << "nothing is lost or added on the way";
}

TEST(PartialResultTest, RefusesADamagedOrForeignPartSayingWhy) {
  ScratchDirectory directory;
  const std::string whole = Written(SomePart(1, 1));
  PartialResult one_stream = SomePart(1, 1);
  // Leaves cell 0 with two runs but one stream row, while the frame names two streams.
  one_stream.cells[0].streams.pop_back();
  // `text` with its first `from` replaced by `to`.
  const auto edited = [](const std::string& from, const std::string& to, std::string text) {
    // Only the first match is replaced, so the order in which the members are written decides
    // which one is damaged. A pattern that is not found fails the test, since the unchanged text
    // would otherwise be read as a good part.
    const std::size_t at = text.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  // Two kinds of refusal: the file is not recognised as a part at all, or it is one and the member
  // that cannot be used is named.
  const std::string kForeign = ": not a partial result of junctra-compare (--shard)";
  const std::string kDamaged = ": a damaged partial result of junctra-compare: ";
  // Each text is `whole` with one thing wrong, apart from the foreign ones. For the grid, two
  // edits are nested: green then has 6 values and amber 10000, which makes 60000 points. Key 18 is
  // the first one beyond 3 plans * 6 points.
  const struct {
    const char* what;
    std::string text;
    std::string error;  // after the file's name
  } kCases[] = {
      {"empty", "", kForeign + ": not JSON, or cut short"},
      {"cut short", whole.substr(0, whole.size() / 2), kForeign + ": not JSON, or cut short"},
      {"a plan", "2\nMain\nSide\n", kForeign + ": not JSON, or cut short"},
      {"another program's JSON", "{\"format\": 1, \"streams\": []}\n", kForeign},
      {"a newer form", edited("\"format_version\":1", "\"format_version\":2", whole),
       ": a partial result in another form (2) than this junctra-compare reads (1)"},
      {"a part beyond the parts", edited("\"part\":1,", "\"part\":2,", whole),
       kDamaged + "\"part\" is not as it was written"},
      {"more parts than a command has", edited("\"parts\":1,", "\"parts\":1000000000000,", whole),
       kDamaged + "\"parts\" is not as it was written"},
      {"a bad byte", edited("\"bytes\":\"706c616e", "\"bytes\":\"7g6c616e", whole),
       kDamaged + "\"command\" is not as it was written"},
      {"no replication", edited("\"replications\":4", "\"replications\":0", whole),
       kDamaged + "\"frame\" is not as it was written"},
      {"a sweep without step", edited("\"step\":5", "\"step\":0", whole),
       kDamaged + "\"frame\" is not as it was written"},
      {"a sweep beyond counting", edited("\"to\":15,", "\"to\":4000000000000000000,", whole),
       kDamaged + "\"frame\" is not as it was written"},
      {"a grid beyond the table",
       edited("\"to\":15,", "\"to\":30,", edited("\"to\":0,", "\"to\":9998,", whole)),
       kDamaged + "\"frame\" is not as it was written"},
      {"a cell beyond the work", edited("\"cell\":12,", "\"cell\":18,", whole),
       kDamaged + "\"cells\" is not as it was written"},
      {"a cell with a stream missing", Written(one_stream),
       kDamaged + "\"cells\" is not as it was written"},
      {"a figure's sum", edited("[2,\"", "[2,\"x", whole),
       kDamaged + "\"cells\" is not as it was written"},
  };
  for (const auto& test : kCases) {
    directory.Write("part.json", test.text);
    // Fresh for each case, so that neither a value nor a message is left over from the case
    // before.
    PartialResult read;
    std::string error;
    EXPECT_FALSE(ReadPartialResult(directory.File("part.json"), &read, &error)) << test.what;
    // The whole message is compared, beginning with the path, so a change of wording in the reader
    // has to be made here too.
    EXPECT_EQ(directory.File("part.json") + test.error, error) << test.what;
  }
  PartialResult read;
  std::string error;
  EXPECT_FALSE(ReadPartialResult(directory.File("missing.json"), &read, &error));
  EXPECT_EQ(directory.File("missing.json") + ": cannot read the part: No such file or directory",
            error);
}

// Parts merge into the whole, whatever their order; what does not make one command is
// told, file by file, and nothing is merged.
TEST(PartialResultTest, MergesThePartsOfOneCommandOnly) {
  ScratchDirectory directory;
  // The three parts share out the cells: the first keeps 0, the second 7 and the third 12.
  PartialResult first = SomePart(1, 3);
  first.cells.erase(7);
  first.cells.erase(12);
  PartialResult second = SomePart(2, 3);
  second.cells.erase(0);
  second.cells.erase(12);
  // Cell 0 was erased from this part, so the index creates it anew, without runs. Merging has to
  // join this failure to the two runs that the first part holds for the same cell.
  second.cells[0].AddFailure(2, "second");  // the same cell, in another part
  PartialResult third = SomePart(3, 3);
  third.cells.erase(0);
  third.cells.erase(7);
  directory.Write("1.json", Written(first));
  directory.Write("2.json", Written(second));
  directory.Write("3.json", Written(third));
  PartialResult other = SomePart(2, 3);
  // One more argument makes this the part of a different command, although its number, 2 of 3,
  // fits the others.
  other.command.arguments.push_back("--lanes");
  directory.Write("other.json", Written(other));

  PartialResult whole;
  std::vector<std::string> errors;
  // Given as 3, 1, 2, to show that the order of the paths does not matter.
  ASSERT_TRUE(MergePartialResults(
      {directory.File("3.json"), directory.File("1.json"), directory.File("2.json")}, &whole,
      &errors));
  EXPECT_TRUE(errors.empty());
  // The merged result counts as a complete piece of work, part 1 of 1, like the `expected` built
  // below.
  EXPECT_EQ(1u, whole.part);
  EXPECT_EQ(1u, whole.parts);
  PartialResult expected = SomePart(1, 1);
  expected.cells[0].AddFailure(2, "second");
  ExpectSameCells(expected.cells, whole.cells);

  const std::string one = directory.File("1.json");
  const std::string two = directory.File("2.json");
  const std::string three = directory.File("3.json");
  const std::string foreign = directory.File("other.json");
  // The command that most of the parts belong to is the one the others are measured against. In
  // the third case `foreign` comes first but stands alone against three, so it is the one refused,
  // and no part is reported missing. In the last case it is one against one.
  const struct {
    std::vector<std::string> paths;
    std::vector<std::string> errors;
  } kCases[] = {
      {{one, three}, {"part 2 of 3 is missing"}},
      {{one, two, three, one}, {one + ": part 1 of 3 is given twice (also " + one + ")"}},
      {{foreign, one, two, three},
       {foreign + ": part 2 of 3 of another command than " + one +
        " (its options, inputs, parts or version differ)"}},
      // Among equals, the command of the first part given is the one merged.
      {{foreign, one},
       {one + ": part 1 of 3 of another command than " + foreign +
            " (its options, inputs, parts or version differ)",
        "part 1 of 3 is missing", "part 3 of 3 is missing"}},
  };
  for (const auto& test : kCases) {
    // Emptied so that the comparison below sees the messages of this case alone.
    errors.clear();
    EXPECT_FALSE(MergePartialResults(test.paths, &whole, &errors));
    EXPECT_EQ(test.errors, errors);
  }
}

// The whole work's sums as the comparison shows them: each cell at its plan and point, the
// as-run's one cell at every point, a failure with its replication.
TEST(PartialResultTest, TheWholeGivesTheComparisonOfEveryPlanAndPoint) {
  // Works on the sums directly, without a file. The cells come back as a table, indexed by plan
  // and then by point.
  const Comparison comparison = ComparisonOf(SomePart(1, 1));
  EXPECT_TRUE(comparison.as_run);
  ASSERT_EQ(3u, comparison.cells.size());
  ASSERT_EQ(6u, comparison.points.size());
  // A point holds one value per sweep, in the order of `sweeps`: green first, then amber. The
  // first point takes both lower bounds, the last both upper ones.
  EXPECT_EQ((std::vector<long long>{5, -1}), comparison.points[0]);
  EXPECT_EQ((std::vector<long long>{15, 0}), comparison.points[5]);
  // Only cell 0 is stored for the as-run, yet it has to appear as run at all six points.
  for (const Cell& cell : comparison.cells[0]) {
    EXPECT_TRUE(cell.ran);
    ASSERT_EQ(2u, cell.summary.streams.size());
    // Two, matching the two runs of cell 0 and the two values that Row adds to its first figure.
    EXPECT_EQ(2u, cell.summary.streams[0].vehicles.count);
  }
  // Cell 7 is the second plan's second point; cell 12 the third plan's first.
  EXPECT_FALSE(comparison.cells[1][1].ran);
  // A single failed replication is enough for the cell not to count as run, even though two runs
  // of it succeeded.
  EXPECT_EQ(std::string("replication 3: junctra: line 2: bad \xfe name"),
            comparison.cells[1][1].error);
  EXPECT_EQ("replication 1: cannot read the plan", comparison.cells[2][0].error);
  EXPECT_FALSE(comparison.cells[2][1].ran) << "a cell of no part has not run";
}

}  // namespace
}  // namespace junctra::tools
