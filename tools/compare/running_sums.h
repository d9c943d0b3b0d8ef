#ifndef JUNCTRA_TOOLS_COMPARE_RUNNING_SUMS_H
#define JUNCTRA_TOOLS_COMPARE_RUNNING_SUMS_H

#include <cstdint>
#include <string>
#include <vector>

namespace junctra::tools {

// The sums a figure keeps over the replications of a plan, which merge exactly: the same
// values give the same sums, and so the same summary, however they are split into groups
// and in whatever order the groups and the values within them come. A plan's figures can
// then be summed by any number of workers, or of machines, and still print byte for byte
// what one worker taking the runs in order prints.

// An exact sum of finite, non-negative doubles: an integer times a power of two, as wide
// as the values' range calls for (a few words for figures that are counts or times).
class ExactSum {
 public:
  // `value` must be finite and not negative.
  void Add(double value);
  // Adds value * value, exactly.
  void AddSquareOf(double value);
  void Add(const ExactSum& other);

  bool IsZero() const { return f_magnitude.empty(); }

  // The sum written as hexadecimal digits, "p" and the power of two ("1a8p-3"), and read
  // back. FromText is false for any other text.
  std::string Text() const;
  static bool FromText(const std::string& text, ExactSum* sum);

  // The double nearest to sum / divisor (halves to even), for a divisor of at least 1.
  double Quotient(std::uint64_t divisor) const;

  // The sample variance of `count` values whose sum is `sum` and whose sum of squares is
  // `squares`: (count * squares - sum^2) / (count * (count - 1)), computed exactly and
  // rounded once; 0 for fewer than two values. `count` must be below 2^32.
  static double SampleVariance(std::uint64_t count, const ExactSum& sum, const ExactSum& squares);

  bool operator==(const ExactSum& other) const;

 private:
  // `magnitude` * 2^`exponent`, magnitude as 64-bit words, least significant first.
  void AddScaled(const std::vector<std::uint64_t>& magnitude, int exponent);

  std::vector<std::uint64_t> f_magnitude;  // no leading zero word; empty for 0
  int f_exponent = 0;
};

// One figure over the replications: its count, mean, sample standard deviation ("sd", the
// n - 1 form), minimum and maximum. A figure that is not known in a replication (a mean
// wait where no detection was served) takes no part, and `count` says in how many it was.
struct Spread {
  std::size_t count = 0;
  double mean = 0;
  double sd = 0;  // 0 for one value
  double min = 0;
  double max = 0;
};

// The running sums of one figure: the count of its values, their exact sum and sum of
// squares, the smallest and the largest.
struct RunningFigure {
  std::uint64_t count = 0;
  ExactSum sum;
  ExactSum squares;
  double min = 0;
  double max = 0;

  // `value` must be finite and not negative.
  void Add(double value);
  void Merge(const RunningFigure& other);
  // Mean and sd from the exact sums, each rounded once.
  Spread Summary() const;

  bool operator==(const RunningFigure& other) const;
};

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_COMPARE_RUNNING_SUMS_H
