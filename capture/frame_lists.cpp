#include "capture/frame_lists.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace capture {

namespace {
// Blocks grow from 2 MB to 64 MB: few blocks for a large capture, little
// memory for a small one.
constexpr std::size_t kFirstBlock = std::size_t{2} << 20;
constexpr std::size_t kLargestBlock = std::size_t{64} << 20;
}  // namespace

TextStore& TextStore::operator=(TextStore&& other) noexcept {
  blocks_ = std::move(other.blocks_);
  block_start_ = std::exchange(other.block_start_, nullptr);
  cursor_ = std::exchange(other.cursor_, nullptr);
  limit_ = std::exchange(other.limit_, nullptr);
  next_block_ = std::exchange(other.next_block_, 0);
  other.blocks_.clear();
  return *this;
}

void TextStore::start_block(std::size_t size) {
  blocks_.reserve(blocks_.size() + 1);  // so that the new block cannot be lost
  Block block(static_cast<char*>(platform::allocate_big(size)), Release{size});
  block_start_ = cursor_ = block.get();
  limit_ = cursor_ + size;
  blocks_.push_back(std::move(block));
}

void TextStore::start_next_block(std::size_t at_least) {
  next_block_ = std::clamp(2 * next_block_, kFirstBlock, kLargestBlock);
  start_block(std::max(at_least, next_block_));
}

void TextStore::reserve(std::size_t size) {
  if (static_cast<std::size_t>(limit_ - cursor_) < size) start_block(size);
}

std::string_view TextStore::keep(std::string_view text) {
  if (text.empty()) return {};
  char* copy = allocate(text.size());
  std::memcpy(copy, text.data(), text.size());
  return {copy, text.size()};
}

void TextStore::clear() noexcept {
  blocks_.clear();
  block_start_ = cursor_ = limit_ = nullptr;
  next_block_ = 0;
}

std::string_view LineTable::line(Id id) const noexcept {
  // The run that holds the line: the last one starting at or before it (most
  // often the last run of all: a capture read into few blocks).
  const Run* run = &runs_.back();
  if (id < run->first) {
    run = &*(std::upper_bound(runs_.begin(), runs_.end(), id,
                              [](Id wanted, const Run& r) { return wanted < r.first; }) -
             1);
  }
  const std::uint32_t start = id == run->first ? 0 : ends_[id - 1];
  return {run->base + start, ends_[id] - start};
}

LineTable::Id LineTable::add_in_new_run(std::string_view text) {
  // Ids and offsets are 32 bits: a table that would outgrow them is out of memory.
  if (ends_.size() >= kMostOffset || text.size() > kMostOffset) throw std::bad_alloc();
  const auto id = static_cast<Id>(ends_.size());
  const char* const base = text.empty() ? "" : text.data();
  runs_.push_back({id, base});
  try {
    ends_.push_back(static_cast<std::uint32_t>(text.size()));
  } catch (...) {
    runs_.pop_back();
    throw;
  }
  run_base_ = base;
  last_end_ = base + text.size();
  return id;
}

void LineTable::reserve(std::size_t count) { ends_.reserve(count); }

void LineTable::clear() noexcept {
  decltype(runs_)().swap(runs_);
  decltype(ends_)().swap(ends_);
  run_base_ = last_end_ = nullptr;
}

LineTable& LineList::table() {
  if (!table_) table_ = std::make_shared<LineTable>();
  return *table_;
}

void LineList::append(std::string_view text) { push(table().add(text)); }

void LineList::push_out_of_sequence(LineTable::Id id) {
  if (ids_.empty()) {
    // The first line out of sequence: from here on each line is noted.
    decltype(ids_) ids;
    try {
      ids.reserve(std::max(reserved_, count_ + 1));  // the room hinted at, when there is so much
    } catch (const std::bad_alloc&) {
      ids.reserve(count_ + 1);
    }
    for (std::size_t i = 0; i < count_; ++i) ids.push_back(static_cast<LineTable::Id>(first_ + i));
    ids_.swap(ids);
  }
  ids_.push_back(id);
  ++count_;
}

void LineList::reserve(std::size_t count) {
  reserved_ = count;
  try {
    if (!ids_.empty()) ids_.reserve(count);
  } catch (const std::bad_alloc&) {  // a hint only: the list grows as it goes
  }
}

void LineList::clear() noexcept {
  decltype(ids_)().swap(ids_);
  count_ = 0;
  first_ = 0;
  reserved_ = 0;
  // A list of its own gives its lines back too; shared lines go with their FrameLists.
  if (table_ && table_.use_count() == 1) table_->clear();
}

FrameLists::FrameLists() : lines(std::make_shared<LineTable>()) {
  for (LineList* list : {&Memo1, &Memo2, &Memo3, &Memo4}) *list = LineList(lines);
}

void FrameLists::clear() noexcept {
  Memo1.clear();
  Memo2.clear();
  Memo3.clear();
  Memo4.clear();
  frame_count = 0;
  if (lines) lines->clear();
  text.clear();
  std::vector<bool>().swap(memo2_escaped);
}

}  // namespace capture
