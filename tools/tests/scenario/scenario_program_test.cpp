// junctra-scenario as a user runs it: its messages and exit statuses for bad input, and
// the scenario it writes for good input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

// Runs the built junctra-scenario binary through a shell and checks its exit status, standard
// output and standard error, mostly as exact text. Most tests write input files into a
// ScratchDirectory, call Scenario() to run the program there, and compare the captured ProgramRun.
// Tests with many inputs hold them in tables and loop over them; RunLogCases does this for
// detector logs. Tests that need standard output on a full device, a pipe or a terminal build
// their own command for RunShell instead. The statuses expected are 0 for success, 1 for a
// scenario written with a warning, 2 for bad input, 64 for bad arguments and 74 for a failed
// write.
struct ProgramRun {
  // The program is the last command of the shell line, so this is its own exit status once the cd
  // has succeeded.
  int status;
  std::string out;
  std::string err;
};

// Runs junctra-scenario with `arguments` in `directory`.
ProgramRun Scenario(const ScratchDirectory& directory, const std::string& arguments) {
  ProgramRun run;
  // The cd lets cases use bare names such as d.csv, and messages then quote those names instead of
  // a scratch path that changes. `arguments` goes to the shell unquoted so that one string can
  // carry several words; a value holding a blank, such as a timestamp, must bring its own quotes.
  // Standard input is /dev/null, so a program that tried to read it would meet the end of the file
  // instead of waiting.
  run.status = RunShell("cd " + ShellWord(directory.Path().string()) + " && " +
                        ShellWord(JUNCTRA_SCENARIO_BINARY) + " " + arguments +
                        " >out.txt 2>err.txt </dev/null");
  // Each run truncates both files through the shell's redirection, so a test may call Scenario()
  // repeatedly in one directory without seeing output of an earlier run.
  run.out = directory.Read("out.txt");
  run.err = directory.Read("err.txt");
  return run;
}

const char kHeader[] = "stream,from,to,vehicles\n";

TEST(ScenarioProgramTest, BadDemandFilesAreReportedAtTheirRow) {
  const struct Case {
    const char* name;
    std::string demand;
    // Held without its line end, which the loop adds before comparing.
    std::string message;
  } kCases[] = {
      {"empty file", "", "d.csv:1: error: no header row"},
      {"missing column", "stream,from,vehicles\nA,0,1\n", "d.csv:1: error: missing column 'to'"},
      {"no count column", "stream,from,to\n",
       "d.csv:1: error: missing column 'vehicles' or 'veh_per_hour'"},
      {"both count columns", "stream,from,to,vehicles,veh_per_hour\n",
       "d.csv:1: error: columns 'vehicles' and 'veh_per_hour' both given: give one"},
      {"unknown column", "stream,from,to,vehicles,lane\n",
       "d.csv:1: error: unknown column 'lane' (the columns are stream, from, to, and vehicles "
       "or veh_per_hour)"},
      {"column twice", "stream,From,to,vehicles, from\n",
       "d.csv:1: error: column 'from' given twice"},
      {"negative count", kHeader + std::string("A,0,900,-3\n"),
       "d.csv:2: error: negative count '-3' in column 'vehicles'"},
      {"unreadable count", "stream,from,to,veh_per_hour\nA,0,900,many\n",
       "d.csv:2: error: unreadable count 'many' in column 'veh_per_hour'"},
      {"count too large", "stream,from,to,veh_per_hour\nA,0,9000,1" + std::string(308, '0') + "\n",
       "d.csv:2: error: count '1" + std::string(99, '0') + "'... (209 more bytes) is too large"},
      {"to before from", kHeader + std::string("A,0:30,0:15,4\n"),
       "d.csv:2: error: 'to' (0:15) is not after 'from' (0:30)"},
      {"to equal to from", kHeader + std::string("A,900,0:15,4\n"),
       "d.csv:2: error: 'to' (0:15) is not after 'from' (900)"},
      {"unreadable time", kHeader + std::string("A,1:75,2:00,4\n"),
       "d.csv:2: error: unreadable time '1:75' in column 'from' (seconds, hh:mm or hh:mm:ss)"},
      {"time beyond a scenario", kHeader + std::string("A,0,2147483649,4\n"),
       "d.csv:2: error: 'to' (2147483649) is beyond the latest time a scenario holds "
       "(2147483648 s)"},
      {"too few fields", kHeader + std::string("A,0,900,4\nB,0,900\n"),
       "d.csv:3: error: 3 fields where the header has 4"},
      {"line counted past blank lines and line ends",
       "stream,from,to,vehicles\r\nA,0,900,4\r\n\r\n"
       "  \r\nB,0,x,1\r\n",
       "d.csv:5: error: unreadable time 'x' in column 'to' (seconds, hh:mm or hh:mm:ss)"},
      {"line counted past a quoted line end", kHeader + std::string("A,0,900,\"4\n\"\nB,0,x,1\n"),
       "d.csv:2: error: unreadable count '4\\x0a' in column 'vehicles'"},
      {"quote in an unquoted field", kHeader + std::string("A\"b,0,900,4\n"),
       "d.csv:2: error: malformed CSV: a quote inside an unquoted field, or text after a "
       "closing quote"},
      {"quote left open", kHeader + std::string("\"A,0,900,4\n"),
       "d.csv:2: error: malformed CSV: a quoted field is not closed at the end of the file"},
      {"empty name", kHeader + std::string(",0,900,4\n"), "d.csv:2: error: empty stream name"},
      {"name with a leading blank", kHeader + std::string(" A,0,900,4\n"),
       "d.csv:2: error: stream name ' A' starts with a blank, which junctra skips"},
      {"name with a line end", kHeader + std::string("\"A\nB\",0,900,4\n"),
       "d.csv:2: error: stream name 'A\\x0aB' holds a line end or a NUL byte"},
      {"name with a Ctrl-Z",
       kHeader + std::string("A\x1a"
                             "B,0,900,4\n"),
       "d.csv:2: error: stream name 'A\\x1aB' holds a Ctrl-Z byte, which ends junctra's "
       "reading"},
      {"name ending with a carriage return", kHeader + std::string("\"A\r\",0,900,4\n"),
       "d.csv:2: error: stream name 'A\\r' ends with a carriage return, which junctra "
       "drops"},
      {"name too long", kHeader + std::string(80, 'n') + ",0,900,4\n",
       "d.csv:2: error: stream name '" + std::string(80, 'n') +
           "' is longer than the 79 characters junctra reads"},
      {"a name of a kilobyte quoted in part", kHeader + std::string(1000, 'n') + ",0,1,1\n",
       "d.csv:2: error: stream name '" + std::string(100, 'n') +
           "'... (900 more bytes) is longer than the 79 characters junctra reads"},
      {"too many vehicles, the row named",
       kHeader + std::string("A,0,3600,2000000000\nB,0,3600,147483648\nC,0,3600,1\n"),
       "d.csv:4: error: the counts add up to more than 2147483648 vehicles by this row: junctra "
       "replays at most one a second, and its clock ends at 2147483648 s"},
  };
  for (const Case& c : kCases) {
    // A new directory for each case keeps the files of one case from reaching the next.
    ScratchDirectory directory;
    directory.Write("d.csv", c.demand);
    const ProgramRun run = Scenario(directory, "d.csv");
    EXPECT_EQ(run.status, 2) << c.name;
    // Compares all of standard error, so a second message or a stray warning fails the case too.
    EXPECT_EQ(run.err, c.message + "\n") << c.name;
    // Even when good rows come before the bad one, nothing may be written: the demand has to be
    // checked to its end before the first record goes out.
    EXPECT_EQ(run.out, "") << c.name;
  }
}

