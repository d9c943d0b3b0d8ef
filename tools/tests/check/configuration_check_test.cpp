// junctra-check against a table of configurations and scenarios, and against junctra
// itself: whatever the checker says of a configuration, junctra must agree that it loads
// it or must stop with the message the checker names.
#include "tools/check/configuration_check.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

// Puts the same scratch files before CheckFiles and the junctra binary and compares what comes
// out. A table case lists the expected report line by line; CheckAndConfirm then takes the
// report's last line, the summary, and holds junctra's exit status, error message and detection
// count to it. Slips of the example below go the same way without an expected text. The later
// tests drive the checker binary through a shell, or replace its fork, to cover endless input,
// output that cannot be written and a controller that cannot be started.
const char kExample[] =
    "2\nMain Street\nSide Street\n2\nMain green\ninitial\n30 5\nGreen\nred\n"
    "Side green\n20 10\nred\nGREEN\n";

// Begins with a comma because it is joined straight onto the quoted setting. The cases put a
// std::string on the left of the plus sign, as two character arrays cannot be added.
const char kNotAColour[] =
    ", which is not red, amber or green (after flash or flashing for a flashing one): it is "
    "read as steady red";

// The end of the summary when reading fails at the stream count or among the stream names.
const char kNoStreams[] =
    "junctra stops with \"No Traffic Stream information in Configuration File\"";
// The end of the summary when reading fails from the phase count on: a count that is missing or 0,
// or a phase record that breaks off or holds an unreadable time. A negative time has a message of
// its own.
const char kNoPhases[] =
    "junctra stops with \"No Intersection Phase information in Configuration File\"";

struct Case {
  const char* name;
  const char* configuration;          // null: no file
  const char* scenario;               // null: no file, and the checker is not told of one
  std::vector<std::string> expected;  // CONFIG and SCENARIO stand for the paths
  // What CheckFiles returns: 0 without errors or warnings, 1 with warnings alone, 2 when junctra
  // is said to stop. The status for no verdict, 3, has its own test below.
  int status;
};

// Names the case in test listings, instead of a dump of its bytes.
void PrintTo(const Case& test, std::ostream* out) { *out << test.name; }

