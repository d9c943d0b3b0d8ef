// Every number here comes from integer arithmetic and correctly rounded double operations,
// in a fixed order, so that the scenario is the same bytes wherever it is made (see
// tools/lib/traffic/random.h).
#include "tools/lib/traffic/arrivals.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <queue>
#include <tuple>
#include <unordered_map>

#include "tools/lib/text/clock_time.h"
#include "tools/lib/text/decimal.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/lib/traffic/random.h"
#include "tools/lib/traffic/scenario_writer.h"

namespace junctra::tools {

namespace {

// The largest denominator an exact rate or cumulative demand may have: with the largest
// demand, products of it stay inside 128 bits. The periods of any survey (whole minutes,
// quarter hours) have a common multiple far below it.
constexpr WideInteger kLargestDenominator = static_cast<WideInteger>(1) << 50;

WideInteger Gcd(WideInteger a, WideInteger b) {
  if (a < 0) a = -a;
  while (b != 0) {
    const WideInteger rest = a % b;
    a = b;
    b = rest;
  }
  return a;
}

// A rational number of demand units, reduced, its denominator above 0.
struct Fraction {
  WideInteger numerator = 0;
  WideInteger denominator = 1;
};

// The least common multiple of two denominators; false when it passes kLargestDenominator.
bool CommonDenominator(WideInteger a, WideInteger b, WideInteger* multiple) {
  const WideInteger reduced = a / Gcd(a, b);
  if (reduced > kLargestDenominator / b) return false;
  *multiple = reduced * b;
  return true;
}

// *sum += sign * numerator / denominator; false, leaving *sum alone, when the result's
// denominator would pass kLargestDenominator.
bool AddFraction(Fraction* sum, int sign, WideInteger numerator, WideInteger denominator) {
  WideInteger common = 0;
  if (!CommonDenominator(sum->denominator, denominator, &common)) return false;
  WideInteger total =
      sum->numerator * (common / sum->denominator) + sign * numerator * (common / denominator);
  const WideInteger divisor = Gcd(total, common);
  sum->numerator = total / divisor;
  sum->denominator = common / divisor;
  return true;
}

// A stretch of one stream's demand at a constant rate: the sum of the rows that cover it.
struct Segment {
  long long from = 0;
  long long to = 0;
  double vehicles = 0;  // due in [from, to), for poisson arrivals
  std::size_t row = 0;  // the earliest of the covering rows, an index into the rows
  // The rate exactly, in kUnitsPerVehicle units a second, when `exact`.
  Fraction rate;
  bool exact = true;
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

// The rows of a stream that cover the present, as the sweep over its row ends keeps
// them: their number, the earliest of them (a heap whose rows that ended are dropped
// when they come to the top), their summed rate as a double and exactly.
class CoveringRows {
 public:
  explicit CoveringRows(std::vector<char>* covering) : f_covering(*covering) {}

  void Apply(const std::vector<DemandRow>& rows, const RowEnd& end) {
    const DemandRow& row = rows[end.row];
    const int sign = end.starts ? 1 : -1;
    f_covering[end.row] = end.starts;
    f_count += sign;
    if (end.starts) f_earliest.push(end.row);
    f_rate += sign * RateOf(row);
    if (f_exact) f_exact = AddFraction(&f_exact_rate, sign, row.units, row.to - row.from);
    if (f_count == 0) f_rate = 0;  // no rounding left over from the rows that ended
  }
  std::size_t Count() const { return f_count; }
  std::size_t Earliest() {
    while (!f_covering[f_earliest.top()]) f_earliest.pop();
    return f_earliest.top();
  }
  double Rate() const { return f_rate; }
  bool Exact() const { return f_exact; }
  const Fraction& ExactRate() const { return f_exact_rate; }

