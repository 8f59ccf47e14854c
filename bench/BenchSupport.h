#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Shared pieces of the benchmark programs.
namespace BenchSupport {

// The folder named by TOLLIN_BENCH_DIR, or else a temporary folder that
// `make` fills once and that is removed when the program ends.
QString benchFolder(const std::function<void(const QString&)>& make);
// The same for programs that need several generated folders: one temporary
// folder per `key`, filled once by `make`.
QString benchFolder(const QString& key, const std::function<void(const QString&)>& make);

// Runs an external command with its standard output discarded; returns false
// when it could not be started or failed.
bool runQuietly(const QStringList& arguments);

// Runs an external command and reads everything it writes to its standard
// output through a pipe, as a program that shows the output would; returns
// the bytes read, or -1 when it could not be started or failed.
qint64 runCapturing(const QStringList& arguments);

// Fills `root` with 300,000 files (a quarter of them 3,000 bytes, the rest
// empty) in 30 × 10 × 100 folders: the tree the space benchmarks measure.
void makeScanTree(const QString& root);

// Whether a program is on PATH.
bool haveProgram(const QString& name);

// Bytes currently allocated on the heap (malloc).
qint64 heapBytes();

// CPU time the whole process has used so far (every thread), in seconds:
// for programs that work on several threads, where the time of the
// benchmark's own thread says little.
double processCpuSeconds();

// The median of `values` (the mean of the middle two of an even count); 0 for none.
double median(std::vector<double> values);

} // namespace BenchSupport