const Case kCases[] = {
    {"TheExampleLoadsCleanly",
     kExample,
     "0 Side Street\n",
     {"0 errors, 0 warnings: junctra loads CONFIG and replays 1 detection from SCENARIO"},
     0},
    {"CrLfLineEndsReadAsLineEnds",
     "2\r\nMain Street\r\nSide Street\r\n1\r\nGo\r\n5 5\r\ngreen\r\nGreen\r\n",
     "3 Side Street\r\n",
     {"0 errors, 0 warnings: junctra loads CONFIG and replays 1 detection from SCENARIO"},
     0},
    {"MissingConfiguration",
     nullptr,
     nullptr,
     {"CONFIG: error: cannot open the configuration file",
      "1 error, 0 warnings: junctra stops with \"Cannot Open Intersection Configuration File\""},
     2},
    {"EmptyConfiguration",
     "",
     nullptr,
     {"CONFIG:1: error: expected the stream count, an unsigned number, found the end of the file",
      std::string("1 error, 0 warnings: ") + kNoStreams},
     2},
    {"StreamCountIsNoNumber",
     "two\nA\n",
     nullptr,
     {"CONFIG:1: error: expected the stream count, an unsigned number, found 'two'",
      std::string("1 error, 0 warnings: ") + kNoStreams},
     2},
    {"StreamNamesRunOut",
     "2\nMain Street\n",
     nullptr,
     {"CONFIG:3: error: expected the name of stream 2 (2 streams counted on line 1), found the "
      "end of the file",
      std::string("1 error, 0 warnings: ") + kNoStreams},
     2},
    {"NegativeCountReadAsHuge",
     "-1\nA\n",
     nullptr,
     {"CONFIG:1: warning: the stream count, '-1', is negative and read as 4294967295",
      "CONFIG:3: error: expected the name of stream 2 (4294967295 streams counted on line 1), "
      "found the end of the file",
      std::string("1 error, 1 warning: ") + kNoStreams},
     2},
    {"StreamCountTooLarge",
     "3\nMain Street\nSide Street\n1\nGo\n5 5\ngreen\nred\n",
     nullptr,
     {"CONFIG:4: warning: the name of stream 3 is '1', which looks like the phase count: is the "
      "stream count too large? (3 streams counted on line 1)",
      "CONFIG:5: error: expected the phase count, an unsigned number, found 'Go'; is the stream "
      "count right? (3 streams counted on line 1)",
      std::string("1 error, 1 warning: ") + kNoPhases},
     2},
    {"StreamCountTooSmall",
     "1\nMain Street\nSide Street\n1\nGo\n5 5\ngreen\n",
     nullptr,
     {"CONFIG:3: error: expected the phase count, an unsigned number, found 'Side Street'; is "
      "the stream count right? (1 stream counted on line 1)",
      std::string("1 error, 0 warnings: ") + kNoPhases},
     2},
    {"NoPhases",
     "1\nA\n0\n",
     nullptr,
     {"CONFIG:3: error: the phase count is 0: junctra needs at least one phase",
      std::string("1 error, 0 warnings: ") + kNoPhases},
     2},
    {"PhaseRecordsRunOut",
     "1\nA\n2\nP\n5 5\ngreen\n",
     nullptr,
     {"CONFIG:7: error: expected the name of phase 2 (2 phases counted on line 3), found the end "
      "of the file",
      std::string("1 error, 0 warnings: ") + kNoPhases},
     2},
    {"TimesMissing",
     "1\nA\n1\nP\ngreen\n",
     nullptr,
     {"CONFIG:6: error: expected the minimum green time of phase 'P', a whole number of seconds "
      "in the signed 32-bit range, found the end of the file",
      std::string("1 error, 0 warnings: ") + kNoPhases},
     2},
    {"SignedTimesTakenForTheInitialMark",
     "1\nA\n1\nP\n-5 3\ngreen\n",
     nullptr,
     {"CONFIG:5: warning: the line '-5 3' after phase 'P' begins with a sign, not a digit: "
      "junctra takes it as the initial mark and skips it; the minimum times are read from line 6",
      "CONFIG:6: error: expected the minimum green time of phase 'P', a whole number of seconds "
      "in the signed 32-bit range, found 'green'; the line '-5 3' was read as the initial mark, "
      "since it does not start with a digit",
      std::string("1 error, 1 warning: ") + kNoPhases},
     2},
    // junctra loads these, with times and a mark other than those written.
    {"SignedTimesTakenForTheInitialMarkBeforeTimes",
     "1\nA\n3\nP\n+30 5\n\n20 10\ngreen\nQ\n-5x\n5 5\ngreen\nR\n- 5\n5 5\ngreen\n",
     nullptr,
     {"CONFIG:5: warning: the line '+30 5' after phase 'P' begins with a sign, not a digit: "
      "junctra takes it as the initial mark and skips it; the minimum times are read from line 7",
      "CONFIG:10: warning: the line '-5x' after phase 'Q' begins with a sign, not a digit: junctra "
      "takes it as the initial mark and skips it; the minimum times are read from line 11",
      "CONFIG:10: warning: phase 'Q' is marked initial by the line '-5x', as phase 'P' is (line "
      "5): the run starts with the last one marked, 'R'",
      "CONFIG:14: warning: phase 'R' is marked initial by the line '- 5', as phase 'P' is (line "
      "5): the run starts with the last one marked, 'R'",
      "0 errors, 4 warnings: junctra loads CONFIG and replays 0 detections from SCENARIO"},
     1},
    {"TimeOutOfRange",
     "1\nA\n1\nP\n5000000000 3\ngreen\n",
     nullptr,
     {"CONFIG:5: error: expected the minimum green time of phase 'P', a whole number of seconds "
      "in the signed 32-bit range, found '5000000000 3'",
      std::string("1 error, 0 warnings: ") + kNoPhases},
     2},
    {"NegativeTime",
     "1\nA\n1\nP\n5 -3\ngreen\n",
     nullptr,
     {"CONFIG:5: error: the minimum amber time of phase 'P' is negative: -3",
      "1 error, 0 warnings: junctra stops with \"Negative Intersection Phase Time in "
      "Configuration File\""},
     2},
    {"SettingsRunOutWithNoLineFeedAtTheEnd",
     "2\nA\nB\n1\nP\n5 5\ngreen",
     nullptr,
     {"CONFIG:8: error: expected the setting of stream 'B' in phase 'P' (2 of 2), found the end "
      "of the file",
      std::string("1 error, 0 warnings: ") + kNoPhases},
     2},
    {"AllTimesZeroWithDetections",
     "1\nA\n1\nP\n0 0\ngreen\n",
     "3 A\n",
     {"CONFIG:4: warning: phase 'P' has a minimum green time of 0",
      "CONFIG:4: error: every phase's minimum green and amber times are 0: the clock never "
      "advances, and the scenario's event is never replayed",
      "1 error, 1 warning: junctra stops with \"Phase Times Never Advance the Simulated Clock\""},
     2},
    // The amber time is never used: no stream is ever stopped, so no cycle takes time.
    {"ZeroGreenWithAmberNeverMovesTheClock",
     "1\nA\n1\nP\n0 5\ngreen\n",
     "5 A\n",
     {"CONFIG:4: warning: phase 'P' has a minimum green time of 0",
      "CONFIG:4: error: from second 0 on, the phase cycles never move the clock (the last one is "
      "phase 'P', whose minimum green time is 0), and the scenario's event is never replayed",
      "1 error, 1 warning: junctra stops with \"Phase Times Never Advance the Simulated Clock\""},
     2},
    // Q stops A, and its amber and green move the clock until both events are replayed.
    {"ZeroGreenBesideATimedPhaseRunsToTheEnd",
     "1\nA\n2\nP\n0 0\ngreen\nQ\n0 2\nred\n",
     "5 A\n9 A\n",
     {"CONFIG:4: warning: phase 'P' has a minimum green time of 0",
      "CONFIG:7: warning: phase 'Q' has a minimum green time of 0",
      "CONFIG:7: warning: phase 'Q' turns no stream steady green: no detection calls for it, and "
      "it runs only when its turn comes",
      "0 errors, 3 warnings: junctra loads CONFIG and replays 2 detections from SCENARIO"},
     1},
    // Left's demand is not seen after Permissive, which leaves it on flashing amber; Arrow
    // to Side green is no such pair, since Arrow serves Left itself.
    {"PermissivePhaseStarvesItsArrow",
     "3\nMain\nLeft\nSide\n3\nPermissive\n20 3\ngreen\nflashing amber\nred\nArrow\n10 3\n"
     "red\ngreen\nred\nSide green\n20 3\nred\ngreen\ngreen\n",
     "1 Side\n25 Left\n70 Side\n",
     {"CONFIG:11: warning: phase 'Permissive' leaves stream 'Left' moving, and the next phase, "
      "'Arrow', is the one that turns it steady green: a stream counts as waiting only while it "
      "shows steady red, so after 'Permissive' a vehicle waiting on 'Left' never calls for "
      "'Arrow', which then runs only when another of its streams waits at red or no phase is "
      "called for",
      "0 errors, 1 warning: junctra loads CONFIG and replays 3 detections from SCENARIO"},
     1},
    {"ScenarioTimesAreWholeSeconds",
     "1\nLeft\n1\nP\n5 5\ngreen\n",
     "58.5 Left\n1:30 Left\n58, Left\n12.5 Left\n5 Left\n",
     {"SCENARIO:1: warning: scenario times are whole seconds: junctra reads '58.5' as the time 58 "
      "and the rest of the line as the name '.5 Left', which matches no stream (2 records): its "
      "detections are lost",
      "SCENARIO:2: warning: scenario times are whole seconds: junctra reads '1:30' as the time 1 "
      "and the rest of the line as the name ':30 Left', which matches no stream (1 record): its "
      "detections are lost",
      "SCENARIO:3: warning: scenario times are whole seconds: junctra reads '58,' as the time 58 "
      "and the rest of the line as the name ', Left', which matches no stream (1 record): its "
      "detections are lost",
      // Two records fall due at 58.
      "SCENARIO: junctra replays at most one record a second: 1 of 5 records will go out late, "
      "the latest by 1 s",
      "0 errors, 3 warnings: junctra loads CONFIG and replays 5 detections from SCENARIO"},
     1},
    // The comment line is P's initial mark: the warning is at the marking lines.
    {"CommentLineMarksAPhaseInitial",
     "1\nA\n2\nP\n# the main phase\n5 5\ngreen\nQ\ninitial\n5 5\ngreen\n",
     nullptr,
     {"CONFIG:9: warning: phase 'Q' is marked initial by the line 'initial', as phase 'P' is (line "
      "5): the run starts with the last one marked, 'Q'",
      "0 errors, 1 warning: junctra loads CONFIG and replays 0 detections from SCENARIO"},
     1},
    // Invisible bytes in names and setting lines are quoted as escapes, one per byte.
    {"InvisibleBytesAreQuotedVisibly",
     "2\n\xEF\xBB\xBFMain\nSide\xE9\n1\nGo\n5 5\ngreen\n\xEF\xBB\xBFgreen\n",
     "0 Main\n1 Side\xC2\x85\n",
     {"CONFIG:3: warning: no phase turns stream 'Side\\xe9' steady green: its detections are "
      "ignored",
      std::string("CONFIG:8: warning: the setting of stream 'Side\\xe9' in phase 'Go' is "
                  "'\\xef\\xbb\\xbfgreen'") +
          kNotAColour,
      "SCENARIO:1: warning: 'Main' matches no stream (1 record): its detections are lost",
      "SCENARIO:2: warning: 'Side\\xc2\\x85' matches no stream (1 record): its detections are "
      "lost",
      "0 errors, 4 warnings: junctra loads CONFIG and replays 2 detections from SCENARIO"},
     1},
    {"AllTimesZeroWithoutDetections",
     "1\nA\n1\nP\n0 0\ngreen\n",
     nullptr,
     {"CONFIG:4: warning: phase 'P' has a minimum green time of 0",
      "0 errors, 1 warning: junctra loads CONFIG and replays 0 detections from SCENARIO"},
     1},
    {"NumbersInOtherBasesAndTextAfterTheLastPhase",
     "0x2\nA\nB\n01\nP\n08 5\ngreen\nred\n",
     nullptr,
     {"CONFIG:1: warning: the stream count, '0x2', is read as hexadecimal: 2",
      "CONFIG:4: warning: the phase count, '01', is read as octal: 1",
      "CONFIG:6: warning: the minimum times of phase 'P', '08 5', are read where junctra's number "
      "reading stops (a leading 0 means octal, whose digits end at 7): the green time is 0, read "
      "from '0'; the amber time is 8, read from '8'; and '5' is read as the first setting line. "
      "The warnings that would follow from this are left out",
      "0 errors, 3 warnings: junctra loads CONFIG and replays 0 detections from SCENARIO"},
     1},
    // Not only octal: the sign of the amber time ends the green time.
    {"TimesSplitAtASign",
     "1\nA\n1\nP\n5+3 2\ngreen\n",
     nullptr,
     {"CONFIG:5: warning: the minimum times of phase 'P', '5+3 2', are read where junctra's "
      "number reading stops: the green time is 5, read from '5'; the amber time is 3, read from "
      "'+3'; and '2' is read as the first setting line. The warnings that would follow from this "
      "are left out",
      "0 errors, 1 warning: junctra loads CONFIG and replays 0 detections from SCENARIO"},
     1},
    // Octal and hexadecimal times that are read whole keep their own warnings.
    {"TimesInOtherBasesReadWhole",
     "1\nA\n1\nP\n010 0x5\ngreen\n",
     nullptr,
     {"CONFIG:5: warning: the minimum green time of phase 'P', '010', is read as octal: 8",
      "CONFIG:5: warning: the minimum amber time of phase 'P', '0x5', is read as hexadecimal: 5",
      "0 errors, 2 warnings: junctra loads CONFIG and replays 0 detections from SCENARIO"},
     1},
    {"StreamCountFollowedByText",
     "2 streams\nMain Street\n1\nGo\n5 5\ngreen\nred\n",
     nullptr,
     {"CONFIG:1: warning: the stream count is followed on its line by 'streams', which is read "
      "as the name of stream 1",
      "CONFIG:2: warning: no phase turns stream 'Main Street' steady green: its detections are "
      "ignored",
      "0 errors, 2 warnings: junctra loads CONFIG and replays 0 detections from SCENARIO"},
     1},
    {"PhaseCountTakenFromAStreamName",
     "1\nMain Street\n2nd Avenue\nGo\n5 5\ngreen\nStop\n5 5\nred\n",
     nullptr,
     {"CONFIG:3: warning: the phase count is followed on its line by 'nd Avenue', which is read "
      "as the name of phase 1; is the stream count right? (1 stream counted on line 1)",
      "CONFIG:7: warning: phase 'Stop' turns no stream steady green: no detection calls for it, "
      "and it runs only when its turn comes",
      "0 errors, 2 warnings: junctra loads CONFIG and replays 0 detections from SCENARIO"},
     1},
    {"SuspectNamesSettingsMarksAndScenario",
     "3\nMain Street  \nSide Street\nSide Street\n2\nMain green\ninitial\n30 5\nGreen \nred\n"
     "Gren\nSide green\ninitial\n20 10\nflashing amber\nGREEN\nred\n",
     "0 main street\n5 Nowhere\n7 Side Street\n8 Side Street\nxx\n9 Side Street\n10 Side Street\n",
     {"CONFIG:2: warning: the name of stream 1, 'Main Street  ', ends in 2 blanks, which belong "
      "to the name: scenario records must carry them too",
      "CONFIG:4: warning: stream 3 has the same name as stream 2 (line 3), 'Side Street': every "
      "detection under that name reaches both",
      "CONFIG:4: warning: no phase turns stream 'Side Street' steady green: its detections are "
      "ignored",
      "CONFIG:6: warning: phase 'Side green' leaves stream 'Main Street  ' moving, and the next "
      "phase, 'Main green', is the one that turns it steady green: a stream counts as waiting "
      "only while it shows steady red, so after 'Side green' a vehicle waiting on 'Main Street  ' "
      "never calls for 'Main green', which then runs only when another of its streams waits at "
      "red or no phase is called for",
      "CONFIG:9: warning: the setting of stream 'Main Street  ' in phase 'Main green', 'Green ', "
      "ends in blanks",
      std::string("CONFIG:11: warning: the setting of stream 'Side Street' in phase 'Main green' "
                  "is 'Gren'") +
          kNotAColour,
      "CONFIG:13: warning: phase 'Side green' is marked initial by the line 'initial', as phase "
      "'Main green' is (line 7): the run starts with the last one marked, 'Side green'",
      "SCENARIO:1: warning: 'main street' matches no stream (1 record): its detections are lost; "
      "did you mean 'Main Street  ' (line 2)? names must match exactly, case and blanks included",
      "SCENARIO:2: warning: 'Nowhere' matches no stream (1 record): its detections are lost",
      "SCENARIO:5: warning: reading stops at 'xx', which is not a record (a time in whole "
      "seconds, written in base 10, in the signed 32-bit range, then a name): the 2 records "
      "after it are never replayed",
      "0 errors, 10 warnings: junctra loads CONFIG and replays 4 detections from SCENARIO"},
     1},
    {"LongStreamNameIsCut",
     "2\nNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN\n"
     "1\nGo\n5 5\ngreen\ngreen\n",
     "1 NNNNNN\n",
     {"CONFIG:2: warning: the name of stream 1 is cut at 79 characters; the rest of the line, "
      "'NNNNNN', is read as if it were the next line",
      "0 errors, 1 warning: junctra loads CONFIG and replays 1 detection from SCENARIO"},
     1},
    // The rest of a cut line is read as the next record; a name of exactly 79 is whole.
    {"LongScenarioNameIsCut",
     kExample,
     "1 Main StreetMain StreetMain StreetMain StreetMain StreetMain StreetMain StreetMa 40 Side "
     "Street\n"
     "2\nSide StreetSide StreetSide StreetSide StreetSide StreetSide StreetSide StreetSi   \n"
     "3 Main StreetMain StreetMain StreetMain StreetMain StreetMain StreetMain Street12\n",
     {"SCENARIO:1: warning: the name of the record is cut at 79 characters; the rest of the line, "
      "' 40 Side Street', is read as if it were the next line",
      "SCENARIO:1: warning: 'Main StreetMain StreetMain StreetMain StreetMain StreetMain "
      "StreetMain StreetMa' matches no stream (1 record): its detections are lost",
      "SCENARIO:2: warning: 'Side StreetSide StreetSide StreetSide StreetSide StreetSide "
      "StreetSide StreetSi' matches no stream (1 record): its detections are lost",
      "SCENARIO:4: warning: 'Main StreetMain StreetMain StreetMain StreetMain StreetMain "
      "StreetMain Street12' matches no stream (1 record): its detections are lost",
      "0 errors, 4 warnings: junctra loads CONFIG and replays 4 detections from SCENARIO"},
     1},
};

