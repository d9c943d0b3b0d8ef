// junctra_gen: writes the inputs of one benchmark workload into a folder, to run junctra
// on them by hand.
//
//   junctra_gen "busy day" DIR        writes DIR/mainmapl.ixc and DIR/scenario.txt
//   junctra_gen "one name" 10000 DIR  the same for a growth family at a size
//   junctra_gen                       lists the workloads and the families
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/workload.h"

int main(int argc, char** argv) {
  if (argc == 4) {
    const Family* family = FindFamily(argv[1]);
    if (!family) {
      std::fprintf(stderr, "junctra_gen: no family \"%s\"\n", argv[1]);
      return 2;
    }
    if (!WriteFamily(*family, std::atol(argv[2]), argv[3])) {
      std::fprintf(stderr, "junctra_gen: cannot write into %s\n", argv[3]);
      return 1;
    }
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: junctra_gen WORKLOAD DIR | junctra_gen FAMILY SIZE DIR\n");
    std::fprintf(stderr, "workloads:\n");
    for (const Workload& workload : Workloads()) {
      std::fprintf(stderr, "  \"%s\"\n", workload.name.c_str());
    }
    std::fprintf(stderr, "families:\n");
    for (const Family& family : Families()) {
      std::fprintf(stderr, "  \"%s\": %s\n", family.name.c_str(), family.what.c_str());
    }
    return 2;
  }
  const Workload* workload = FindWorkload(argv[1]);
  if (!workload) {
    std::fprintf(stderr, "junctra_gen: no workload \"%s\"\n", argv[1]);
    return 2;
  }
  if (!WriteWorkload(*workload, argv[2])) {
    std::fprintf(stderr, "junctra_gen: cannot write into %s\n", argv[2]);
    return 1;
  }
  return 0;
}