// Status 2 goes with faults found in or through the input files, 64 with faults of the command
// line itself, which point to --help. A headway that the demand cannot meet counts as the former,
// because it is reported at a row of d.csv.
TEST(ScenarioProgramTest, OptionsAndPlansAreChecked) {
  // One directory serves all cases, as they differ in their arguments only and the input files
  // stay as written here.
  ScratchDirectory directory;
  directory.Write("d.csv",
                  "stream,from,to,veh_per_hour\nMain Street,0,900,600\n"
                  "side street,0,900,2000\n");
  directory.Write("mainmapl.ixc", "2\nMain Street\nSide Street\n1\nAll\n5 0\ngreen\ngreen\n");
  const struct Case {
    const char* arguments;
    // Kept per case, since this table mixes input faults with faults of the command line.
    int status;
    const char* message;
  } kCases[] = {
      {"missing.csv", 2, "missing.csv: error: cannot open: No such file or directory"},
      {"--config mainmapl.ixc d.csv", 2,
       "d.csv:3: error: 'side street' is no stream of mainmapl.ixc; did you mean 'Side Street' "
       "(line 3)?"},
      {"--config none.ixc d.csv", 2, "none.ixc: error: cannot open the configuration file"},
      {"--min-headway 2 d.csv", 2,
       "d.csv:3: error: 'side street' asks for 2000 veh/h from 0:00:00 to 0:15:00; with a "
       "minimum headway of 2 s, poisson arrivals need less than 1800 veh/h"},
      {"--arrivals uniform --min-headway 2.5 d.csv", 2,
       "d.csv:3: error: 'side street' asks for 2000 veh/h from 0:00:00 to 0:15:00; with a "
       "minimum headway of 2.5 s, uniform arrivals allow at most 1440 veh/h"},
      {"", 64,
       "junctra-scenario: give DEMAND, or --events and --detectors (see junctra-scenario "
       "--help)"},
      {"--events log.csv --detectors map.csv d.csv", 64,
       "junctra-scenario: DEMAND excludes --events (see junctra-scenario --help)"},
      {"--arrivals even d.csv", 64,
       "junctra-scenario: --arrivals: even not in {poisson,uniform} (see junctra-scenario "
       "--help)"},
      {"--min-headway -1 d.csv", 64,
       "junctra-scenario: --min-headway: '-1' is not a decimal number of at least 0 (see "
       "junctra-scenario --help)"},
      {"--seed x d.csv", 64,
       "junctra-scenario: --seed: 'x' is not a whole number from 0 to "
       "18446744073709551615 (see junctra-scenario --help)"},
      // Read as a 64-bit number, -1 would wrap round and 2^64 would be cut.
      {"--seed -1 d.csv", 64,
       "junctra-scenario: --seed: '-1' is not a whole number from 0 to "
       "18446744073709551615 (see junctra-scenario --help)"},
      {"--seed 18446744073709551616 d.csv", 64,
       "junctra-scenario: --seed: '18446744073709551616' is not a whole number from 0 "
       "to 18446744073709551615 (see junctra-scenario --help)"},
  };
  for (const Case& c : kCases) {
    const ProgramRun run = Scenario(directory, c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_EQ(run.err, std::string(c.message) + "\n") << c.arguments;
    // Standard output is where a scenario would go, so usage errors must leave it empty and keep
    // to standard error.
    EXPECT_EQ(run.out, "") << c.arguments;
  }
}

// A warning about a stream name stays out of the message, whatever the name holds.
TEST(ScenarioProgramTest, AnUnreadablePlanIsToldByItsErrorsAlone) {
  ScratchDirectory directory;
  directory.Write("d.csv", "stream,from,to,veh_per_hour\nMain Street,0,900,600\n");
  directory.Write("plan.ixc", "2\nx: error: y  \n");
  const ProgramRun run = Scenario(directory, "--config plan.ixc d.csv");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "plan.ixc:3: error: expected the name of stream 2 (2 streams counted on line 1), "
            "found the end of the file\n");
  EXPECT_EQ(run.out, "");
}