// Splits text at line feeds and drops them. Empty text gives no lines, and a line feed at the very
// end adds no empty line, so the last element of a report is its summary.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A carriage return would stay in the line, since getline ends at the line feed alone.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Works on its own copy of the text and replaces each occurrence, matching case: CONFIG is
// replaced, while the 'Configuration' inside junctra's messages is left alone. The placeholder
// must not be empty, or the search would match at each position and the loop would not end.
std::string Substitute(std::string text, const std::string& placeholder, const std::string& value) {
  // The search goes on behind the inserted value, not at its start. A path that itself contained
  // the placeholder would otherwise be expanded again and again.
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    // The value may be longer or shorter than the placeholder; the next search position is
    // therefore counted with the value's size.
    text.replace(at, placeholder.size(), value);
  }
  return text;
}

// The message junctra writes when the summary says it stops, else the empty text.
std::string PredictedMessage(const std::string& summary) {
  // The opening quote belongs to the searched text, so that the message starts right after the
  // match.
  const std::string stops = "junctra stops with \"";
  const std::size_t at = summary.find(stops);
  // No such phrase means that the summary predicts no stop.
  if (at == std::string::npos) return "";
  const std::size_t begin = at + stops.size();
  // The last quote in the summary closes the message, so quotes inside it would be kept. The line
  // feed is added because junctra ends its message with one: a summary ending in stops with "X"
  // gives X and a line feed.
  return summary.substr(begin, summary.rfind('"') - begin) + "\n";
}

