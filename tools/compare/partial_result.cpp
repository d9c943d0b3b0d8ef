/*
 * Turns the sums of one part of a split comparison into a single line of JSON and back, and joins
 * the parts into one result. Writing runs through small helpers, one for each structure, and
 * reading runs through matching ones that check shape and range as they go and return false at the
 * first mismatch. A change to a writer therefore needs the same change in its reader. Merging
 * reads each file, groups the parts by a digest of their command, demands every part number once,
 * and adds up cells that share a number. The merged cells are then laid out by plan and point for
 * the final comparison.
 */
#include "tools/compare/partial_result.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "tools/compare/work.h"
#include "tools/lib/text/utf8.h"

namespace junctra::tools {

namespace {

using Json = nlohmann::ordered_json;

// The first member of every partial result, and its form's number.
const char kFormat[] = "junctra-compare partial result";
// Compared before the other members are read, so a file with another number gets a message about
// its form and is not called damaged.
const int kFormatVersion = 1;

// Walks one decoded character at a time; a negative code point from DecodeUtf8 ends it. Empty text
// counts as UTF-8, so TextJson writes it as a plain string.
bool IsUtf8(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char c = DecodeUtf8(text, at);
    if (c.code_point < 0) return false;
    at += c.length;
  }
  return true;
}

// Gives two lowercase digits per byte, high half first: byte 10 becomes "0a". TextOf relies on
// both the fixed width and the lower case when it reads names back.
std::string Hex(const unsigned char* bytes, std::size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

// A name or message as it stands, byte for byte: a JSON string when it is UTF-8, else its
// bytes in hexadecimal under "bytes", since JSON strings cannot carry other bytes.
Json TextJson(const std::string& text) {
  if (IsUtf8(text)) return text;
  return Json{{"bytes", Hex(reinterpret_cast<const unsigned char*>(text.data()), text.size())}};
}

// Reverses TextJson, taking either of its two forms. On false, *text may already hold the bytes
// decoded before the bad pair.
bool TextOf(const Json& json, std::string* text) {
  if (json.is_string()) {
    *text = json.get<std::string>();
    return true;
  }
  if (!json.is_object() || !json.contains("bytes") || !json["bytes"].is_string()) return false;
  const std::string hex = json["bytes"].get<std::string>();
  if (hex.size() % 2 != 0) return false;
  text->clear();
  for (std::size_t at = 0; at < hex.size(); at += 2) {
    const std::string pair = hex.substr(at, 2);
    // Checked before std::stoi, which would throw on a pair without digits and would accept a
    // leading space or sign, such as "+f".
    if (pair.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
    text->push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
  }
  return true;
}

Json TextsJson(const std::vector<std::string>& texts) {
  Json array = Json::array();
  for (const std::string& text : texts) array.push_back(TextJson(text));
  return array;
}

bool TextsOf(const Json& json, std::vector<std::string>* texts) {
  if (!json.is_array()) return false;
  texts->clear();
  for (const Json& item : json) {
    // The slot is added first and filled in place, so after a failure the list ends with the item
    // that did not read.
    texts->emplace_back();
    if (!TextOf(item, &texts->back())) return false;
  }
  return true;
}

// Serves both the written document and Digest(), so whatever is added here also decides which
// parts count as the same command. Each input becomes a two-element array, name first, as
// ReadIdentity expects.
Json IdentityJson(const CommandIdentity& command) {
  Json inputs = Json::array();
  for (const auto& input : command.inputs) inputs.push_back({TextJson(input.first), input.second});
  return Json{{"version", command.version},
              {"arguments", TextsJson(command.arguments)},
              {"inputs", inputs}};
}

Json FigureJson(const RunningFigure& figure) {
  // A figure without values is a bare 0 in place of the five-element array; ReadFigure turns it
  // back into a fresh RunningFigure.
  if (figure.count == 0) return 0;
  // The order is fixed, as ReadFigure goes by position: count, sum, squares, min, max. Both sums
  // travel as text for ExactSum::FromText to read.
  return Json{figure.count, figure.sum.Text(), figure.squares.Text(), figure.min, figure.max};
}

bool ReadFigure(const Json& json, RunningFigure* figure) {
  *figure = RunningFigure();
  // The parser stores a whole number without a minus sign as unsigned, so 0 matches here while -1
  // and 0.0 do not.
  if (json.is_number_unsigned() && json.get<std::uint64_t>() == 0) return true;
  if (!json.is_array() || json.size() != 5 || !json[0].is_number_unsigned() ||
      !json[1].is_string() || !json[2].is_string() || !json[3].is_number() ||
      !json[4].is_number()) {
    return false;
  }
  figure->count = json[0].get<std::uint64_t>();
  figure->min = json[3].get<double>();
  figure->max = json[4].get<double>();
  // An array with count 0 is refused, since an empty figure has its own form. The sums are parsed
  // only once the count has passed.
  return figure->count > 0 && ExactSum::FromText(json[1].get<std::string>(), &figure->sum) &&
         ExactSum::FromText(json[2].get<std::string>(), &figure->squares);
}

Json RowJson(const RowSums& row) {
  Json json = Json::array();
  for (const RunningFigure& figure : row.figures) json.push_back(FigureJson(figure));
  return json;
}

// Figures carry no names, only their place in the array, so the order of RowSums::figures and
// kComparedFigureCount are part of the file's form.
bool ReadRow(const Json& json, RowSums* row) {
  if (!json.is_array() || json.size() != kComparedFigureCount) return false;
  for (std::size_t index = 0; index < kComparedFigureCount; ++index) {
    if (!ReadFigure(json[index], &row->figures[index])) return false;
  }
  return true;
}

// Leaves out what a cell does not have: "error" needs a failure, "streams" and "all" need a run.
// With 0 runs and 2 failures, the cell has just "cell", "runs", "failed" and "error".
Json CellJson(std::uint64_t number, const CellSums& cell) {
  Json json = {{"cell", number}, {"runs", cell.runs}, {"failed", cell.failed}};
  if (cell.failed != 0) json["error"] = TextJson(cell.error);
  if (cell.runs == 0) return json;
  Json streams = Json::array();
  for (const RowSums& stream : cell.streams) streams.push_back(RowJson(stream));
  json["streams"] = streams;
  json["all"] = RowJson(cell.all);
  return json;
}

// Demands the optional members under the same conditions by which CellJson writes them. Members
// not read keep what *cell held before, so callers pass a fresh CellSums.
bool ReadCell(const Json& json, std::uint64_t* number, CellSums* cell) {
  if (!json.is_object() || !json.contains("cell") || !json["cell"].is_number_unsigned() ||
      !json.contains("runs") || !json["runs"].is_number_unsigned() || !json.contains("failed") ||
      !json["failed"].is_number_unsigned()) {
    return false;
  }
  *number = json["cell"].get<std::uint64_t>();
  cell->runs = json["runs"].get<std::uint64_t>();
  cell->failed = json["failed"].get<std::uint64_t>();
  if (cell->failed != 0 && (!json.contains("error") || !TextOf(json["error"], &cell->error))) {
    return false;
  }
  if (cell->runs == 0) return true;
  if (!json.contains("streams") || !json["streams"].is_array() || !json.contains("all")) {
    return false;
  }
  // The length comes from the file and is not judged here, as a cell does not know its frame;
  // CellsFitTheFrame compares it with the frame's streams later.
  cell->streams.resize(json["streams"].size());
  for (std::size_t stream = 0; stream < cell->streams.size(); ++stream) {
    if (!ReadRow(json["streams"][stream], &cell->streams[stream])) return false;
  }
  return ReadRow(json["all"], &cell->all);
}

// Whether `sweep` takes at most kLongestSweep values, as ParseSweep allows.
bool WithinLongestSweep(const Sweep& sweep) {
  // Subtracting as unsigned gives the true distance even when from is far below zero and to far
  // above it, where signed subtraction would overflow. Needs from <= to.
  const std::uint64_t span =
      static_cast<std::uint64_t>(sweep.to) - static_cast<std::uint64_t>(sweep.from);
  // A sweep has one value more than span / step, hence "<" and not "<=". From 10 to 20 by 5 the
  // quotient is 2, but the values are three: 10, 15 and 20. Step must be above zero.
  return span / static_cast<std::uint64_t>(sweep.step) < static_cast<std::uint64_t>(kLongestSweep);
}

Json FrameJson(const ComparisonFrame& frame) {
  Json sweeps = Json::array();
  for (const Sweep& sweep : frame.sweeps) {
    sweeps.push_back({{"phase", TextJson(sweep.phase)},
                      {"time", SweepTimeName(sweep.time)},
                      {"from", sweep.from},
                      {"to", sweep.to},
                      {"step", sweep.step}});
  }
  Json json{{"plans", TextsJson(frame.plans)},     {"plans_read", frame.plans_read},
            {"streams", TextsJson(frame.streams)}, {"scenario", TextJson(frame.scenario)},
            {"replications", frame.replications},  {"sweeps", sweeps}};
  // Written only when true; ReadFrame takes a missing "as_run" as false.
  if (frame.as_run) json["as_run"] = true;
  return json;
}

bool ReadFrame(const Json& json, ComparisonFrame* frame) {
  if (!json.is_object()) return false;
  // Reading a missing key with [] on a const Json is undefined, so presence is settled before any
  // member is used.
  for (const char* key : {"plans", "plans_read", "streams", "scenario", "replications", "sweeps"}) {
    if (!json.contains(key)) return false;
  }
  // The plans must be read before the size of "plans_read" is compared, because it needs one flag
  // for each plan.
  if (!TextsOf(json["plans"], &frame->plans) || !TextsOf(json["streams"], &frame->streams) ||
      !TextOf(json["scenario"], &frame->scenario) || !json["plans_read"].is_array() ||
      json["plans_read"].size() != frame->plans.size() ||
      !json["replications"].is_number_unsigned() || !json["sweeps"].is_array()) {
    return false;
  }
  frame->plans_read.clear();
  for (const Json& read : json["plans_read"]) {
    if (!read.is_boolean()) return false;
    frame->plans_read.push_back(read.get<bool>());
  }
  frame->replications = json["replications"].get<std::uint64_t>();
  frame->as_run = false;
  if (json.contains("as_run")) {
    if (!json["as_run"].is_boolean()) return false;
    frame->as_run = json["as_run"].get<bool>();
  }
  frame->sweeps.clear();
  for (const Json& item : json["sweeps"]) {
    Sweep sweep;
    if (!item.is_object() || !item.contains("phase") || !TextOf(item["phase"], &sweep.phase) ||
        !item.contains("time") || !item["time"].is_string() || !item.contains("from") ||
        !item["from"].is_number_integer() || !item.contains("to") ||
        !item["to"].is_number_integer() || !item.contains("step") ||
        !item["step"].is_number_integer()) {
      return false;
    }
    const std::string time = item["time"].get<std::string>();
    // Only these two names are taken, so SweepTimeName has to write the same ones for a part to be
    // read back.
    if (time != "green" && time != "amber") return false;
    sweep.time = time == "green" ? Sweep::kGreen : Sweep::kAmber;
    sweep.from = item["from"].get<long long>();
    sweep.to = item["to"].get<long long>();
    sweep.step = item["step"].get<long long>();
    // The first two tests must stay ahead of WithinLongestSweep, which divides by step and
    // subtracts from from to.
    if (sweep.step <= 0 || sweep.from > sweep.to || !WithinLongestSweep(sweep)) return false;
    frame->sweeps.push_back(sweep);
  }
  // The work a command may make: a part beyond it was not written by one.
  if (frame->replications == 0 || (frame->as_run && frame->plans.empty())) return false;
  // With as_run, one plan is left out of the count: 3 plans give a shape of 2. The test above has
  // refused as_run without plans, so the subtraction cannot wrap below zero.
  const WorkShape shape{frame->plans.size() - (frame->as_run ? 1 : 0), Grid(frame->sweeps).Points(),
                        frame->replications};
  // Check wants a place for its message, but the text is dropped: the caller reports only that
  // "frame" is at fault.
  std::string error;
  return shape.Check(&error);
}

// Whether every cell of `part` belongs to its frame's work, with a row for each stream.
bool CellsFitTheFrame(const PartialResult& part) {
  // Cells are numbered plan by plan, so 2 plans over 3 points allow 0 to 5. ComparisonOf splits
  // the numbers by the same rule.
  const std::uint64_t cells = part.frame.plans.size() * Grid(part.frame.sweeps).Points();
  for (const auto& [number, cell] : part.cells) {
    if (number >= cells) return false;
    // A cell without runs was written without "streams", so it has no rows to count.
    if (cell.runs != 0 && cell.streams.size() != part.frame.streams.size()) return false;
  }
  return true;
}

// Passes over the "sha256" written beside these members; merging computes the digest anew from
// what is read here.
bool ReadIdentity(const Json& json, CommandIdentity* command) {
  if (!json.is_object() || !json.contains("version") || !json["version"].is_string() ||
      !json.contains("arguments") || !TextsOf(json["arguments"], &command->arguments) ||
      !json.contains("inputs") || !json["inputs"].is_array()) {
    return false;
  }
  command->version = json["version"].get<std::string>();
  command->inputs.clear();
  for (const Json& input : json["inputs"]) {
    std::string name;
    if (!input.is_array() || input.size() != 2 || !TextOf(input[0], &name) ||
        !input[1].is_string()) {
      return false;
    }
    command->inputs.emplace_back(name, input[1].get<std::string>());
  }
  return true;
}

// Reads `json` as a part; false with *member, the first member of the document that does
// not read as junctra-compare writes it.
bool ReadPart(const Json& json, PartialResult* part, std::string* member) {
  const auto refused = [member](const char* name) {
    *member = name;
    return false;
  };
  // A missing member is reported before any malformed one, whatever their order in the file.
  for (const char* key : {"command", "part", "parts", "runs", "frame", "cells"}) {
    if (!json.contains(key)) return refused(key);
  }
  if (!ReadIdentity(json["command"], &part->command)) return refused("command");
  if (!json["parts"].is_number_unsigned()) return refused("parts");
  part->parts = json["parts"].get<std::uint64_t>();
  // The upper limit also bounds the search for missing parts in MergePartialResults, which counts
  // from 1 to this number.
  if (part->parts < 1 || part->parts > kMostParts) return refused("parts");
  // Read after "parts", since its range runs from 1 to that number.
  if (!json["part"].is_number_unsigned()) return refused("part");
  part->part = json["part"].get<std::uint64_t>();
  if (part->part < 1 || part->part > part->parts) return refused("part");
  if (!json["runs"].is_number_unsigned()) return refused("runs");
  part->runs = json["runs"].get<std::uint64_t>();
  if (!ReadFrame(json["frame"], &part->frame)) return refused("frame");
  if (!json["cells"].is_array()) return refused("cells");
  part->cells.clear();
  for (const Json& item : json["cells"]) {
    std::uint64_t number = 0;
    CellSums cell;
    if (!ReadCell(item, &number, &cell)) return refused("cells");
    part->cells[number] = cell;
  }
  // Needs both the frame and all the cells, so it comes last.
  if (!CellsFitTheFrame(*part)) return refused("cells");
  return true;
}

// Why `json` is no part this program merges, or empty when it is one, read into *part.
std::string ReasonRefused(const Json& json, PartialResult* part) {
  static const std::string kForeign = "not a partial result of junctra-compare (--shard)";
  // A failed parse arrives as a discarded value, not as an exception, and has to be told apart
  // before any member is looked up.
  if (json.is_discarded()) return kForeign + ": not JSON, or cut short";
  if (!json.is_object() || !json.contains("format") || json["format"] != kFormat) return kForeign;
  const Json* version = json.contains("format_version") ? &json["format_version"] : nullptr;
  if (!version || !version->is_number_integer()) {
    return "a damaged partial result of junctra-compare: \"format_version\" is not as it was "
           "written";
  }
  if (*version != kFormatVersion) {
    return "a partial result in another form (" + version->dump() +
           ") than this junctra-compare reads (" + std::to_string(kFormatVersion) + ")";
  }
  std::string member;
  if (!ReadPart(json, part, &member)) {
    return "a damaged partial result of junctra-compare: \"" + member +
           "\" is not as it was written";
  }
  return "";
}

std::string PartName(std::uint64_t part, std::uint64_t parts) {
  return "part " + std::to_string(part) + " of " + std::to_string(parts);
}

}  // namespace

// The digest size comes back from EVP_Digest; SHA-256 gives 32 bytes, so the text has 64 digits.
std::string ContentHash(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  return Hex(digest, size);
}

// Hashes the compact JSON text. ordered_json keeps members in the order they were added, so equal
// identities give equal text and equal digests.
std::string CommandIdentity::Digest() const { return ContentHash(IdentityJson(*this).dump()); }

void WritePartialResult(const PartialResult& part, std::ostream& out) {
  Json command = IdentityJson(part.command);
  // Added after the digest is taken, so the digest does not cover itself.
  command["sha256"] = part.command.Digest();
  Json cells = Json::array();
  for (const auto& cell : part.cells) cells.push_back(CellJson(cell.first, cell.second));
  const Json document = {{"format", kFormat},
                         {"format_version", kFormatVersion},
                         {"command", command},
                         {"part", part.part},
                         {"parts", part.parts},
                         {"runs", part.runs},
                         {"frame", FrameJson(part.frame)},
                         {"cells", cells}};
  out << document.dump() << '\n';
}

// On false, *part may be partly filled and only *error is of use.
bool ReadPartialResult(const std::string& path, PartialResult* part, std::string* error) {
  // Cleared so that a value left by an earlier call is not reported as the reason this file did
  // not open.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error =
        path + ": cannot read the part" + (errno ? std::string(": ") + std::strerror(errno) : "");
    return false;
  }
  // The false turns off parse exceptions. The parser reads to the end of the file, so anything but
  // white space after the document also makes it fail.
  const std::string reason = ReasonRefused(Json::parse(in, nullptr, false), part);
  if (reason.empty()) return true;
  *error = path + ": " + reason;
  return false;
}

// Needs at least one path and an empty *errors, because any entry there stops the merge. Problems
// are gathered per stage, so one call can report several files, and *whole is left untouched
// unless the result is true.
bool MergePartialResults(const std::vector<std::string>& paths, PartialResult* whole,
                         std::vector<std::string>* errors) {
  std::vector<PartialResult> parts(paths.size());
  std::map<std::string, std::size_t> commands;  // digest, parts of it
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::string error;
    if (!ReadPartialResult(paths[i], &parts[i], &error)) {
      errors->push_back(error);
      continue;
    }
    // The number of parts belongs to the key, so one command split into 4 and the same command
    // split into 5 are kept apart.
    ++commands[parts[i].command.Digest() + "/" + std::to_string(parts[i].parts)];
  }
  if (!errors->empty()) return false;
  // The command of most parts, the first given among equals, is the one being merged.
  std::string chosen;
  std::size_t most = 0;
  // Goes through the parts in the order given, not through the sorted map, and replaces the choice
  // only on a strictly higher count; this is what lets the first win a tie.
  for (const PartialResult& part : parts) {
    const std::string key = part.command.Digest() + "/" + std::to_string(part.parts);
    if (commands[key] > most) {
      most = commands[key];
      chosen = key;
    }
  }
  const auto key_of = [](const PartialResult& part) {
    return part.command.Digest() + "/" + std::to_string(part.parts);
  };
  // The search ends because chosen is the key of at least one part.
  std::size_t first = 0;
  while (key_of(parts[first]) != chosen) ++first;
  std::map<std::uint64_t, std::size_t> given;  // part, index of its file
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const PartialResult& part = parts[i];
    if (key_of(part) != chosen) {
      errors->push_back(paths[i] + ": " + PartName(part.part, part.parts) +
                        " of another command than " + paths[first] +
                        " (its options, inputs, parts or version differ)");
      continue;
    }
    // emplace keeps the earlier entry when the number is taken, so the message can name the file
    // that gave it first.
    const auto entry = given.emplace(part.part, i);
    if (!entry.second) {
      errors->push_back(paths[i] + ": " + PartName(part.part, part.parts) +
                        " is given twice (also " + paths[entry.first->second] + ")");
    }
  }
  const std::size_t reference = first;
  const std::uint64_t count = parts[reference].parts;
  // With duplicates refused above, passing this loop means that each number from 1 to count has
  // exactly one file.
  for (std::uint64_t part = 1; part <= count; ++part) {
    if (given.count(part) == 0) errors->push_back(PartName(part, count) + " is missing");
  }
  if (!errors->empty()) return false;
  *whole = parts[reference];
  whole->part = 1;
  whole->parts = 1;
  // The copied part's own cells are dropped because the loop below merges them again along with
  // the others; kept, they would count twice.
  whole->cells.clear();
  // Goes by part number, not by the order of the paths. A cell number seen for the first time
  // starts as an empty CellSums and takes the part's sums through Merge.
  for (const auto& entry : given) {
    for (const auto& cell : parts[entry.second].cells) whole->cells[cell.first].Merge(cell.second);
  }
  return true;
}

