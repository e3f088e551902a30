#pragma once
// The iterations of a benchmark that fixes its own count: one when the build's
// run-once test starts it (QUORVI_BENCH_UMA_VEZ set), so a benchmark that stops
// working fails the tests without making them slow.
#include <cstdlib>

inline int IteracoesDoBench(int Normal) { return std::getenv("QUORVI_BENCH_UMA_VEZ") ? 1 : Normal; }

// A size of a benchmark's data (rows, items, clients): the smaller one in the
// run-once test, which only shows that the benchmark still works.
inline int TamanhoDoBench(int Normal, int UmaVez) { return std::getenv("QUORVI_BENCH_UMA_VEZ") ? UmaVez : Normal; }
