#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <mutex>

#include <pvcommon/kroException.h>
#include <pvcommon/kroThreadSlots.h>

namespace qebo::pvcommon {

namespace {

constexpr uint32_t kNeverUsed = 0;
constexpr uint32_t kFreed = 1;

struct Entry {
  uint32_t thread = kNeverUsed;
  std::array<std::unique_ptr<kroThreadStorage>, kroThreadSlots::kSlots> slots;
};

// Entries are claimed under the lock; an entry's slots are touched only by its own thread.
std::mutex gLock;
std::array<Entry, kroThreadSlots::kThreads>& Table() {
  static std::array<Entry, kroThreadSlots::kThreads> table;
  return table;
}

Entry* Find(uint32_t thread) {
  for (auto& e : Table()) {
    if (e.thread == thread) return &e;
    if (e.thread == kNeverUsed) break;
  }
  return nullptr;
}

bool ValidSlot(int slot) { return slot >= 0 && slot < kroThreadSlots::kSlots; }

}  // namespace

uint32_t kroThreadSlots::CurrentThread() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

kroThreadStorage* kroThreadSlots::Get(int slot, uint32_t thread) {
  if (!thread) thread = CurrentThread();
  std::lock_guard lock(gLock);
  if (Entry* e = Find(thread)) return ValidSlot(slot) ? e->slots[static_cast<size_t>(slot)].get() : nullptr;
  for (auto& e : Table()) {
    if (e.thread == kNeverUsed || e.thread == kFreed) {
      e.thread = thread;
      for (auto& s : e.slots) s.reset();
      return nullptr;
    }
  }
  throw kroExFull(kMsgSlotTableFull);
}

void kroThreadSlots::Set(int slot, kroThreadStorage* object, uint32_t thread) {
  std::unique_ptr<kroThreadStorage> owned(object);
  if (!thread) thread = CurrentThread();
  std::lock_guard lock(gLock);
  Entry* e = Find(thread);
  if (!e || !ValidSlot(slot)) return;
  e->slots[static_cast<size_t>(slot)] = std::move(owned);
}

void kroThreadSlots::Delete(int slot, uint32_t thread) {
  if (!thread) thread = CurrentThread();
  std::unique_ptr<kroThreadStorage> gone;
  {
    std::lock_guard lock(gLock);
    Entry* e = Find(thread);
    if (!e || !ValidSlot(slot)) return;
    gone = std::move(e->slots[static_cast<size_t>(slot)]);
  }
}

void kroThreadSlots::ThreadExit(uint32_t thread) {
  if (!thread) thread = CurrentThread();
  std::array<std::unique_ptr<kroThreadStorage>, kSlots> gone;
  {
    std::lock_guard lock(gLock);
    Entry* e = Find(thread);
    if (!e) return;
    gone = std::move(e->slots);
    e->thread = kFreed;
  }
}

}  // namespace qebo::pvcommon
