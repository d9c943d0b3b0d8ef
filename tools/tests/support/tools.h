#ifndef JUNCTRA_TOOLS_TESTS_SUPPORT_TOOLS_H
#define JUNCTRA_TOOLS_TESTS_SUPPORT_TOOLS_H

// The four companion tools as built, for tests that hold every one of them to a rule.
struct Tool {
  const char* name;
  const char* binary;
};

inline constexpr Tool kTools[] = {
    {"junctra-check", JUNCTRA_CHECK_BINARY},
    {"junctra-report", JUNCTRA_REPORT_BINARY},
    {"junctra-scenario", JUNCTRA_SCENARIO_BINARY},
    {"junctra-compare", JUNCTRA_COMPARE_BINARY},
};

#endif  // JUNCTRA_TOOLS_TESTS_SUPPORT_TOOLS_H
