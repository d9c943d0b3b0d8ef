#include "tools/lib/traffic/random.h"

#include <cmath>

namespace junctra::tools {

namespace {

std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// ln 2 split in a part with trailing zero bits, so that a whole exponent times it is
// exact, and the rest.
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr double kSqrtHalf = 0.70710678118654752440;

}  // namespace

std::uint64_t SplitMix64(std::uint64_t* state) {
  std::uint64_t z = (*state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::uint64_t Fnv1a64(const std::string& text) {
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001B3ULL;
  }
  return hash;
}

RandomGenerator::RandomGenerator(std::uint64_t seed) {
  for (std::uint64_t& word : f_state) word = SplitMix64(&seed);
}

std::uint64_t RandomGenerator::Next() {
  const std::uint64_t result = RotateLeft(f_state[1] * 5, 7) * 9;
  const std::uint64_t t = f_state[1] << 17;
  f_state[2] ^= f_state[0];
  f_state[3] ^= f_state[1];
  f_state[1] ^= f_state[2];
  f_state[0] ^= f_state[3];
  f_state[2] ^= t;
  f_state[3] = RotateLeft(f_state[3], 45);
  return result;
}

double RandomGenerator::Uniform() {
  return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

double RandomGenerator::Exponential() { return -NaturalLog(1.0 - Uniform()); }

double NaturalLog(double x) {
  // x = m * 2^e with m in [sqrt(1/2), sqrt(2)); frexp only moves the exponent, exactly.
  int exponent = 0;
  double m = std::frexp(x, &exponent);
  if (m < kSqrtHalf) {
    m *= 2;
    --exponent;
  }
  // ln m = 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...) with s = (m - 1) / (m + 1), |s| < 0.172:
  // the terms to s^27 leave less than 1e-20 out.
  const double s = (m - 1) / (m + 1);
  const double s2 = s * s;
  double series = 0;
  for (int k = 27; k >= 3; k -= 2) series = (series + 1.0 / k) * s2;
  const double ln_m = 2 * s + 2 * s * series;
  return exponent * kLn2High + (ln_m + exponent * kLn2Low);
}

}  // namespace junctra::tools
