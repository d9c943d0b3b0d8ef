#ifndef JUNCTRA_TOOLS_LIB_TRAFFIC_RANDOM_H
#define JUNCTRA_TOOLS_LIB_TRAFFIC_RANDOM_H

#include <cstdint>
#include <string>

namespace junctra::tools {

// Random numbers that are the same on every machine and with every compiler: the
// generator, the uniform and the exponential variates are written out here, and use
// nothing but integer arithmetic and IEEE 754 double addition, subtraction,
// multiplication and division (each correctly rounded by the standard). No function of
// the C library's mathematics enters them, because those may round differently from one
// library to the next. The file that uses them must be compiled without contracting a
// multiplication and an addition into one fused operation, which rounds once instead of
// twice (tools/lib/CMakeLists.txt sets -ffp-contract=off).

// xoshiro256** (Blackman and Vigna), its 256-bit state filled from a 64-bit seed through
// splitmix64.
class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint64_t seed);

  std::uint64_t Next();

  // A uniform variate in [0, 1): the top 53 bits of Next() times 2^-53, so every value
  // is a multiple of 2^-53 and 1 - value is exact.
  double Uniform();

  // An exponential variate of mean 1: -ln(1 - u) for u = Uniform().
  double Exponential();

 private:
  std::uint64_t f_state[4];
};

// splitmix64's step: advances *state and returns the next output.
std::uint64_t SplitMix64(std::uint64_t* state);

// The 64-bit FNV-1a hash of `text`'s bytes.
std::uint64_t Fnv1a64(const std::string& text);

// ln(x) for finite x > 0 from basic arithmetic only, within a few units in the last place
// of the correctly rounded value.
double NaturalLog(double x);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_TRAFFIC_RANDOM_H
