/*
 * Maps anonymous memory with the start aligned to a 2 MB huge page and asks the kernel to back it
 * with huge pages. A process-wide atomic limit, set by BigAllocationLimit, makes any larger
 * request throw std::bad_alloc.
 */
#include "platform/runtime/big_memory.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <limits>

namespace platform {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Rounds up to whole huge pages: 1 byte gives 2 MB, 3 MB gives 4 MB.
std::size_t rounded(std::size_t size) { return (size + kHugePage - 1) / kHugePage * kHugePage; }

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
std::atomic<std::size_t> allocation_limit{kNoLimit};

}  // namespace

void check_big_allocation(std::size_t size) {
  if (size > allocation_limit.load(std::memory_order_relaxed)) throw std::bad_alloc();
}

BigAllocationLimit::BigAllocationLimit(std::size_t bytes) noexcept { allocation_limit = bytes; }

BigAllocationLimit::~BigAllocationLimit() { allocation_limit = kNoLimit; }

void* allocate_big(std::size_t size) {
  check_big_allocation(size);
  // A size of 0 maps one page, so the pointer is usable and release_big(p, 0) unmaps the same
  // length.
  const std::size_t length = rounded(size == 0 ? 1 : size);
  // One huge page more than needed, so that the start can be aligned to one.
  void* mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto base = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (base + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > base) ::munmap(mapped, aligned - base);
  // The mapping is trimmed to exactly `length` bytes from `aligned`. For example, if base lies 4
  // kB past a boundary, the head trimmed is 2 MB - 4 kB and the tail is 4 kB.
  const std::size_t tail = base + length + kHugePage - (aligned + length);
  if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + length), tail);
#ifdef MADV_HUGEPAGE
  ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);  // a hint: failure is harmless
#endif
  return reinterpret_cast<void*>(aligned);
}

void release_big(void* memory, std::size_t size) noexcept {
  // The size must be the one given to allocate_big, so that the rounding yields the same mapped
  // length.
  if (memory) ::munmap(memory, rounded(size == 0 ? 1 : size));
}

}  // namespace platform
