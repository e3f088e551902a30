#pragma once
// The main of a benchmark whose code needs a Qt application (the database layer,
// timers, the message service): included once, at the end of its source, in place
// of Google Benchmark's own main.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
