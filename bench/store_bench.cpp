// Store speed: the level screens sum 230 star keys whenever they show the
// total, and every progress write is a durable transaction.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/log.h"
#include "platform/store.h"

namespace {

namespace fs = std::filesystem;

// A file-backed store in a fresh temporary directory for one benchmark run.
class TempStore {
  public:
    TempStore() {
        static int counter = 0;
        dir_ = fs::temp_directory_path() /
               ("inkshield-store-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        ink::Store::Open(dir_.string());
    }
    ~TempStore() {
        ink::Store::Close();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

  private:
    fs::path dir_;
};

void BM_SumStars(benchmark::State& state) {
    TempStore store;
    for (int n = 1; n <= 230; ++n) ink::Store::SetInt("StarLevel" + std::to_string(n), n % 4);
    for (auto _ : state) {
        int total = 0;
        for (int n = 1; n <= 230; ++n) total += ink::Store::GetInt("StarLevel" + std::to_string(n), 0);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * 230);
}
BENCHMARK(BM_SumStars);

void BM_SetInt(benchmark::State& state) {
    TempStore store;
    int gold = 0;
    for (auto _ : state) ink::Store::SetInt("CURRENT_GOLD", gold++);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond);

void BM_SetIntInMemory(benchmark::State& state) {
    ink::Store::OpenInMemory();
    int gold = 0;
    for (auto _ : state) ink::Store::SetInt("CURRENT_GOLD", gold++);
    ink::Store::Close();
}
BENCHMARK(BM_SetIntInMemory);

}  // namespace
