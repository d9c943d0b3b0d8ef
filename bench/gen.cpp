// junctra_gen: writes the inputs of one benchmark workload into a folder, to run junctra
// on them by hand.
//
//   junctra_gen "busy day" DIR     writes DIR/mainmapl.ixc and DIR/scenario.txt
//   junctra_gen                    lists the workloads
#include <cstdio>
#include <string>

#include "bench/workload.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: junctra_gen WORKLOAD DIR\nworkloads:\n");
    for (const Workload& workload : Workloads()) {
      std::fprintf(stderr, "  \"%s\"\n", workload.name.c_str());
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
