// Every number here comes from integer arithmetic and correctly rounded double operations,
// in a fixed order, so that the scenario is the same bytes wherever it is made (see
// tools/lib/traffic/random.h).
#include "tools/lib/traffic/arrivals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <queue>
#include <set>
#include <tuple>
#include <unordered_map>

#include "tools/lib/text/clock_time.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/lib/traffic/random.h"
#include "tools/lib/traffic/scenario_writer.h"

namespace junctra::tools {

namespace {

// A stretch of one stream's demand at a constant rate: the sum of the rows that cover it.
struct Segment {
  long long from = 0;
  long long to = 0;
  double vehicles = 0;  // due in [from, to)
  std::size_t row = 0;  // the earliest of the covering rows, an index into the rows
};

struct StreamDemand {
  const std::string* name = nullptr;
  std::vector<std::size_t> rows;  // its rows, in file order
  std::vector<Segment> segments;  // in time order, not overlapping
};

// One end of a row's period, as the sweep over a stream's rows meets it.
struct RowEnd {
  long long time;
  std::size_t row;
  bool starts;
};

bool EarlierEnd(const RowEnd& a, const RowEnd& b) {
  return std::tie(a.time, a.row, a.starts) < std::tie(b.time, b.row, b.starts);
}

double RateOf(const DemandRow& row) {
  return row.vehicles / static_cast<double>(row.to - row.from);
}

// Sweeps the stream's row ends in time order, keeping the rows that cover the present
// and the sum of their rates. A stretch covered by one row takes that row's count in
// proportion, so that a row alone in its period keeps its count exactly.
void BuildSegments(const std::vector<DemandRow>& rows, StreamDemand* stream) {
  std::vector<RowEnd> ends;
  for (std::size_t row : stream->rows) {
    ends.push_back({rows[row].from, row, true});
    ends.push_back({rows[row].to, row, false});
  }
  std::sort(ends.begin(), ends.end(), EarlierEnd);
  std::set<std::size_t> covering;
  double rate = 0;
  for (std::size_t i = 0; i < ends.size();) {
    const long long time = ends[i].time;
    for (; i < ends.size() && ends[i].time == time; ++i) {
      if (ends[i].starts) {
        covering.insert(ends[i].row);
        rate += RateOf(rows[ends[i].row]);
      } else {
        covering.erase(ends[i].row);
        rate -= RateOf(rows[ends[i].row]);
      }
    }
    if (covering.empty()) rate = 0;  // no rounding left over from the rows that ended
    if (covering.empty() || i == ends.size()) continue;
    Segment segment;
    segment.from = time;
    segment.to = ends[i].time;
    segment.row = *covering.begin();
    const double length = static_cast<double>(segment.to - segment.from);
    if (covering.size() == 1) {
      const DemandRow& only = rows[segment.row];
      segment.vehicles = only.vehicles * (length / static_cast<double>(only.to - only.from));
    } else {
      segment.vehicles = std::max(0.0, rate * length);
    }
    stream->segments.push_back(segment);
  }
}

// The streams of `rows` in the order they first appear, each with its summed demand.
std::vector<StreamDemand> SumDemand(const std::vector<DemandRow>& rows) {
  std::vector<StreamDemand> streams;
  std::unordered_map<std::string, std::size_t> index;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const auto found = index.emplace(rows[row].stream, streams.size()).first;
    if (found->second == streams.size()) {
      streams.emplace_back();
      streams.back().name = &rows[row].stream;
    }
    streams[found->second].rows.push_back(row);
  }
  for (StreamDemand& stream : streams) BuildSegments(rows, &stream);
  return streams;
}

double RatePerSecond(const Segment& segment) {
  return segment.vehicles / static_cast<double>(segment.to - segment.from);
}

// The generator of one stream: seeded from the seed and the stream's name.
RandomGenerator StreamGenerator(std::uint64_t seed, const std::string& name) {
  std::uint64_t state = seed;
  return RandomGenerator(SplitMix64(&state) ^ Fnv1a64(name));
}

// The arrivals of one stream, drawn one at a time in time order.
class StreamArrivals {
 public:
  StreamArrivals(const StreamDemand& demand, const ArrivalOptions& options)
      : f_segments(demand.segments),
        f_uniform(options.uniform),
        f_headway(options.min_headway),
        f_random(StreamGenerator(options.seed, *demand.name)) {
    if (!f_uniform) f_need = f_random.Exponential();
  }

  // The next arrival's second and the row it counts for; false when there is none.
  bool Next(long long* second, std::size_t* row) {
    return f_uniform ? NextUniform(second, row) : NextPoisson(second, row);
  }

 private:
  // The latest time inside the segment: rounding must not carry an arrival past its end.
  static double Inside(double time, const Segment& segment) {
    const double end = static_cast<double>(segment.to);
    return time < end ? time : std::nextafter(end, static_cast<double>(segment.from));
  }

