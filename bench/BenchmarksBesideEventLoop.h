// For the benchmarks with windows: runs the registered benchmarks on a thread of their own, which
// plays the tracker's frame thread, while the calling thread runs the application's event loop
// (the windows' handlers run there), and ends the loop once the benchmarks are done.
#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <thread>

namespace vistrel::bench {

inline void RunBenchmarksBesideEventLoop(QCoreApplication& application) {
  std::thread frameThread([] {
    benchmark::RunSpecifiedBenchmarks();
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  });
  application.exec();
  frameThread.join();
}

}  // namespace vistrel::bench