TEST(ScenarioProgramTest, NamesAreWrittenAsTheDemandSpellsThem) {
  ScratchDirectory directory;
  // The header shows that column names are matched without regard to case or surrounding blanks,
  // and in any order: TO stands before from, so 11,10 means from 10 to 11. Stream names get no
  // such trimming. The quoted one keeps its comma and turns each doubled quote into one, and
  // 'Main' keeps its trailing blank and tab.
  directory.Write("d.csv",
                  " Stream , TO,from,Vehicles\n\"Side, \"\"North\"\"\",11,10,1\nMain \t,11,10,1\n");
  const ProgramRun run = Scenario(directory, "--arrivals uniform d.csv");
  EXPECT_EQ(run.status, 0) << run.err;
  // Both vehicles fall in second 10, and the tie keeps the order of the demand's rows.
  EXPECT_EQ(run.out, "10 Side, \"North\"\n10 Main \t\n");
  // Of two records in second 10, one goes out at 10 and the other at 11, hence 1 of 2 late by 1 s.
  EXPECT_EQ(run.err,
            "junctra-scenario: junctra replays at most one record a second: 1 of 2 records will "
            "go out late, the latest by 1 s\n")
      << "the settings line is for a terminal only";
}

TEST(ScenarioProgramTest, ALostScenarioIsAnErrorAtTheFirstFailedWrite) {
  // Two billion vehicles would take minutes to draw: the first failed write must end it,
  // with its reason, in either way of drawing and from a log.
  const std::string kHuge = "stream,from,to,vehicles\nA,0,2147483648,2000000000\n";
  // The table keeps bare pointers into kHuge, so that string must stay alive and unchanged until
  // the loop is over. The first case is a run of ordinary size; the two with kHuge can only end in
  // time if the program stops at the failed write.
  const struct {
    const char* arguments;
    const char* demand;
  } kCases[] = {{"d.csv", "stream,from,to,vehicles\nA,0,360000,100000\n"},
                {"d.csv", kHuge.c_str()},
                {"--arrivals uniform d.csv", kHuge.c_str()},
                {"--events log.csv --detectors map.csv", ""}};
  for (const auto& c : kCases) {
    ScratchDirectory directory;
    // The log case does not name d.csv, so its empty demand is never read.
    directory.Write("d.csv", c.demand);
    std::string log = "Timestamp,EventCode,EventParam\n";
    // All rows share one second and are on the mapped channel 2, so each becomes the record '0 A'
    // with its line end: 20000 times 4 bytes, or 80000 bytes of output to a device that takes
    // none.
    for (int second = 0; second < 20000; ++second) log += "2026-12-22 00:00:00,82,2\n";
    directory.Write("log.csv", log);
    directory.Write("map.csv", "channel,stream\n2,A\n");
    // /dev/full answers writes with 'No space left on device'. timeout passes the program's own
    // status through and returns 124 if it has to step in, so a run that goes on drawing fails the
    // comparison with 74 instead of blocking the tests.
    EXPECT_EQ(
        RunShell("cd " + ShellWord(directory.Path().string()) + " && timeout 120 " +
                 ShellWord(JUNCTRA_SCENARIO_BINARY) + " " + c.arguments + " >/dev/full 2>err.txt"),
        74)
        << c.arguments;
    // For the log case this also means that the line counting rows read and kept must not appear,
    // since those records were lost.
    EXPECT_EQ(directory.Read("err.txt"),
              "junctra-scenario: cannot write standard output: No space left on device\n")
        << c.arguments << ": nothing else, no summary of what was kept";
  }
}

// As junctra, and every filter: a reader that goes away ends the program by SIGPIPE.
TEST(ScenarioProgramTest, AClosedPipeEndsItBySigpipe) {
  ScratchDirectory directory;
  directory.Write("d.csv", "stream,from,to,vehicles\nA,0,2147483648,2000000000\n");
  // head leaves after one line and closes the pipe while the program still has nearly two billion
  // records to write. A pipeline's status is normally that of its last command, here head;
  // PIPESTATUS[0] fetches that of the first, which is timeout passing on how the program ended.
  const std::string command = "cd " + ShellWord(directory.Path().string()) + " && timeout 120 " +
                              ShellWord(JUNCTRA_SCENARIO_BINARY) +
                              " d.csv 2>err.txt | head -1 >/dev/null; exit ${PIPESTATUS[0]}";
  // PIPESTATUS is a bash array, so the command is handed to bash by name, quoted as one word to
  // keep the outer shell from expanding it. A shell reports death by a signal as 128 plus its
  // number, and SIGPIPE is 13, which gives 141.
  EXPECT_EQ(RunShell("bash -c " + ShellWord(command)), 128 + 13);
  // Unlike a full device, a closed pipe is no error to report, so standard error stays empty.
  EXPECT_EQ(directory.Read("err.txt"), "");
}