// The number of detections the summary says junctra replays, or -1.
long PredictedDetections(const std::string& summary) {
  // The blanks on both sides keep the match to whole words and leave the number as the next
  // character.
  const std::string replays = " and replays ";
  const std::size_t at = summary.find(replays);
  // The conversion stops at the blank after the digits, so '1 detection' gives 1 and '2
  // detections' gives 2. A count of lines cannot be -1, so a summary without the phrase fails the
  // comparison in CheckAndConfirm.
  return at == std::string::npos ? -1 : std::stol(summary.substr(at + replays.size()));
}

// Runs junctra on the directory's files; junctra's status, standard output and error.
int RunJunctra(const ScratchDirectory& directory, std::string* output, std::string* errors) {
  // The files are not named on the command line, so the shell must change to their directory
  // first. Input from /dev/null keeps the run from waiting on the terminal, and the time limit
  // turns a hang into a status that is neither 0 nor 3, which the caller's comparison rejects.
  const int status = RunShell("cd " + ShellWord(directory.Path().string()) + " && timeout 60 " +
                              ShellWord(JUNCTRA_BINARY) + " >run.out 2>run.err </dev/null");
  *output = directory.Read("run.out");
  *errors = directory.Read("run.err");
  // The two output files are read only after the shell has returned, when both are complete.
  return status;
}

