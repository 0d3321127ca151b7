// Typed values through our cached streams against QFile + QDataStream, same values, same
// file system. Each iteration writes N values and reads them back.

#include "common/ccCachedStream.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// A multiple of 4, because the loops handle four values a round: 2,500,000 rounds.
constexpr int kValues = 10'000'000;

// A mix like a playlist's: mostly 32-bit integers, some bytes, Booleans and doubles.
template <typename WriteInt, typename WriteByte, typename WriteBool, typename WriteDouble>
void WriteMix(WriteInt wi, WriteByte wb, WriteBool wbo, WriteDouble wd) {
  // At i = 300 this writes the integer 300, the byte 44 (300 - 256), true because bit 8 is set,
  // and the double 150.0.
  for (int i = 0; i < kValues; i += 4) {
    wi(i);
    wb(quint8(i));
    wbo((i & 8) != 0);
    wd(i * 0.5);
  }
}

void BM_CachedStreams(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("values.bin"));
  for (auto _ : state) {
    {
      TWriteCachedStream w(file);
      // The lambdas fit the stream's methods to WriteMix, so both benchmarks write the same values
      // in the same order; here the double goes through WriteDate.
      WriteMix([&](qint32 v) { w.WriteInteger(v); }, [&](quint8 v) { w.WriteByte(v); },
               [&](bool v) { w.WriteBoolean(v); }, [&](double v) { w.WriteDate(v); });
      // The data must reach the file before the reader below opens it; the block also ends the
      // writer first.
      w.Flush();
    }
    TReadCachedStream r(file);
    qint64 sum = 0;
    for (int i = 0; i < kValues; i += 4) {
      // The reads follow the order of WriteMix; the values carry no tags here that could reveal a
      // swapped pair.
      sum += r.ReadInteger();
      sum += r.ReadByte();
      sum += r.ReadBoolean();
      sum += qint64(r.ReadDate());
    }
    benchmark::DoNotOptimize(sum);
  }
  // Times two, since each value is written once and read once.
  state.SetItemsProcessed(state.iterations() * kValues * 2);
}

void BM_QDataStream(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("values.bin"));
  for (auto _ : state) {
    {
      QFile f(file);
      f.open(QIODevice::WriteOnly | QIODevice::Truncate);
      QDataStream out(&f);
      // QDataStream defaults to big-endian, so reader and writer must both be switched.
      out.setByteOrder(QDataStream::LittleEndian);
      WriteMix([&](qint32 v) { out << v; }, [&](quint8 v) { out << v; }, [&](bool v) { out << v; },
               [&](double v) { out << v; });
    }
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    QDataStream in(&f);
    in.setByteOrder(QDataStream::LittleEndian);
    qint64 sum = 0;
    for (int i = 0; i < kValues; i += 4) {
      qint32 a;
      quint8 b;
      bool c;
      double d;
      in >> a >> b >> c >> d;
      // Adding up every value keeps the reads from being optimized away. The doubles are halves of
      // multiples of 4, so the cast to qint64 loses nothing.
      sum += a + b + c + qint64(d);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues * 2);
}
}  // namespace

// One iteration moves 20 million values, so a longer minimum time gives more rounds to average.
BENCHMARK(BM_CachedStreams)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QDataStream)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