// Endless input without a line end fails at once, whichever file it is.
TEST(ScenarioProgramTest, InputWithoutLineEndsFailsAtOnce) {
  // /dev/zero takes the place of the demand, the log and the map in turn, and gives NUL bytes
  // without end, so a reader that waited for a line end would never return. The last case has line
  // ends in plenty but a quote that is not closed, which needs a limit of its own.
  const struct {
    const char* arguments;
    const char* message;
  } kCases[] = {
      {"/dev/zero", "/dev/zero:1: error: a line longer than 1048576 bytes: is this a CSV file?"},
      {"--events /dev/zero --detectors map.csv",
       "/dev/zero:1: error: a line longer than 1048576 bytes: is this a CSV file?"},
      {"--events log.csv --detectors /dev/zero",
       "/dev/zero:1: error: a line longer than 1048576 bytes: is this a CSV file?"},
      {"--events quote.csv --detectors map.csv",
       "quote.csv:2: error: a quoted field runs on for more than 1048576 bytes: is a closing "
       "quote missing?"},
  };
  for (const auto& c : kCases) {
    ScratchDirectory directory;
    directory.Write("map.csv", "channel,stream\n2,A\n");
    directory.Write("log.csv", "Timestamp,EventCode,EventParam\n2026-12-22 00:00:00,82,2\n");
    directory.Write("quote.csv", "Timestamp,EventCode,EventParam\n\"" + std::string(1 << 21, '\n'));
    const ProgramRun run = Scenario(directory, c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_EQ(run.err, std::string(c.message) + "\n") << c.arguments;
  }
}

// Poisson times are counted from each stretch's start: ten million vehicles in the clock's
// last second come out as many, with no stall and no excess (a drift of absolute times
// once gave 12.5 million).
TEST(ScenarioProgramTest, PoissonArrivalsKeepTheirResolutionLateOnTheClock) {
  ScratchDirectory directory;
  // Ten million vehicles in one second are 1e-7 s apart on average. Just below 2147483648
  // neighbouring doubles are 2^-22 s apart, about 2.4e-7, so gaps added to an absolute time would
  // be rounded by more than their own size. Counted from the stretch's start, the times stay below
  // 1 and keep their precision.
  directory.Write("d.csv", "stream,from,to,vehicles\nA,2147483647,2147483648,10000000\n");
  // uniq -c folds the equal lines into one line of count, second and name, so the test need not
  // load ten million records.
  const std::string command = "cd " + ShellWord(directory.Path().string()) + " && timeout 120 " +
                              ShellWord(JUNCTRA_SCENARIO_BINARY) +
                              " d.csv 2>/dev/null | uniq -c >counts.txt";
  // The status of the pipeline is uniq's; how the program itself fared shows in the count below.
  ASSERT_EQ(RunShell(command), 0);
  long long count = 0;
  char name[16] = {};
  long long second = 0;
  // At most 15 characters are read into name, which leaves room for the closing NUL. Without all
  // three fields the checks below would compare initial values, so the test stops here.
  ASSERT_EQ(
      std::sscanf(directory.Read("counts.txt").c_str(), "%lld %lld %15s", &count, &second, name),
      3);
  EXPECT_EQ(second, 2147483647);
  // A Poisson count with mean 1e7 has a standard deviation of sqrt(1e7), about 3162. Five of them
  // allow some 15811 vehicles either way, enough for a random draw yet far too little to let 12.5
  // million through.
  EXPECT_NEAR(static_cast<double>(count), 1e7, 5 * std::sqrt(1e7));
}

// The clock's last second may hold a vehicle, and numbers are read in base 10.
TEST(ScenarioProgramTest, DemandUpToTheClocksEndIsDrawn) {
  // Read as octal, 010 would be 8 and give eight vehicles; read in base 10 it gives ten in ten
  // seconds, one at each of the seconds 0 to 9. In the second case `to` is 2147483648, the
  // greatest time allowed, and as the end is exclusive the vehicle falls in second 2147483647.
  const struct {
    const char* demand;
    const char* scenario;
  } kCases[] = {{"A,0,010,010\n", "0 A\n1 A\n2 A\n3 A\n4 A\n5 A\n6 A\n7 A\n8 A\n9 A\n"},
                {"A,2147483647,2147483648,1\n", "2147483647 A\n"}};
  for (const auto& c : kCases) {
    ScratchDirectory directory;
    directory.Write("d.csv", kHeader + std::string(c.demand));
    const ProgramRun run = Scenario(directory, "--arrivals uniform d.csv");
    EXPECT_EQ(run.status, 0) << c.demand << run.err;
    EXPECT_EQ(run.out, c.scenario) << c.demand;
  }
}

}  // namespace

namespace {

// A log case: the files, the arguments after "--events log.csv --detectors map.csv", and
// what junctra-scenario writes. A case's err is whole; on success every line but a
// finding's starts with the program's name.
struct LogCase {
  const char* name;
  std::string log;
  std::string map;
  // Pasted into a shell command, so timestamps with a blank carry single quotes.
  std::string arguments;
  // Besides 0 and 2 this may be 1: the scenario was written in full, but a warning came with it.
  int status;
  std::string out;
  std::string err;
};

void RunLogCases(const std::vector<LogCase>& cases) {
  for (const LogCase& c : cases) {
    ScratchDirectory directory;
    directory.Write("log.csv", c.log);
    // Either a channel map or a detector configuration; the program tells them apart by the
    // columns in the header.
    directory.Write("map.csv", c.map);
    directory.Write("plan.ixc", "2\nMain Street\nSide Street\n1\nAll\n5 0\ngreen\ngreen\n");
    // Names phases 2 and 4 after the two streams of plan.ixc, so a case can use both files
    // together.
    directory.Write("phases.csv", "phase,stream\n2,Main Street\n4,Side Street\n");
    const ProgramRun run =
        Scenario(directory, "--events log.csv --detectors map.csv " + c.arguments);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.out, c.out) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
  }
}

// Only channels 2 and 6 are mapped; a case uses another number, such as 9 or 3, to get an unmapped
// row.
const char kMap[] = "channel,stream\n2,Main\n6,Side\n";
const char kLogHeader[] = "Timestamp,EventCode,EventParam\n";
// Puts second 0 at midnight, so a row at 00:00:05 becomes second 5 and the expected output can be
// read off the timestamps. Without --from the first kept row would be second 0. The trailing blank
// lets further options be appended.
const char kMidnight[] = "--from 2026-12-22 ";

// "junctra-scenario: log.csv: N rows read: ..." for a run that kept every row.
std::string AllKept(int rows, int records) {
  // Fits runs without --signal only: with that option the summary has one more part, the rows of
  // other signals. Rows and records are separate because one row can give several records.
  // AllKept(1, 1) reads '1 row read: 1 kept as 1 record', without the plural endings.
  return "junctra-scenario: log.csv: " + std::to_string(rows) + " row" + (rows == 1 ? "" : "s") +
         " read: " + std::to_string(rows) + " kept as " + std::to_string(records) + " record" +
         (records == 1 ? "" : "s") +
         ", 0 outside the window, 0 of other codes, 0 of unmapped channels\n";
}

