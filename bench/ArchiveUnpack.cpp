// What unpacking an archive costs the game, which waits for it: many tiny entries in one folder
// (a folder of extras, a program's files), where the cost must grow with the entries and their
// bytes, and a few large ones, where the bytes dominate. Each run unpacks into an empty folder.
#include "src/ArchiveHelpers.h"

#include <benchmark/benchmark.h>

#include <boost/filesystem/operations.hpp>

#include <minizip/zip.h>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

namespace fs = boost::filesystem;

fs::path MakeArchive(const fs::path& path, int entries, std::size_t bytesEach)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    std::string content(bytesEach, 'x');
    for (int i = 0; i < entries; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "Extras/note-%05d.txt", i);
        content.replace(0, std::min(content.size(), std::string(name).size()), name);
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                              0);
        zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return path;
}

void BM_Unpack(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    const auto bytesEach = static_cast<std::size_t>(state.range(1));
    const fs::path folder = fs::temp_directory_path() / fs::unique_path("zav-unpack-%%%%-%%%%");
    fs::create_directories(folder);
    const fs::path archive = MakeArchive(folder / "extras.zip", entries, bytesEach);
    const fs::path destination = folder / "Documents";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(destination);
        fs::create_directories(destination);
        state.ResumeTiming();
        ZAV::ExtractArchive(archive, destination, false);
    }
    state.SetItemsProcessed(state.iterations() * entries);
    state.SetBytesProcessed(state.iterations() * entries * static_cast<std::int64_t>(bytesEach));
    fs::remove_all(folder);
}

// Another program's bytes written and not yet on the disk (a download, a video being saved) are
// not the unpacking's to wait for: each run first leaves that many MiB written, unflushed, on the
// same file system (the page cache is the system's, so writing them here stands for any program),
// then unpacks tiny entries. The time should stay what it is without them.
void BM_UnpackBesideAnotherWriter(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    const auto unflushed = static_cast<std::size_t>(state.range(1));
    const fs::path folder = fs::temp_directory_path() / fs::unique_path("zav-unpack-%%%%-%%%%");
    fs::create_directories(folder);
    const fs::path archive = MakeArchive(folder / "extras.zip", entries, 16);
    const fs::path destination = folder / "Documents";
    const fs::path download = folder / "download.bin";
    const std::string mebibyte(1 << 20, 'd');
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(destination);
        fs::create_directories(destination);
        ::sync();
        {
            std::FILE* other = std::fopen(download.c_str(), "wb");
            for (std::size_t written = 0; other != nullptr && written < unflushed; ++written)
                std::fwrite(mebibyte.data(), 1, mebibyte.size(), other);
            if (other != nullptr)
                std::fclose(other);
        }
        state.ResumeTiming();
        ZAV::ExtractArchive(archive, destination, false);
        state.PauseTiming();
        fs::remove(download);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * entries);
    fs::remove_all(folder);
}

// Entries, then bytes in each.
BENCHMARK(BM_Unpack)
    ->ArgNames({"entries", "bytes"})
    ->Args({1000, 16})
    ->Args({10000, 16})
    ->Args({4, 16 << 20})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Entries, then MiB another program left unflushed.
BENCHMARK(BM_UnpackBesideAnotherWriter)
    ->ArgNames({"entries", "unflushedMiB"})
    ->Args({1000, 0})
    ->Args({1000, 1024})
    ->Args({1000, 3072})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace
