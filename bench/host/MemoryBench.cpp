// The host's memory manager over the system allocator, against the best case of a pool of our
// own (one block size, a free list, no locking), in the pattern of a table being built and
// dropped: a batch of blocks allocated, then all released.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>
#include <zavrel/memory/CppMemory.hpp>

namespace {

constexpr std::size_t kBatch = 4096;

void SystemAllocator(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    std::vector<void*> blocks(kBatch);
    for (auto _ : state) {
        for (void*& block : blocks) block = Zavrel::Memory::CppMemory::allocate(size);
        benchmark::ClobberMemory();
        for (void* block : blocks) Zavrel::Memory::CppMemory::free(block);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(kBatch));
}
BENCHMARK(SystemAllocator)->Arg(32)->Arg(64)->Arg(256);

// Blocks of one size carved from slabs and recycled through a free list.
class FixedSizePool {
public:
    explicit FixedSizePool(std::size_t size) : size_(size < sizeof(Free) ? sizeof(Free) : size) {}
    ~FixedSizePool() {
        for (void* slab : slabs_) Zavrel::Memory::CppMemory::free(slab);
    }
    FixedSizePool(const FixedSizePool&) = delete;
    FixedSizePool& operator=(const FixedSizePool&) = delete;

    void* Allocate() {
        if (free_ == nullptr) Grow();
        Free* block = free_;
        free_ = block->next;
        return block;
    }
    void Release(void* p) noexcept { free_ = new (p) Free{free_}; }

private:
    struct Free {
        Free* next;
    };
    void Grow() {
        constexpr std::size_t kBlocks = 1024;
        auto* slab = static_cast<char*>(Zavrel::Memory::CppMemory::allocate(size_ * kBlocks));
        slabs_.push_back(slab);
        for (std::size_t i = 0; i < kBlocks; ++i) Release(slab + i * size_);
    }
    std::size_t size_;
    Free* free_ = nullptr;
    std::vector<void*> slabs_;
};

void FixedSizePoolBestCase(benchmark::State& state) {
    FixedSizePool pool(static_cast<std::size_t>(state.range(0)));
    std::vector<void*> blocks(kBatch);
    for (auto _ : state) {
        for (void*& block : blocks) block = pool.Allocate();
        benchmark::ClobberMemory();
        for (void* block : blocks) pool.Release(block);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(kBatch));
}
BENCHMARK(FixedSizePoolBestCase)->Arg(32)->Arg(64)->Arg(256);

}  // namespace