// `late` counts the delayed records and `delay` is the longest wait in seconds. Each record goes
// out at its own second or one second after the record before it, whichever is later. For seconds
// 1, 1, 1, 1, 2 that gives 1, 2, 3, 4, 5, with delays 0, 1, 2, 3, 3, so the call is Late(4, 5, 3).
std::string Late(int late, int records, int delay) {
  return "junctra-scenario: junctra replays at most one record a second: " + std::to_string(late) +
         " of " + std::to_string(records) + " records will go out late, the latest by " +
         std::to_string(delay) + " s\n";
}

// Fractions decide whether a row lies inside the window, whose two edges are inclusive, but are
// cut off for the output. Records are ordered by whole second, and those of one second stay in log
// order: 01.9 on channel 6 comes before 01.1 on channel 2 if the log has it first.
TEST(ScenarioProgramTest, DetectorLogsBecomeScenarios) {
  const std::string header = kLogHeader;
  // Without --from, second 0 comes from the earliest kept row, not from the first in the log: the
  // row at 23:59:59.7 gives 0 and the one at 00:00:01.2 on the next day gives 2, while a row of
  // code 81 has no say. The last two cases part at the clock's limit of 2147483647: a stray row of
  // 1970 leaves a gap of 1797897600 s, which fits and brings a warning, and one of 1900 leaves
  // 4006886400 s, which does not.
  RunLogCases({
      {"rows exactly on the window's edges are kept",
       header + "2026-12-22 06:59:59.9,82,2\n2026-12-22 07:00:00.0,82,2\n"
                "2026-12-22 07:00:09.9,82,6\n2026-12-22 07:00:10.0,82,2\n"
                "2026-12-22 07:00:10.1,82,2\n",
       kMap, "--from '2026-12-22 07:00:00' --to '2026-12-22T07:00:10'", 0,
       "0 Main\n9 Side\n10 Main\n",
       "junctra-scenario: log.csv: 5 rows read: 3 kept as 3 records, 2 outside the window, 0 of "
       "other codes, 0 of unmapped channels\n"},
      {"second 0 is the first kept row's second by default",
       header + "2026-12-22 07:00:05.5,81,2\n2026-12-23 00:00:01.2,82,2\n"
                "2026-12-22 23:59:59.7,82,6\n",
       kMap, "", 0, "0 Side\n2 Main\n",
       "junctra-scenario: log.csv: 3 rows read: 2 kept as 2 records, 0 outside the window, 1 of "
       "other codes, 0 of unmapped channels\n"},
      {"--to with a date alone keeps that whole day",
       header + "2026-12-22 23:59:59.999,82,2\n2026-12-23 00:00:00,82,2\n", kMap, "--to 2026-12-22",
       0, "0 Main\n",
       "junctra-scenario: log.csv: 2 rows read: 1 kept as 1 record, 1 outside the window, 0 of "
       "other codes, 0 of unmapped channels\n"},
      {"a window holding no row", header + "2026-12-22 07:00:00,82,2\n", kMap,
       "--from '2026-12-22 08:00:00'", 2, "",
       "log.csv: error: no row is kept: 1 row read, 1 outside the window, 0 of other codes, 0 "
       "of unmapped channels\n"},
      {"several signals without --signal",
       "SignalID,Timestamp,EventCode,EventParam\n1001,2026-12-22 07:00:00,82,2\n"
       "1002,2026-12-22 07:00:00,82,2\n1003,2026-12-22 07:00:00,82,2\n",
       kMap, "", 2, "",
       "log.csv: error: the log holds 3 signals, '1001', '1002' and '1003': choose one with "
       "--signal\n"},
      {"several signals with --signal",
       "signalid,TIMESTAMP,eventcode,EventParam\n1001,2026-12-22 00:00:01,82,2\n"
       "1002,2026-12-22 00:00:02,82,6\n1001,2026-12-22 00:00:03,82,6\n",
       kMap, kMidnight + std::string("--signal 1001"), 0, "1 Main\n3 Side\n",
       "junctra-scenario: log.csv: 3 rows read: 2 kept as 2 records, 0 outside the window, 0 of "
       "other codes, 1 of other signals, 0 of unmapped channels\n"},
      {"unmapped channels counted and named",
       header + "2026-12-22 00:00:01,82,9\n2026-12-22 00:00:02,82,3\n"
                "2026-12-22 00:00:03,82,9\n2026-12-22 00:00:04,81,9\n"
                "2026-12-22 00:00:05,82,2\n",
       kMap, kMidnight, 0, "5 Main\n",
       "junctra-scenario: log.csv: 5 rows read: 1 kept as 1 record, 0 outside the window, 1 of "
       "other codes, 3 of unmapped channels (channel 3: 1, channel 9: 2)\n"},
      {"one channel feeding two streams, two channels one stream",
       header + "2026-12-22 00:00:01,82,2\n2026-12-22 00:00:01,82,6\n",
       "channel,stream\n2,Side\n2,Main\n6,Main\n", kMidnight, 0, "1 Side\n1 Main\n1 Main\n",
       "junctra-scenario: log.csv: 2 rows read: 2 kept as 3 records, 0 outside the window, 0 of "
       "other codes, 0 of unmapped channels\n" +
           Late(2, 3, 2)},
      {"rows out of order, a second's rows in log order",
       header + "2026-12-22 00:00:05.0,82,2\n2026-12-22 00:00:01.9,82,6\n"
                "2026-12-22 00:00:01.1,82,2\n2026-12-22 00:00:03.0,82,6\n",
       kMap, kMidnight, 0, "1 Side\n1 Main\n3 Side\n5 Main\n", AllKept(4, 4) + Late(1, 4, 1)},
      {"timestamps with and without a fraction or T",
       header + "2026-12-22T00:00:01,82,2\n2026-12-22 00:00:02.999999999,82,2\n"
                "2026-12-22T00:00:03.5,82,2\n\" 2026-12-22 00:00:04 \",82,2\n",
       kMap, kMidnight, 0, "1 Main\n2 Main\n3 Main\n4 Main\n", AllKept(4, 4)},
      {"more codes",
       header + "2026-12-22 00:00:01,90,2\n2026-12-22 00:00:02,82,2\n2026-12-22 00:00:03,81,2\n",
       kMap, kMidnight + std::string("--codes 82,90"), 0, "1 Main\n2 Main\n",
       "junctra-scenario: log.csv: 3 rows read: 2 kept as 2 records, 0 outside the window, 1 of "
       "other codes, 0 of unmapped channels\n"},
      {"a burst replayed late, and a way out",
       header + "2026-12-22 00:00:01.1,82,2\n2026-12-22 00:00:01.2,82,2\n"
                "2026-12-22 00:00:01.3,82,6\n2026-12-22 00:00:01.4,82,2\n"
                "2026-12-22 00:00:02.0,82,2\n",
       kMap, kMidnight, 0, "1 Main\n1 Main\n1 Side\n1 Main\n2 Main\n",
       AllKept(5, 5) + Late(4, 5, 3)},
      {"at most one record per stream and second",
       header + "2026-12-22 00:00:01.1,82,2\n2026-12-22 00:00:01.2,82,2\n"
                "2026-12-22 00:00:01.3,82,6\n2026-12-22 00:00:01.4,82,2\n"
                "2026-12-22 00:00:02.0,82,2\n",
       kMap, kMidnight + std::string("--once-per-second"), 0, "1 Main\n1 Side\n2 Main\n",
       "junctra-scenario: log.csv: 5 rows read: 5 kept as 3 records (2 more left out by "
       "--once-per-second), 0 outside the window, 0 of other codes, 0 of unmapped channels\n" +
           Late(2, 3, 1)},
      {"one stray row from another year is warned of",
       header + "1970-01-01 00:00:00,82,2\n2026-12-22 00:00:00,82,2\n2026-12-22 00:00:05,82,6\n",
       kMap, "", 1, "0 Main\n1797897600 Main\n1797897605 Side\n",
       AllKept(3, 3) +
           "log.csv: warning: the kept rows span 1797897605 s, and 1797897600 s of it pass "
           "without a row, between line 2 and line 3: is a timestamp wrong? --from and --to "
           "limit the window\n"},
      {"a record beyond the latest second of a scenario",
       header + "1900-01-01 00:00:00,82,2\n2026-12-22 00:00:00,82,2\n", kMap, "", 2, "",
       "log.csv:3: error: the row is 4006886400 s after the start, beyond the latest second of "
       "a scenario (2147483647)\n"},
  });
}

