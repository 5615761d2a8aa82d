#pragma once
// A thread's pooled allocator: fixed-size pools of cells taken from blocks of about 200,000
// bytes, kept sorted by cell size. A cell belongs to the thread that made it; blocks go back
// to the C heap when the allocator is destroyed (with the thread's slot 7).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <pvcommon/kroThreadSlots.h>

namespace qebo::pvcommon {

class kroFixedPool {
 public:
  static constexpr size_t kBlockTarget = 200000;
  explicit kroFixedPool(size_t cellSize);
  ~kroFixedPool();
  kroFixedPool(const kroFixedPool&) = delete;
  kroFixedPool& operator=(const kroFixedPool&) = delete;

  size_t CellSize() const { return cellSize_; }
  size_t CellsPerBlock() const { return (kBlockTarget + cellSize_ - 1) / cellSize_; }
  size_t InUse() const { return inUse_; }
  size_t Blocks() const { return blocks_.size(); }
  void* Allocate();  // kroExMemory on failure
  static void Free(void* p);

 private:
  struct Cell;
  size_t cellSize_;
  std::vector<void*> blocks_;
  Cell* free_ = nullptr;
  size_t inUse_ = 0;
};

class kroThreadHeap : public kroThreadStorage {
 public:
  static constexpr int kSlot = 7;
  // The calling thread's allocator, made on first use.
  static kroThreadHeap& ForThread();

  void* Allocate(size_t size);
  // Like Allocate, but an existing pool with a cell size in (size, largest] serves (largest 0:
  // twice the size); size becomes that pool's cell size.
  void* AllocateFit(size_t& size, size_t largest = 0);
  static void Free(void* p) { kroFixedPool::Free(p); }
  size_t Pools() const { return pools_.size(); }

 private:
  kroFixedPool& FindPool(size_t size, size_t largest);
  std::vector<std::unique_ptr<kroFixedPool>> pools_;  // sorted by cell size
};

}  // namespace qebo::pvcommon