 private:
  std::vector<char>& f_covering;  // by row: whether it covers the present
  std::size_t f_count = 0;
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<std::size_t>> f_earliest;
  double f_rate = 0;
  bool f_exact = true;
  Fraction f_exact_rate;
};

// Sweeps the stream's row ends in time order. A stretch covered by one row takes that
// row's count in proportion, so that a row alone in its period keeps its count exactly.
// Rows of no vehicles are no demand: they change nothing.
void BuildSegments(const std::vector<DemandRow>& rows, std::vector<char>* covering,
                   StreamDemand* stream) {
  std::vector<RowEnd> ends;
  for (std::size_t row : stream->rows) {
    if (rows[row].units == 0 && rows[row].vehicles == 0) continue;
    ends.push_back({rows[row].from, row, true});
    ends.push_back({rows[row].to, row, false});
  }
  std::sort(ends.begin(), ends.end(), EarlierEnd);
  CoveringRows present(covering);
  for (std::size_t i = 0; i < ends.size();) {
    const long long time = ends[i].time;
    for (; i < ends.size() && ends[i].time == time; ++i) present.Apply(rows, ends[i]);
    if (present.Count() == 0 || i == ends.size()) continue;
    Segment segment;
    segment.from = time;
    segment.to = ends[i].time;
    segment.row = present.Earliest();
    const double length = static_cast<double>(segment.to - segment.from);
    if (present.Count() == 1) {
      const DemandRow& only = rows[segment.row];
      segment.vehicles = only.vehicles * (length / static_cast<double>(only.to - only.from));
    } else {
      segment.vehicles = std::max(0.0, present.Rate() * length);
    }
    segment.exact = present.Exact();
    segment.rate = present.ExactRate();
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
  std::vector<char> covering(rows.size(), 0);
  for (StreamDemand& stream : streams) BuildSegments(rows, &covering, &stream);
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

// A time as a whole second and a fraction of it, so that its resolution is the same at
// every second of the clock.
struct ClockTime {
  long long second = std::numeric_limits<long long>::min();
  double fraction = 0;
};

// The cumulative demand of a stream, exactly: whole units and a reduced fraction of one.
struct ExactDemand {
  WideInteger whole = 0;
  Fraction part;
};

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
  // `offset` seconds after the start of `segment`, kept inside it: rounding must not
  // carry an arrival past its end.
  static double Inside(double offset, const Segment& segment) {
    const double length = static_cast<double>(segment.to - segment.from);
    return offset < length ? offset : std::nextafter(length, 0.0);
  }

  // Where the earliest next arrival may fall, in seconds after the segment's start.
  double EarliestOffset(const Segment& segment) const {
    if (f_earliest.second < segment.from) return 0;
    return static_cast<double>(f_earliest.second - segment.from) + f_earliest.fraction;
  }

  void SetEarliest(long long from, double offset) {
    if (offset > 4e18) offset = 4e18;  // a headway beyond the clock: no further arrival
    const double whole = std::floor(offset);
    f_earliest.second = from + static_cast<long long>(whole);
    f_earliest.fraction = offset - whole;
  }

  // Demand that starts after none (the first, or after a gap) finds the process as it
  // would be after running at this rate for ever: within the dead time of a vehicle with
  // chance r h, its rest then uniform. Without it, the first vehicle would come at the
  // raised rate with no dead time before it, more vehicles than the demand.
  void StartInBalance(const Segment& segment, double rate) {
    const bool starts = f_next == 0 || f_segments[f_next - 1].to != segment.from ||
                        f_segments[f_next - 1].vehicles <= 0;
    if (!starts || f_headway <= 0 || rate * f_headway >= 1) return;
    const double u = f_random.Uniform();
    if (u >= rate * f_headway) return;
    const double dead = u / rate;
    if (dead > EarliestOffset(segment)) SetEarliest(segment.from, dead);
  }

  // A unit-rate Poisson process stretched over the demand: f_need is what is left of
  // the present exponential variate, consumed by the intensity of each stretch. Times
  // are counted from the segment's start, whose whole second is exact, so that every
  // second of the clock keeps the same resolution and the draw always moves on.
  bool NextPoisson(long long* second, std::size_t* row) {
    for (; f_next < f_segments.size(); ++f_next, f_started = false) {
      const Segment& segment = f_segments[f_next];
      const double length = static_cast<double>(segment.to - segment.from);
      const double rate = RatePerSecond(segment);
      if (rate <= 0) continue;
      if (!f_started) StartInBalance(segment, rate);
      f_started = true;
      const double start = EarliestOffset(segment);
      if (start >= length) continue;
      double arrival = start;  // beyond what the headway allows: one vehicle each headway
      if (rate * f_headway < 1) {
        const double intensity = rate / (1 - rate * f_headway);
        const double capacity = intensity * (length - start);
        if (f_need >= capacity) {
          f_need -= capacity;
          continue;
        }
        arrival = start + f_need / intensity;
        f_need = f_random.Exponential();
      }
      arrival = Inside(arrival, segment);
      const double whole = std::floor(arrival);
      *second = segment.from + static_cast<long long>(whole);
      *row = segment.row;
      SetEarliest(*second, (arrival - whole) + f_headway);
      return true;
    }
    return false;
  }

  // Vehicle k arrives where the cumulative demand reaches k + 1/2: exactly, as long as
  // the segments are exact; in doubles from the first one that is not.
  bool NextUniform(long long* second, std::size_t* row) {
    while (f_next < f_segments.size()) {
      const Segment& segment = f_segments[f_next];
      if (f_exact && !segment.exact) SwitchToDoubles();
      const bool found = f_exact ? PlaceExactly(segment, second) : PlaceInDoubles(segment, second);
      if (!found) {
        ++f_next;
        continue;
      }
      ++f_drawn;
      *row = segment.row;
      return true;
    }
    return false;
  }

  // Within `segment`, the cumulative demand is D(t) = D(from) + rate (t - from); vehicle
  // k falls in it when k + 1/2 < D(to), at the latest second s with D(s) <= k + 1/2.
  bool PlaceExactly(const Segment& segment, long long* second) {
    if (f_prepared != f_next) {
      // The segment's rate and the demand before it over one denominator, once.
      if (!CommonDenominator(f_demand.part.denominator, segment.rate.denominator, &f_common)) {
        SwitchToDoubles();
        return PlaceInDoubles(segment, second);
      }
      f_part = f_demand.part.numerator * (f_common / f_demand.part.denominator);
      f_rate = segment.rate.numerator * (f_common / segment.rate.denominator);
      f_reached = f_part + f_rate * (segment.to - segment.from);  // D(to) - whole, times common
      f_prepared = f_next;
    }
    const WideInteger target =
        (2 * static_cast<WideInteger>(f_drawn) + 1) * (kUnitsPerVehicle / 2) - f_demand.whole;
    if (target * f_common < f_reached) {
      *second = segment.from + static_cast<long long>((target * f_common - f_part) / f_rate);
      return true;
    }
    f_demand.whole += f_reached / f_common;
    const WideInteger rest = f_reached % f_common;
    const WideInteger divisor = Gcd(rest, f_common);
    f_demand.part = {rest / divisor, f_common / divisor};
    return false;
  }

  void SwitchToDoubles() {
    f_exact = false;
    f_before = static_cast<double>(f_demand.whole) / static_cast<double>(kUnitsPerVehicle) +
               static_cast<double>(f_demand.part.numerator) /
                   static_cast<double>(f_demand.part.denominator) /
                   static_cast<double>(kUnitsPerVehicle);
  }

  bool PlaceInDoubles(const Segment& segment, long long* second) {
    const double target = static_cast<double>(f_drawn) + 0.5;
    if (target >= f_before + segment.vehicles) {
      f_before += segment.vehicles;
      return false;
    }
    const double length = static_cast<double>(segment.to - segment.from);
    const double offset = Inside((target - f_before) / segment.vehicles * length, segment);
    *second = segment.from + static_cast<long long>(offset);
    return true;
  }

  const std::vector<Segment>& f_segments;
  const bool f_uniform;
  const double f_headway;
  RandomGenerator f_random;
  std::size_t f_next = 0;  // the segment the next arrival is looked for in
  bool f_started = false;  // poisson: f_next's start has been seen to
  ClockTime f_earliest;    // poisson: for the next arrival
  double f_need = 0;       // poisson
  long long f_drawn = 0;   // uniform: the vehicles placed so far
  bool f_exact = true;     // uniform: f_demand holds the demand before f_next
  ExactDemand f_demand;
  // uniform, exact: segment f_prepared's rate, the demand before it and at its end (less
  // f_demand.whole), each times f_common.
  std::size_t f_prepared = std::numeric_limits<std::size_t>::max();
  WideInteger f_common = 1;
  WideInteger f_part = 0;
  WideInteger f_rate = 0;
  WideInteger f_reached = 0;
  double f_before = 0;  // uniform, once not exact: the demand of the segments before f_next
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

// Whether the segment's rate, in vehicles a second, times `headway` passes 1 (or reaches
// it, with `or_equal`): exactly where the rate is exact, the headway being taken to the
// nanosecond.
bool BeyondHeadway(const Segment& segment, double headway, bool or_equal) {
  // A headway beyond junctra's clock lets one vehicle through whatever the rate.
  if (!segment.exact || headway > 4e9) {
    const double product = RatePerSecond(segment) * headway;
    return or_equal ? product >= 1 : product > 1;
  }
  const WideInteger nanoseconds = static_cast<WideInteger>(std::llround(headway * 1e9));
  if (nanoseconds == 0) return false;
  // rate * nanoseconds against kUnitsPerVehicle * 10^9, without a product that could
  // outgrow 128 bits: the rate's whole units a second first, then its remainder.
  const WideInteger limit = static_cast<WideInteger>(kUnitsPerVehicle) * 1000000000;
  const WideInteger whole = segment.rate.numerator / segment.rate.denominator;
  const WideInteger rest = segment.rate.numerator % segment.rate.denominator;
  const WideInteger quota = limit / nanoseconds;
  if (whole != quota) return whole > quota;
  const WideInteger used = rest * nanoseconds;
  const WideInteger room = (limit - quota * nanoseconds) * segment.rate.denominator;
  return or_equal ? used >= room : used > room;
}

}  // namespace

bool CheckHeadway(const std::string& path, const std::vector<DemandRow>& rows,
                  const ArrivalOptions& options, std::string* error) {
  const double headway = options.min_headway;
  if (headway <= 0) return true;
  for (const StreamDemand& stream : SumDemand(rows)) {
    for (const Segment& segment : stream.segments) {
      if (!BeyondHeadway(segment, headway, !options.uniform)) continue;
      const double rate = RatePerSecond(segment);
      const std::string limit = FormatShortDecimal(3600 / headway) + " veh/h";
      *error = path + ":" + std::to_string(rows[segment.row].line) +
               ": error: " + Quoted(*stream.name) + " asks for " + FormatShortDecimal(rate * 3600) +
               " veh/h from " + FormatClockTime(segment.from, true) + " to " +
               FormatClockTime(segment.to, true) + "; with a minimum headway of " +
               FormatShortDecimal(headway) + " s, " +
               (options.uniform ? "uniform arrivals allow at most " + limit
                                : "poisson arrivals need less than " + limit);
      return false;
    }
  }
  return true;
}

bool WriteScenario(const std::vector<DemandRow>& rows, const ArrivalOptions& options,
                   std::ostream& out, LateReplay* late) {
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
  LateReplayCounter counter;
  while (!pending.empty()) {
    Pending next = pending.top();
    pending.pop();
    counter.Add(next.second);
    if (!writer.Write(next.second, *streams[next.stream].name)) return false;
    if (arrivals[next.stream].Next(&next.second, &next.row)) pending.push(next);
  }
  if (late) *late = counter.Result();
  return writer.Flush();
}

}  // namespace junctra::tools
