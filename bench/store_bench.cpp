// Store speed: the level screens sum 230 star keys whenever they show the
// total, and every progress write is a durable transaction (a gold credit
// reads the balance inside it).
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

// Gold is credited as an adjustment: read and written inside one commit.
void BM_AddInt(benchmark::State& state) {
    TempStore store;
    for (auto _ : state) ink::Store::AddInt("CURRENT_GOLD", 10, 0, 1 << 30);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddInt)->Unit(benchmark::kMicrosecond);

// The save of one win: best stars, unlock and gold in one group.
void BM_SaveWin(benchmark::State& state) {
    TempStore store;
    int n = 0;
    for (auto _ : state) {
        ink::Store::Group together;
        ink::Store::SetInt("StarLevel" + std::to_string(1 + n % 230), 3);
        ink::Store::SetInt("UnlockLevel", ++n);
        ink::Store::AddInt("CURRENT_GOLD", 150, 0, 1 << 30);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveWin)->Unit(benchmark::kMicrosecond);

void BM_SetIntInMemory(benchmark::State& state) {
    ink::Store::OpenInMemory();
    int gold = 0;
    for (auto _ : state) ink::Store::SetInt("CURRENT_GOLD", gold++);
    ink::Store::Close();
}
BENCHMARK(BM_SetIntInMemory);

}  // namespace