  // A unit-rate Poisson process stretched over the demand: f_need is what is left of
  // the present exponential variate, consumed by the intensity of each stretch.
  bool NextPoisson(long long* second, std::size_t* row) {
    for (; f_next < f_segments.size(); ++f_next) {
      const Segment& segment = f_segments[f_next];
      const double start = std::max(f_earliest, static_cast<double>(segment.from));
      const double rate = RatePerSecond(segment);
      if (start >= static_cast<double>(segment.to) || rate <= 0) continue;
      double arrival = start;  // beyond what the headway allows: one vehicle each headway
      if (rate * f_headway < 1) {
        const double intensity = rate / (1 - rate * f_headway);
        const double capacity = intensity * (static_cast<double>(segment.to) - start);
        if (f_need >= capacity) {
          f_need -= capacity;
          continue;
        }
        arrival = start + f_need / intensity;
        f_need = f_random.Exponential();
      }
      arrival = Inside(arrival, segment);
      f_earliest = arrival + f_headway;
      *second = static_cast<long long>(arrival);
      *row = segment.row;
      return true;
    }
    return false;
  }

  // Vehicle k arrives where the cumulative demand reaches k + 1/2.
  bool NextUniform(long long* second, std::size_t* row) {
    while (f_next < f_segments.size()) {
      const Segment& segment = f_segments[f_next];
      const double target = static_cast<double>(f_drawn) + 0.5;
      if (target >= f_before + segment.vehicles) {
        f_before += segment.vehicles;
        ++f_next;
        continue;
      }
      const double length = static_cast<double>(segment.to - segment.from);
      const double arrival = Inside(
          static_cast<double>(segment.from) + (target - f_before) / segment.vehicles * length,
          segment);
      ++f_drawn;
      if (arrival < f_earliest) continue;  // closer than the headway allows: not drawn
      f_earliest = arrival + f_headway;
      *second = static_cast<long long>(arrival);
      *row = segment.row;
      return true;
    }
    return false;
  }

  const std::vector<Segment>& f_segments;
  const bool f_uniform;
  const double f_headway;
  RandomGenerator f_random;
  std::size_t f_next = 0;  // the segment the next arrival is looked for in
  double f_earliest = -std::numeric_limits<double>::infinity();  // for the next arrival
  double f_need = 0;                                             // poisson
  double f_before = 0;    // uniform: the demand of the segments before f_next
  long long f_drawn = 0;  // uniform: the vehicles placed so far
};

// A stream's next arrival, as the merge of all streams orders them.
struct Pending {
  long long second;
  std::size_t row;
  std::size_t stream;
  bool operator>(const Pending& other) const {
    return std::tie(second, row) > std::tie(other.second, other.row);
  }
};

// `value` with at most two decimals, without trailing zeros.
std::string FormatRate(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string result = text;
  while (result.back() == '0') result.pop_back();
  if (result.back() == '.') result.pop_back();
  return result;
}

}  // namespace

bool CheckHeadway(const std::string& path, const std::vector<DemandRow>& rows,
                  const ArrivalOptions& options, std::string* error) {
  const double headway = options.min_headway;
  if (headway <= 0) return true;
  for (const StreamDemand& stream : SumDemand(rows)) {
    for (const Segment& segment : stream.segments) {
      const double rate = RatePerSecond(segment);
      const bool too_much = options.uniform ? rate * headway > 1 : rate > 0 && rate * headway >= 1;
      if (!too_much) continue;
      const std::string limit = FormatRate(3600 / headway) + " veh/h";
      *error = path + ":" + std::to_string(rows[segment.row].line) +
               ": error: " + Quoted(*stream.name) + " asks for " + FormatRate(rate * 3600) +
               " veh/h from " + FormatClockTime(segment.from, true) + " to " +
               FormatClockTime(segment.to, true) + "; with a minimum headway of " +
               FormatRate(headway) + " s, " +
               (options.uniform ? "uniform arrivals allow at most " + limit
                                : "poisson arrivals need less than " + limit);
      return false;
    }
  }
  return true;
}

void WriteScenario(const std::vector<DemandRow>& rows, const ArrivalOptions& options,
                   std::ostream& out) {
  const std::vector<StreamDemand> streams = SumDemand(rows);
  std::vector<StreamArrivals> arrivals;
  arrivals.reserve(streams.size());
  std::priority_queue<Pending, std::vector<Pending>, std::greater<Pending>> pending;
  for (std::size_t i = 0; i < streams.size(); ++i) {
    arrivals.emplace_back(streams[i], options);
    Pending next{0, 0, i};
    if (arrivals[i].Next(&next.second, &next.row)) pending.push(next);
  }
  ScenarioWriter writer(out);
  while (!pending.empty()) {
    Pending next = pending.top();
    pending.pop();
    writer.Write(next.second, *streams[next.stream].name);
    if (arrivals[next.stream].Next(&next.second, &next.row)) pending.push(next);
  }
}

}  // namespace junctra::tools