// Counts the lines that report a detection, each line once, for comparison with the number in the
// checker's summary.
long CountDetections(const std::string& output) {
  long count = 0;
  for (const std::string& line : Lines(output)) {
    // The comparison adds 1 when the phrase is in the line and 0 when it is not.
    count += line.find(" : Vehicle Waiting on ") != std::string::npos;
  }
  return count;
}

// Checks the files in `directory` and confirms junctra's verdict on them; the checker's
// output and status.
int CheckAndConfirm(const ScratchDirectory& directory, bool scenario_named, std::string* output) {
  // CheckFiles is called in this process with full paths, whereas junctra runs below in the
  // directory itself. Both therefore read the same two files.
  CheckedFiles files;
  files.configuration = directory.File("mainmapl.ixc");
  files.scenario = directory.File("scenario.txt");
  // Decides what a missing scenario means. Set, it earns a warning; not set, the run counts as one
  // without detections and the report does not mention the missing file.
  files.scenario_named = scenario_named;
  std::ostringstream out;
  // The report goes to a string stream, so that its last line can be compared with junctra's run
  // and the caller can compare the rest.
  const int status = CheckFiles(files, out);
  *output = out.str();

  std::string run;
  std::string errors;
  // Runs on the files as the checker found them; nothing is written to either between the two
  // runs.
  const int junctra_status = RunJunctra(directory, &run, &errors);
  const std::vector<std::string> lines = Lines(*output);
  // An empty report has no last line to take. It gives an empty summary, which predicts neither a
  // message nor a count.
  const std::string summary = lines.empty() ? "" : lines.back();
  const std::string message = PredictedMessage(summary);
  // A checker status of 2 predicts a stop, which junctra signals with 3; 0 and 1 both predict a
  // normal end with 0. These checks are EXPECT and not ASSERT because an ASSERT can stand only in
  // a function that returns nothing.
  EXPECT_EQ(status == 2 ? 3 : 0, junctra_status) << *output;
  // Compares as much of the error output as the prediction is long. The predicted text ends with a
  // line feed, so a longer message with the same beginning does not match. With no stop predicted,
  // two empty texts are compared and the check holds whatever junctra wrote there.
  EXPECT_EQ(message, errors.substr(0, message.size())) << *output;
  // The summary of a stopped run names no count, so there is one to compare only after a normal
  // end.
  if (junctra_status == 0) {
    EXPECT_EQ(PredictedDetections(summary), CountDetections(run)) << *output;
  }
  return status;
}

