#pragma once
// Waiting times between attempts: the first, then doubling up to a cap, and
// back to the first after a success.

#include <algorithm>
#include <chrono>

namespace live {

class Backoff {
 public:
  using Duration = std::chrono::milliseconds;

  constexpr Backoff(Duration first, Duration longest) noexcept
      : first_(first), longest_(std::max(first, longest)), next_(first) {}

  // The wait before the next attempt; each call doubles the one after it.
  constexpr Duration next() noexcept {
    const Duration wait = next_;
    next_ = std::min(next_ * 2, longest_);
    return wait;
  }
  constexpr void reset() noexcept { next_ = first_; }

  constexpr Duration first() const noexcept { return first_; }
  constexpr Duration longest() const noexcept { return longest_; }

 private:
  Duration first_;
  Duration longest_;
  Duration next_;
};

}  // namespace live