TEST(ScenarioProgramTest, LogsAreTakenAsTheyAreExported) {
  // Ends with its line end, and cases put values such as '7,' in front of it to fill extra leading
  // columns.
  const std::string row = "2026-12-22 00:00:01,82,2\n";
  RunLogCases({
      {"TimeStamp, DeviceId, EventId and Parameter",
       "TimeStamp,DeviceId,EventId,Parameter\n2026-12-22 00:00:01,7,82,2\n"
       "2026-12-22 00:00:02,8,82,6\n",
       kMap, kMidnight + std::string("--signal 7"), 0, "1 Main\n",
       "junctra-scenario: log.csv: 2 rows read: 1 kept as 1 record, 0 outside the window, 0 of "
       "other codes, 1 of other signals, 0 of unmapped channels\n"},
      {"LocationIdentifier", "LocationIdentifier,Timestamp,EventCode,EventParam\n7," + row, kMap,
       kMidnight, 0, "1 Main\n", AllKept(1, 1)},
      {"columns named by option", "When,Sig,What,Channel\n2026-12-22 00:00:01,1,82,2\n", kMap,
       kMidnight + std::string("--time-column when --code-column What --parameter-column "
                               "CHANNEL --signal-column sig"),
       0, "1 Main\n", AllKept(1, 1)},
      {"a missing column lists those found", "Time,Code,Param\n" + row, kMap, "", 2, "",
       "log.csv:1: error: missing a column for the time (Timestamp, or another name given with "
       "--time-column): the columns are 'Time', 'Code' and 'Param'\n"},
      {"a named column missing", std::string(kLogHeader) + row, kMap, "--code-column Code", 2, "",
       "log.csv:1: error: missing column 'Code' (given with --code-column): the columns are "
       "'Timestamp', 'EventCode' and 'EventParam'\n"},
      {"two columns for one role", "SignalID,DeviceId,Timestamp,EventCode,EventParam\n1,1," + row,
       kMap, "", 2, "",
       "log.csv:1: error: columns 'SignalID' and 'DeviceId' both name the signal: choose one "
       "with --signal-column\n"},
      {"a column named twice in the log", "Timestamp,EventCode,EventParam,eventcode\n", kMap, "", 2,
       "", "log.csv:1: error: column 'eventcode' given twice\n"},
      {"a column named twice in the map", std::string(kLogHeader) + row,
       "channel,stream,Stream\n2,Main,Side\n", "", 2, "",
       "map.csv:1: error: column 'stream' given twice\n"},
      {"zones and offsets on one clock",
       std::string(kLogHeader) + "2026-12-22T01:00:01Z,82,2\n2026-12-22 03:00:03+02:00,82,6\n"
                                 "2026-12-21 20:00:05-05:00,82,2\n",
       kMap, "--from 2026-12-22T01:00:00Z", 0, "1 Main\n3 Side\n5 Main\n", AllKept(3, 3)},
      {"US timestamps",
       std::string(kLogHeader) + "12/22/2026 1:00:01 PM,82,2\n12/22/2026 13:00:02.5,82,6\n", kMap,
       "--from '12/22/2026 1:00:00 PM'", 0, "1 Main\n2 Side\n", AllKept(2, 2)},
      {"epoch milliseconds", std::string(kLogHeader) + "1797897601000,82,2\n1797897602999,82,6\n",
       kMap, "--epoch milliseconds --from 2026-12-22", 0, "1 Main\n2 Side\n", AllKept(2, 2)},
      {"a bad timestamp", std::string(kLogHeader) + row + "2026-02-30 00:00:01,82,2\n", kMap, "", 2,
       "",
       "log.csv:3: error: unreadable timestamp '2026-02-30 00:00:01' (YYYY-MM-DD HH:MM:SS[.f] "
       "with an optional Z or +HH:MM, or MM/DD/YYYY HH:MM:SS[.f] with an optional AM or PM)\n"},
      {"a code that is no number",
       "Timestamp,EventCode,EventParam,Note\n2026-12-22 00:00:01,82,2,\"two\nlines\"\n"
       "2026-12-22 00:00:02,on,2,\n",
       kMap, "", 2, "", "log.csv:4: error: EventCode 'on' is no whole number\n"},
      {"a channel that is no number", std::string(kLogHeader) + "2026-12-22 00:00:01,82,-2\n", kMap,
       "", 2, "", "log.csv:2: error: EventParam '-2' is no whole number\n"},
      {"codes are read in base 10",
       std::string(kLogHeader) + "2026-12-22 00:00:01,8,2\n2026-12-22 00:00:02,10,2\n", kMap,
       "--codes 010", 0, "0 Main\n",
       "junctra-scenario: log.csv: 2 rows read: 1 kept as 1 record, 0 outside the window, 1 of "
       "other codes, 0 of unmapped channels\n"},
      {"numbers are read in base 10", std::string(kLogHeader) + "2026-12-22 00:00:01,082,010\n",
       "channel,stream\n10,Main\n8,Side\n", "", 0, "0 Main\n", AllKept(1, 1)},
      {"a broken quote is an error at its line",
       std::string(kLogHeader) + row + "2026-12-22 00:00:02,8\"2,2\n", kMap, "", 2, "",
       "log.csv:3: error: malformed CSV: a quote inside an unquoted field, or text after a "
       "closing quote\n"},
      {"lines ended by carriage returns alone",
       "Timestamp,EventCode,EventParam\r2026-12-22 00:00:01,82,2\r2026-12-22 00:00:02,x,2\r", kMap,
       "", 2, "", "log.csv:3: error: EventCode 'x' is no whole number\n"},
      {"--signal without signals", std::string(kLogHeader) + row, kMap, "--signal 1", 2, "",
       "log.csv:1: error: --signal given, but the log has no column for the signal (SignalID, "
       "DeviceId or LocationIdentifier)\n"},
      {"a channel mapped twice", std::string(kLogHeader) + row,
       "Channel,Stream\n2,Main\n 2 ,Main\n", "", 2, "",
       "map.csv:3: error: channel 2 is mapped to 'Main' already (line 2)\n"},
      {"a bad channel in the map", std::string(kLogHeader) + row, "channel,stream\nx,Main\n", "", 2,
       "", "map.csv:2: error: channel 'x' is no whole number from 0 to 4294967295\n"},
      {"a plan without the stream", std::string(kLogHeader) + row,
       "channel,stream\n2,Main Street\n6,SideStreet\n", "--config plan.ixc", 2, "",
       "map.csv:3: error: 'SideStreet' is no stream of plan.ixc; did you mean 'Side Street' "
       "(line 3)?\n"},
  });
}

