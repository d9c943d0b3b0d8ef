// The demand reader and the arrivals on arbitrary bytes: the bytes are a demand file.
// Whatever it accepts must be rows junctra can replay (periods inside its clock, names it
// reads back, at most the most vehicles a demand may ask for), and the arrivals drawn from
// them, both ways, must come in time order, each inside a row of its stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/scratch.h"
#include "tools/lib/traffic/arrivals.h"
#include "tools/lib/traffic/demand.h"
#include "tools/lib/traffic/scenario_writer.h"

namespace {

using junctra::tools::ArrivalOptions;
using junctra::tools::CheckHeadway;
using junctra::tools::DemandRow;
using junctra::tools::kLatestDemandEnd;
using junctra::tools::kMostDemandVehicles;
using junctra::tools::kUnitsPerVehicle;
using junctra::tools::ReadDemand;
using junctra::tools::UnreadableStreamName;
using junctra::tools::WideInteger;
using junctra::tools::WriteScenario;

// Draws are bounded so that each input stays quick: far more vehicles are refused by
// the reader or skipped here.
constexpr double kMostVehiclesDrawn = 20000;

void CheckArrivals(const std::vector<DemandRow>& rows, const ArrivalOptions& options) {
  std::ostringstream out;
  if (!WriteScenario(rows, options, out)) std::abort();
  std::map<std::string, std::vector<const DemandRow*>> by_stream;
  for (const DemandRow& row : rows) by_stream[row.stream].push_back(&row);
  std::istringstream in(out.str());
  long long previous = -1;
  for (std::string line; std::getline(in, line);) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) std::abort();
    const long long second = std::stoll(line.substr(0, blank));
    if (second < previous) std::abort();
    previous = second;
    bool inside = false;
    for (const DemandRow* row : by_stream[line.substr(blank + 1)])
      inside = inside || (second >= row->from && second < row->to);
    if (!inside) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceStreams();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteScratchFile("demand.csv", data, size);
  std::vector<DemandRow> rows;
  std::string error;
  if (!ReadDemand(path, &rows, &error)) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  WideInteger total = 0;
  double vehicles = 0;
  for (const DemandRow& row : rows) {
    if (row.from < 0 || row.to <= row.from || row.to > kLatestDemandEnd) std::abort();
    if (!UnreadableStreamName(row.stream).empty() || row.units < 0) std::abort();
    total += row.units;
    vehicles += row.vehicles;
  }
  if (total > static_cast<WideInteger>(kMostDemandVehicles) * kUnitsPerVehicle) std::abort();
  if (vehicles > kMostVehiclesDrawn) return 0;
  for (bool uniform : {false, true}) {
    ArrivalOptions options;
    options.uniform = uniform;
    options.seed = size;
    options.min_headway = size > 0 ? data[0] % 4 : 0;
    if (!CheckHeadway("demand.csv", rows, options, &error)) options.min_headway = 0;
    CheckArrivals(rows, options);
  }
  return 0;
}
