// The generator and the logarithm that make arrivals the same on every machine.
#include "tools/lib/traffic/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace junctra::tools {
namespace {

TEST(RandomTest, NaturalLogIsWithinAFewUnitsOfTheLibrarys) {
  for (double x : {1e-300, 2.2250738585072014e-308, 1.1102230246251565e-16, 0.25, 0.5,
                   0.7071067811865476, 0.9999999999999999, 1.0, 1.0000000000000002, 1.5, 2.0, 3.0,
                   10.0, 1e10, 1.7976931348623157e308}) {
    EXPECT_NEAR(NaturalLog(x), std::log(x), 4e-16 * std::max(1.0, std::abs(std::log(x)))) << x;
  }
  EXPECT_EQ(NaturalLog(1.0), 0.0);
}

TEST(RandomTest, GeneratorIsXoshiro256StarStarSeededBySplitMix64) {
  // splitmix64 from 0 gives 0xE220A8397B1DCDAF first (its published sequence).
  std::uint64_t state = 0;
  EXPECT_EQ(SplitMix64(&state), 0xE220A8397B1DCDAFULL);
  RandomGenerator random(1);
  const std::uint64_t first = random.Next();
  EXPECT_EQ(RandomGenerator(1).Next(), first);
  EXPECT_NE(RandomGenerator(2).Next(), first);
  for (int i = 0; i < 1000; ++i) {
    const double u = random.Uniform();
    EXPECT_GE(u, 0.0);
    EXPECT_LT(u, 1.0);
  }
}

}  // namespace
}  // namespace junctra::tools