Comparison ComparisonOf(const PartialResult& whole) {
  const ComparisonFrame& frame = whole.frame;
  Comparison comparison;
  comparison.plans = frame.plans;
  comparison.streams = frame.streams;
  comparison.scenario = frame.scenario;
  comparison.replications = frame.replications;
  comparison.sweeps = frame.sweeps;
  const Grid grid(frame.sweeps);
  for (std::uint64_t point = 0; point < grid.Points(); ++point) {
    comparison.points.push_back(grid.Point(point));
  }
  // Every plan gets a cell for every point up front, so a cell absent from the sums stays a
  // default Cell.
  comparison.cells.assign(frame.plans.size(), std::vector<Cell>(comparison.points.size()));
  comparison.as_run = frame.as_run;
  const std::uint64_t points = comparison.points.size();
  for (const auto& entry : whole.cells) {
    // Quotient and remainder undo the numbering: with 3 points, cell 5 is plan 1, point 2.
    const std::uint64_t plan = entry.first / points;
    if (plan >= frame.plans.size()) continue;
    comparison.cells[plan][entry.first % points] = CellOf(entry.second, frame.replications);
  }
  // The controller ran once: its one cell stands at every point.
  if (frame.as_run && !frame.plans.empty()) {
    // Plan 0 is the one as_run speaks of, and its result is taken from point 0. The copying must
    // follow the loop above, which fills that cell.
    for (Cell& cell : comparison.cells[0]) cell = comparison.cells[0][0];
  }
  return comparison;
}

}  // namespace junctra::tools