// Holds no state of its own. Each case makes its scratch directory inside the test, so no file
// carries over to the next.
class CheckCaseTest : public ::testing::TestWithParam<Case> {};

// Writes the case's files, lets CheckAndConfirm test the report against junctra, then compares the
// report and the status with the table. A case can thus fail because the checker and junctra
// disagree, or because the wording differs from the table.
TEST_P(CheckCaseTest, ReportsWhatJunctraMakesOfTheFiles) {
  const Case& test = GetParam();
  ScratchDirectory directory;
  // Tests for a null pointer, not for empty text: an empty configuration is still written, as a
  // file of no bytes.
  if (test.configuration) directory.Write("mainmapl.ixc", test.configuration);
  if (test.scenario) directory.Write("scenario.txt", test.scenario);

  std::string output;
  // The checker is told of a scenario exactly when one was written, so the table does not reach
  // the warning about a scenario that cannot be opened.
  const int status = CheckAndConfirm(directory, test.scenario != nullptr, &output);

  std::vector<std::string> expected;
  for (const std::string& line : test.expected) {
    // The paths are known only now that the scratch directory exists, which is why the table holds
    // placeholders.
    expected.push_back(Substitute(Substitute(line, "CONFIG", directory.File("mainmapl.ixc")),
                                  "SCENARIO", directory.File("scenario.txt")));
  }
  // Compares whole lists, so a missing, extra or reordered line fails as a changed word does.
  EXPECT_EQ(expected, Lines(output));
  EXPECT_EQ(test.status, status);
}

