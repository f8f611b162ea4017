// What a start pays for the log it trims: the time to open a log that has grown large, and the
// bytes read and written for it (counters "read" and "written", from the process's own I/O
// counts). Three shapes the record count alone does not bound: a few records after a huge one,
// where nothing is cut, fifteen records of which the oldest kept one is huge, where the cut
// copies it, and a last record of more lines than the log keeps, where the most the log keeps is
// read and written. The logs are sparse files, so that the huge part costs no disk space.
#include "Helpers/Log.h"
#include "tools/common/ProcessInputOutput.h"

#include <benchmark/benchmark.h>

#include <boost/filesystem/operations.hpp>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

namespace fs = boost::filesystem;

enum EShape { kFewRecordsAfterAHugeOne = 0, kHugeOldestKeptRecord = 1, kLastRecordOfManyLines = 2 };

// More lines than the log keeps.
std::string ManyLines()
{
    std::string text;
    while (text.size() < 5 * 1024 * 1024)
        text += "12:00:00: Debug:   frame drawn, every object listed once more\n";
    return text;
}

std::string Records(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(ZAV::CLog::kRecordMarker) + "\n12:00:00: Info:    run " + std::to_string(i) + "\n";
    return text;
}

// The log: its head, a hole of `huge` bytes, then its tail.
void WriteLog(const fs::path& path, EShape shape, std::uint64_t huge)
{
    const std::string head = shape == kHugeOldestKeptRecord ? Records(2) : std::string();
    const std::string tail = shape == kLastRecordOfManyLines
                                 ? "\n" + Records(1) + ManyLines()
                                 : "\n" + Records(shape == kHugeOldestKeptRecord ? 13 : 3);
    std::ofstream file(path.string(), std::ios::binary | std::ios::trunc);
    file << head;
    file.seekp(static_cast<std::streamoff>(head.size() + huge));
    file << tail;
}

using ZAV::Tools::ProcessInputOutput;
using ZAV::Tools::SInputOutput;

void BM_OpenGrownLog(benchmark::State& state)
{
    const auto shape = static_cast<EShape>(state.range(0));
    const std::uint64_t huge = static_cast<std::uint64_t>(state.range(1)) << 20;
    const fs::path folder = fs::temp_directory_path() / fs::unique_path("zav-logtrim-%%%%-%%%%");
    fs::create_directories(folder);
    const fs::path path = folder / "Log.log";
    SInputOutput total;
    for (auto _ : state) {
        state.PauseTiming();
        WriteLog(path, shape, huge);
        const SInputOutput before = ProcessInputOutput();
        state.ResumeTiming();
        ZAV::CLog log;
        log.Open(path);
        log.Close();
        state.PauseTiming();
        const SInputOutput after = ProcessInputOutput();
        total.read += after.read - before.read;
        total.written += after.written - before.written;
        state.ResumeTiming();
    }
    state.counters["read"] = benchmark::Counter(static_cast<double>(total.read) / state.iterations(),
                                                benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    state.counters["written"] = benchmark::Counter(static_cast<double>(total.written) / state.iterations(),
                                                   benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    fs::remove_all(folder);
}

// Shape, then the huge part in MiB.
BENCHMARK(BM_OpenGrownLog)
    ->ArgNames({"shape", "MiB"})
    ->Args({kFewRecordsAfterAHugeOne, 64})
    ->Args({kFewRecordsAfterAHugeOne, 1024})
    ->Args({kHugeOldestKeptRecord, 64})
    ->Args({kHugeOldestKeptRecord, 1024})
    ->Args({kLastRecordOfManyLines, 64})
    ->Args({kLastRecordOfManyLines, 1024})
    ->Unit(benchmark::kMillisecond);

} // namespace