// In a configuration, Parameter is the channel and Phase gives the stream, named 'Phase 2' unless
// --phases supplies a name. --signal picks both the rows of the log and the device of the
// configuration, so the two cannot be set apart.
TEST(ScenarioProgramTest, DetectorConfigurationsMapChannelsToTheirPhases) {
  // Three rows on channels 2, 3 and 5, one second apart. The cases give no --from, so they become
  // seconds 0, 1 and 2.
  const std::string log =
      "SignalID,Timestamp,EventCode,EventParam\n"
      "7,2026-12-22 00:00:01,82,2\n7,2026-12-22 00:00:02,82,3\n7,2026-12-22 00:00:03,82,5\n";
  // Channels 2 and 3 both belong to phase 2 but differ in function, which lets --functions drop
  // one of them. The detector of device 8 is there to be left out by --signal 7, or to make the
  // choice of a device necessary without it.
  const std::string configuration =
      "DeviceId,Phase,Parameter,Function\n7,2,2,Advance\n7,2,3,Presence\n7,4,5,Advance\n"
      "8,2,9,Advance\n";
  const std::string summary =
      "junctra-scenario: log.csv: 3 rows read: 3 kept as 3 records, 0 outside the window, 0 of "
      "other codes, 0 of other signals, 0 of unmapped channels\n";
  // A detector dropped by its function leaves its channel unmapped: with --functions advance,
  // channel 3 is gone and its row at second 1 is counted among the unmapped ones. Function names
  // match whatever their case. The configuration's summary comes before the log's, and speaks of
  // other devices only if there is a device column, which is why one case inserts its text in
  // front of AllKept(1, 1).
  RunLogCases({
      {"every function, default names", log, configuration, "--signal 7", 0,
       "0 Phase 2\n1 Phase 2\n2 Phase 4\n",
       "junctra-scenario: map.csv: 4 detectors read: 3 kept, 0 of other functions, 1 of other "
       "devices\n" +
           summary},
      {"some functions, named phases", log, configuration,
       "--signal 7 --functions advance --phases phases.csv --config plan.ixc", 0,
       "0 Main Street\n2 Side Street\n",
       "junctra-scenario: map.csv: 4 detectors read: 2 kept, 1 of other functions "
       "('Presence': 1), 1 of other devices\n"
       "junctra-scenario: log.csv: 3 rows read: 2 kept as 2 records, 0 outside the window, 0 of "
       "other codes, 0 of other signals, 1 of unmapped channels (channel 3: 1)\n"},
      {"several devices without --signal", log, configuration, "", 2, "",
       "map.csv: error: the configuration holds 2 devices: choose one with --signal\n"},
      {"a configuration without a device column",
       "Timestamp,EventCode,EventParam\n"
       "2026-12-22 00:00:01,82,5\n",
       "Phase,Parameter,Function\n4,5,Advance\n", "", 0, "0 Phase 4\n",
       AllKept(1, 1).replace(0, 0,
                             "junctra-scenario: map.csv: 1 detector read: 1 kept, "
                             "0 of other functions\n")},
      {"functions for a channel map", log, kMap, "--signal 7 --functions Advance", 2, "",
       "map.csv:1: error: a channel map, which names its streams: --functions and --phases are "
       "for a detector configuration\n"},
      {"neither form", log, "Phase,Channel\n", "", 2, "",
       "map.csv:1: error: missing columns: a map has 'channel' and 'stream', a detector "
       "configuration 'Phase', 'Parameter' and 'Function'\n"},
  });
}