// ValuesIn makes one test of each table row, so a new row needs no other code.
INSTANTIATE_TEST_SUITE_P(Cases, CheckCaseTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name and refuses duplicates, so a new case needs a name
                           // that keeps to both rules.
                           return info.param.name;
                         });

// The scenario is named but never written. CheckAndConfirm also requires that junctra still ends
// normally and replays as many detections as the summary says.
TEST(CheckTest, WarnsOfANamedScenarioThatCannotBeOpened) {
  ScratchDirectory directory;
  directory.Write("mainmapl.ixc", kExample);
  std::string output;
  EXPECT_EQ(1, CheckAndConfirm(directory, true, &output));
  // The example gives no findings of its own, so the warning is the first line, ahead of the
  // summary.
  EXPECT_EQ(directory.File("scenario.txt") +
                ": warning: cannot open the scenario: junctra replays no detection",
            Lines(output).front());
}

// Every configuration one slip away from the example, one line dropped, doubled or
// mistyped: junctra and the checker must agree on each, message and all.
TEST(CheckTest, AgreesWithJunctraOnEverySlipOfTheExample) {
  // The example has 13 lines. Each gives one variant with the line dropped, one with it doubled
  // and seven with it replaced, 117 in all.
  const std::vector<std::string> lines = Lines(kExample);
  const char* const kReplacements[] = {"", "x", "-1", "0", "010", "1 2", "flashing"};
  std::vector<std::string> variants;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string> dropped = lines;
    // Changes a copy, since the remaining variants start from the unchanged lines. The cast gives
    // the signed offset that iterator arithmetic takes.
    dropped.erase(dropped.begin() + static_cast<std::ptrdiff_t>(i));
    std::vector<std::string> doubled = lines;
    // Inserts the copy in front of the line itself, so the two stand next to each other.
    doubled.insert(doubled.begin() + static_cast<std::ptrdiff_t>(i), lines[i]);
    std::vector<std::vector<std::string>> changed = {dropped, doubled};
    for (const char* replacement : kReplacements) {
      changed.push_back(lines);
      // The copy just added is the one changed; 'lines' stays as it was.
      changed.back()[i] = replacement;
    }
    for (const auto& variant : changed) {
      std::string text;
      // Puts back the line feeds that Lines removed, the last one included, so a variant differs
      // from the example in the one slip alone.
      for (const std::string& line : variant) text += line + "\n";
      variants.push_back(text);
    }
  }
  for (const std::string& variant : variants) {
    // The failing check sits in CheckAndConfirm, which does not know the variant; the trace adds
    // the configuration's text to the failure.
    SCOPED_TRACE(variant);
    // A new directory for each variant keeps the output of the previous run from being read as
    // this one's.
    ScratchDirectory directory;
    directory.Write("mainmapl.ixc", variant);
    std::string output;
    // The returned status is not needed: no report is expected here, and the comparison with
    // junctra happens inside the call. With no scenario, a variant that loads must replay 0
    // detections.
    CheckAndConfirm(directory, false, &output);
  }
}

}  // namespace

