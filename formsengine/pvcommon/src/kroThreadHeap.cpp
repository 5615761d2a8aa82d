#include <algorithm>
#include <cstdlib>

#include <pvcommon/kroException.h>
#include <pvcommon/kroThreadHeap.h>

namespace qebo::pvcommon {

// Every cell has a prefix: the next free cell while free, its pool while in use. The prefix
// is pointer-sized (and the cell rounded up) so that cells stay aligned.
struct kroFixedPool::Cell {
  union {
    Cell* next;
    kroFixedPool* pool;
  };
};

namespace {
size_t Stride(size_t cellSize) {
  size_t s = sizeof(void*) + cellSize;
  return (s + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
}
}  // namespace

kroFixedPool::kroFixedPool(size_t cellSize) : cellSize_(std::max<size_t>(cellSize, 1)) {}

kroFixedPool::~kroFixedPool() {
  for (void* b : blocks_) std::free(b);
}

void* kroFixedPool::Allocate() {
  if (!free_) {
    size_t stride = Stride(cellSize_), cells = CellsPerBlock();
    auto* block = static_cast<char*>(std::malloc(stride * cells));
    if (!block) throw kroExMemory();
    blocks_.push_back(block);
    for (size_t i = cells; i-- > 0;) {
      auto* cell = reinterpret_cast<Cell*>(block + i * stride);
      cell->next = free_;
      free_ = cell;
    }
  }
  Cell* cell = free_;
  free_ = cell->next;
  cell->pool = this;
  ++inUse_;
  return reinterpret_cast<char*>(cell) + sizeof(void*);
}

void kroFixedPool::Free(void* p) {
  if (!p) return;
  auto* cell = reinterpret_cast<Cell*>(static_cast<char*>(p) - sizeof(void*));
  kroFixedPool* pool = cell->pool;
  cell->next = pool->free_;
  pool->free_ = cell;
  --pool->inUse_;
}

kroThreadHeap& kroThreadHeap::ForThread() {
  if (auto* heap = static_cast<kroThreadHeap*>(kroThreadSlots::Get(kSlot))) return *heap;
  auto* heap = new kroThreadHeap;
  kroThreadSlots::Set(kSlot, heap);
  return *heap;
}

kroFixedPool& kroThreadHeap::FindPool(size_t size, size_t largest) {
  auto it =
      std::lower_bound(pools_.begin(), pools_.end(), size,
                       [](const std::unique_ptr<kroFixedPool>& p, size_t s) { return p->CellSize() < s; });
  if (it != pools_.end() && (*it)->CellSize() == size) return **it;
  if (it != pools_.end() && (*it)->CellSize() <= largest) return **it;
  it = pools_.insert(it, std::make_unique<kroFixedPool>(size));
  return **it;
}

void* kroThreadHeap::Allocate(size_t size) { return FindPool(size, size).Allocate(); }

void* kroThreadHeap::AllocateFit(size_t& size, size_t largest) {
  kroFixedPool& pool = FindPool(size, largest ? largest : size * 2);
  size = pool.CellSize();
  return pool.Allocate();
}

}  // namespace qebo::pvcommon