TEST(ScenarioProgramTest, TheWindowAndNumbersAreCheckedBeforeAnythingIsRead) {
  // The messages hold only the middle part; the check adds the program's name in front and the
  // pointer to --help behind.
  const struct {
    const char* arguments;
    const char* message;
  } kCases[] = {
      {"--from 07:00",
       "--from: '07:00' is no timestamp (YYYY-MM-DD HH:MM:SS[.f] with an optional Z or +HH:MM, "
       "or MM/DD/YYYY HH:MM:SS[.f] with an optional AM or PM, or a date alone)"},
      {"--from 2026-12-22 --to 2026-12-21", "--from (2026-12-22) is after --to (2026-12-21)"},
      {"--from '2026-12-22 08:00:00' --to '2026-12-22 07:00:00'",
       "--from (2026-12-22 08:00:00) is after --to (2026-12-22 07:00:00)"},
      {"--codes ''", "--codes: '' in '' is not a whole number from 0 to 255"},
      {"--codes=-1", "--codes: '-1' in '-1' is not a whole number from 0 to 255"},
      {"--codes 82,256", "--codes: '256' in '82,256' is not a whole number from 0 to 255"},
      {"--epoch minutes", "--epoch: minutes not in {seconds,milliseconds}"},
  };
  for (const auto& c : kCases) {
    // Left empty on purpose: log.csv and map.csv do not exist here. If the program opened either
    // before checking its options, it would complain of the file instead of giving the expected
    // message and status 64.
    ScratchDirectory directory;
    const ProgramRun run =
        Scenario(directory, std::string("--events log.csv --detectors map.csv ") + c.arguments);
    EXPECT_EQ(run.status, 64) << c.arguments;
    EXPECT_EQ(run.err,
              "junctra-scenario: " + std::string(c.message) + " (see junctra-scenario --help)\n")
        << c.arguments;
  }
}

TEST(ScenarioProgramTest, TheSampleLogGivesItsStoredScenario) {
  ScratchDirectory directory;
  const std::string example = JUNCTRA_EXAMPLE_DIR;
  // There is no cd here, so each path is given in full and quoted for the shell. The summary on
  // standard error is dropped, as only the scenario is compared.
  const int status = RunShell(
      ShellWord(JUNCTRA_SCENARIO_BINARY) + " --events " + ShellWord(example + "/detectors.csv") +
      " --detectors " + ShellWord(example + "/channels.csv") + " --from '2026-12-22 07:00:00' >" +
      ShellWord(directory.File("out.txt")) + " 2>/dev/null");
  EXPECT_EQ(status, 0);
  // Read in binary so that line ends are compared as stored. If the file cannot be opened, the
  // expected text stays empty and the comparison fails against the scenario written.
  std::ifstream in(JUNCTRA_TEST_DATA_DIR "/detectors-scenario.txt", std::ios::binary);
  std::ostringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(directory.Read("out.txt"), expected.str());
}

}  // namespace

namespace {

TEST(ScenarioProgramTest, ATerminalIsToldTheSeedAndOptions) {
  // The terminal comes from script(1), so a machine without it skips the test instead of failing
  // it.
  if (RunShell("command -v script >/dev/null") != 0) GTEST_SKIP() << "no script(1)";
  ScratchDirectory directory;
  // 100 vehicles spread evenly over 3600 s are 36 s apart, well above the headway of 2.5 s and
  // never two in a second. No message about late records can therefore join the settings line
  // expected below.
  directory.Write("d.csv", "stream,from,to,vehicles\nA,0,3600,100\n");
  // script(1) gives the program a terminal for standard error; the scenario goes to a file.
  const std::string command = "cd " + ShellWord(directory.Path().string()) + " && " +
                              ShellWord(JUNCTRA_SCENARIO_BINARY) +
                              " --seed 5 --arrivals uniform --min-headway 2.5 d.csv >out.txt";
  // -c runs the command, -e makes script return its status, without which the check for 0 would
  // say nothing about the program, and -q leaves out script's own start and end lines. The
  // typescript goes to /dev/null, and what the terminal showed is caught from script's standard
  // output in tty.txt.
  ASSERT_EQ(RunShell("script -qec " + ShellWord(command) + " /dev/null >" +
                     ShellWord(directory.File("tty.txt")) + " </dev/null"),
            0);
  // The program writes a plain line end; the terminal turns it into a carriage return and a line
  // feed.
  EXPECT_EQ(directory.Read("tty.txt"),
            "junctra-scenario: seed 5, uniform arrivals, minimum headway 2.5 s\r\n");
  // The settings are for the person at the terminal; inside the scenario they would be taken for a
  // record.
  EXPECT_EQ(directory.Read("out.txt").find("seed"), std::string::npos);
}

}  // namespace
}  // namespace junctra::tools