namespace {

// junctra stops at the first byte of /dev/zero; so must the checker, which looks past
// the stopping record only a bounded way.
TEST(CheckTest, EndsOnAnEndlessScenario) {
  // Runs the checker as a program, so that a reader that never ended would be stopped from outside
  // instead of hanging the test.
  ScratchDirectory directory;
  directory.Write("mainmapl.ixc", kExample);
  // The link bears the default scenario name, so the command needs no operands.
  std::filesystem::create_symlink("/dev/zero", directory.Path() / "scenario.txt");
  // After 20 seconds timeout ends the program and returns a status other than 0. Errors go to the
  // same file as the report, so the failure text below shows both.
  const std::string command = "cd " + ShellWord(directory.Path().string()) + " && timeout 20 " +
                              ShellWord(JUNCTRA_CHECK_BINARY) + " >check.out 2>&1";
  // A zero byte starts no number, so no record is read, and the report expected below counts
  // neither a warning nor a detection.
  EXPECT_EQ(0, RunShell(command)) << directory.Read("check.out");
  EXPECT_EQ(
      "0 errors, 0 warnings: junctra loads mainmapl.ixc and replays 0 detections from "
      "scenario.txt\n",
      directory.Read("check.out"));
}

// The records after the stop are counted exactly while the input ends within the 1 MiB the
// checker reads on; past that, the count is a lower bound and says so. Each record here is
// 14 bytes, and the look-ahead starts at the stopping line "xx".
TEST(CheckTest, CountsLostRecordsExactlyWithinItsLookAhead) {
  struct Case {
    int records;
    // The end of the warning, which changes with the number: singular for one record, plural for
    // an exact count, 'at least' for a lower bound.
    const char* lost;
  };
  // 1 MiB is 1048576 bytes. The line 'xx' takes 3 with its line feed, and 74898 records of 14
  // bytes bring that to 1048575. The one byte left is the first of the next record, which the
  // expected 74899 includes. The 70000 records need 980003 bytes and fit.
  const Case cases[] = {
      {1, "the record after it is never replayed"},
      {70000, "the 70000 records after it are never replayed"},        // 980 kB, 16 blocks
      {100000, "at least 74899 records after it are never replayed"},  // 1.4 MB
  };
  for (const Case& test : cases) {
    ScratchDirectory directory;
    directory.Write("mainmapl.ixc", kExample);
    std::string scenario = "0 Side Street\nxx\n";
    for (int i = 0; i < test.records; ++i) scenario += "5 Side Street\n";
    directory.Write("scenario.txt", scenario);
    std::string output;
    // Records lost after the stop are a warning and not an error, so the status is 1 and junctra
    // itself must still end normally.
    EXPECT_EQ(1, CheckAndConfirm(directory, true, &output));
    // The example adds no findings, so this warning is the first line of the report.
    EXPECT_EQ(directory.File("scenario.txt") +
                  ":2: warning: reading stops at 'xx', which is not a record (a time in whole "
                  "seconds, written in base 10, in the signed 32-bit range, then a name): " +
                  test.lost,
              Lines(output).front())
        << test.records;
  }
}

// When the controller cannot be run, whether the clock stops is not known: the checker
// says so as an error of its own, its summary claims nothing about junctra's run, and it
// ends with the status of a run that could not be made.
TEST(CheckTest, ReachesNoVerdictWhenTheControllerCannotBeRun) {
  ScratchDirectory directory;
  // A green time of 0 with an amber time of 5 is a case the checker settles by running the
  // controller, so a failed fork leaves the question open.
  directory.Write("mainmapl.ixc", "1\nA\n1\nP\n0 5\ngreen\n");
  directory.Write("scenario.txt", "5 A\n");
  CheckedFiles files;
  files.configuration = directory.File("mainmapl.ixc");
  files.scenario = directory.File("scenario.txt");
  // Fails as fork does, with -1 and the reason in errno. The reason has to be set here because the
  // error line expected below quotes it.
  files.fork_process = [] {
    errno = EAGAIN;
    return pid_t{-1};
  };
  std::ostringstream out;
  // Calls CheckFiles directly: with no verdict there is neither a message nor a count that
  // CheckAndConfirm could hold junctra to.
  EXPECT_EQ(3, CheckFiles(files, out));
  const std::string config = directory.File("mainmapl.ixc");
  // The outer parentheses keep the macro from splitting the list at its commas. The reason comes
  // from strerror because its wording depends on the platform.
  EXPECT_EQ((std::vector<std::string>{
                config + ":4: warning: phase 'P' has a minimum green time of 0",
                config + ":4: error: junctra's controller could not be run on the files (fork: " +
                    std::strerror(EAGAIN) +
                    "), so whether its phases stop moving the clock is not known (phase 'P' has "
                    "a minimum green time of 0)",
                "1 error, 1 warning: no verdict: whether junctra replays " +
                    directory.File("scenario.txt") + " to its end or stops is not known"}),
            Lines(out.str()));
}

}  // namespace

namespace {

// Findings that cannot be written are lost findings: the checker says so and fails.
TEST(CheckTest, FailsWhenItsOutputCannotBeWritten) {
  // A way to make standard output fail, in shell syntax, and the system's reason that the checker
  // must pass on.
  struct Case {
    const char* redirection;
    const char* reason;
  };
  // The first closes standard output before the program starts, so there is no descriptor to write
  // to. The second opens a device on which each write fails as if the disk were full.
  const Case cases[] = {{">&-", "Bad file descriptor"}, {">/dev/full", "No space left on device"}};
  ScratchDirectory directory;
  directory.Write("mainmapl.ixc", kExample);
  for (const Case& test : cases) {
    // Needs the program itself, since CheckFiles writes to whatever stream it is handed. Standard
    // error goes to a file of its own and stays writable; the shell empties that file for each
    // case.
    const int status =
        RunShell("cd " + ShellWord(directory.Path().string()) + " && " +
                 ShellWord(JUNCTRA_CHECK_BINARY) + " " + test.redirection + " 2>check.err");
    // A status of its own for lost output: the example would otherwise end with 0, and the caller
    // would take the missing report for a good one.
    EXPECT_EQ(74, status) << test.redirection;
    // Compares the whole of standard error, so the failure must be reported once and with nothing
    // beside it.
    EXPECT_EQ(std::string("junctra-check: cannot write standard output: ") + test.reason + "\n",
              directory.Read("check.err"))
        << test.redirection;
  }
}

}  // namespace
}  // namespace junctra::tools
