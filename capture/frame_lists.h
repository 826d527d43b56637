#pragma once
// The four frame lists of a loaded capture. Lines are views into one text
// store that the lists share: the satellite's and the time-stamp lines are the
// same line as their line among all frames, and an unescaped line that needed
// no change is the same line as its escaped one. A frame costs a few bytes
// besides its text, so that no capture, however degenerate (millions of empty
// frames), takes many times its size.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/big_memory.h"

namespace capture {

// Append-only storage for line text; what it hands out stays put until clear().
class TextStore {
 public:
  TextStore() = default;
  TextStore(TextStore&& other) noexcept { *this = std::move(other); }
  TextStore& operator=(TextStore&& other) noexcept;
  ~TextStore() = default;

  // Room for `size` characters, contiguous. Inline: the reader asks once per frame.
  char* allocate(std::size_t size) {
    if (static_cast<std::size_t>(limit_ - cursor_) < size) start_next_block(size);
    char* start = cursor_;
    cursor_ += size;
    return start;
  }
  // Gives back the unused tail of the most recent allocation.
  void shrink_last(char* end_of_used) noexcept {
    if (end_of_used >= block_start_ && end_of_used <= cursor_) cursor_ = end_of_used;
  }
  // A copy of `text` that lives as long as the store.
  std::string_view keep(std::string_view text);
  // Makes the next `size` characters of allocations come from one block, so
  // that a reader that knows an upper bound of its text wastes no block tails.
  void reserve(std::size_t size);
  void clear() noexcept;

 private:
  struct Release {
    std::size_t size = 0;
    void operator()(char* block) const noexcept { platform::release_big(block, size); }
  };
  using Block = std::unique_ptr<char[], Release>;
  void start_block(std::size_t size);
  void start_next_block(std::size_t at_least);

  std::vector<Block> blocks_;
  char* block_start_ = nullptr;
  char* cursor_ = nullptr;
  char* limit_ = nullptr;
  std::size_t next_block_ = 0;
};

// The lines that lists hold, each one 4 bytes: a line is known by its end,
// counted from the start of its run of lines that lie one after the other in
// memory (the lines that the reader writes into a TextStore do). A line that
// does not follow the one before starts a new run.
class LineTable {
 public:
  using Id = std::uint32_t;

  std::size_t size() const noexcept { return ends_.size(); }
  std::string_view line(Id id) const noexcept;
  // Adds a line; its text must live as long as the table's contents (a
  // TextStore, or a literal). Throws std::bad_alloc when it cannot be held.
  Id add(std::string_view text) {
    // Inline for the common case: a line right after the one before, in its run.
    // An empty line fits anywhere: it follows the one before.
    const char* const start = text.empty() ? last_end_ : text.data();
    if (start == last_end_ && last_end_ && ends_.size() < kMostOffset &&
        static_cast<std::uint64_t>(start - run_base_) + text.size() <= kMostOffset) {
      ends_.push_back(static_cast<std::uint32_t>(start - run_base_ + text.size()));
      last_end_ = start + text.size();
      return static_cast<Id>(ends_.size() - 1);
    }
    return add_in_new_run(text);
  }
  void reserve(std::size_t count);
  void clear() noexcept;

 private:
  static constexpr std::uint64_t kMostOffset = 0xFFFF'FFFF;
  Id add_in_new_run(std::string_view text);

  struct Run {
    Id first;          // the id of the run's first line
    const char* base;  // where that line starts
  };
  std::vector<Run> runs_;
  std::vector<std::uint32_t, platform::BigAllocator<std::uint32_t>> ends_;  // from the base of the line's run
  const char* run_base_ = nullptr;  // the base of the last run
  const char* last_end_ = nullptr;  // where the last line ends; null before the first
};

// An ordered list of hex-text lines, only ever appended to. The lists of one
// capture share one LineTable, so that a line in several lists is held once
// and costs each list 4 bytes; while a list's lines are consecutive in the
// table (every frame, or a capture of time stamps only) it costs nothing per line.
class LineList {
 public:
  LineList() = default;
  explicit LineList(std::shared_ptr<LineTable> table) : table_(std::move(table)) {}
  LineList(const LineList&) = default;
  LineList& operator=(const LineList&) = default;
  // A list moved from is empty.
  LineList(LineList&& other) noexcept { *this = std::move(other); }
  LineList& operator=(LineList&& other) noexcept {
    table_ = std::move(other.table_);
    count_ = std::exchange(other.count_, 0);
    first_ = std::exchange(other.first_, 0);
    ids_ = std::move(other.ids_);
    other.ids_.clear();
    reserved_ = std::exchange(other.reserved_, 0);
    return *this;
  }
  ~LineList() = default;

  std::size_t size() const noexcept { return count_; }
  bool empty() const noexcept { return count_ == 0; }

  // Entry `index` counted from 0; an index at or past the end gives an empty line.
  std::string_view operator[](std::size_t index) const noexcept {
    return index < count_ ? table_->line(id_at(index)) : std::string_view{};
  }
  // Line k counted from 1; outside 1..size() it is empty.
  std::string_view line(std::int64_t k) const noexcept {
    return k >= 1 ? (*this)[static_cast<std::size_t>(k - 1)] : std::string_view{};
  }

  // The text must live as long as the list's contents (a TextStore, or a literal).
  void append(std::string_view text);
  // Appends entry `index` of `other`, sharing its line when both lists share a table.
  void append_same(const LineList& other, std::size_t index) {
    if (index < other.count_ && other.table_ && other.table_ == table_) {
      push(other.id_at(index));
    } else {
      append(other[index]);
    }
  }
  // A hint: room for `count` lines in all, taken only when needed.
  void reserve(std::size_t count);
  // Empties the list and gives its memory back.
  void clear() noexcept;

  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    const_iterator(const LineList* list, std::size_t index) : list_(list), index_(index) {}
    std::string_view operator*() const noexcept { return (*list_)[index_]; }
    const_iterator& operator++() noexcept {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) noexcept {
      const_iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const const_iterator& other) const noexcept { return index_ == other.index_; }

   private:
    const LineList* list_ = nullptr;
    std::size_t index_ = 0;
  };
  const_iterator begin() const noexcept { return {this, 0}; }
  const_iterator end() const noexcept { return {this, count_}; }

 private:
  LineTable::Id id_at(std::size_t index) const noexcept {
    return ids_.empty() ? static_cast<LineTable::Id>(first_ + index) : ids_[index];
  }
  // Inline: the reader adds a line to up to three lists per frame.
  void push(LineTable::Id id) {
    if (ids_.empty() && (count_ == 0 || std::uint64_t{first_} + count_ == id)) {
      if (count_ == 0) first_ = id;
      ++count_;
      return;
    }
    push_out_of_sequence(id);
  }
  void push_out_of_sequence(LineTable::Id id);
  LineTable& table();

  std::shared_ptr<LineTable> table_;
  std::size_t count_ = 0;
  // While ids_ is empty the lines are consecutive in the table: entry i is line first_ + i.
  LineTable::Id first_ = 0;
  std::vector<LineTable::Id, platform::BigAllocator<LineTable::Id>> ids_;
  std::size_t reserved_ = 0;
};

struct FrameLists {
  LineList Memo1;  // every frame, as stored
  LineList Memo2;  // the satellite's frames, as stored (escaped)
  LineList Memo3;  // the satellite's frames, unescaped
  LineList Memo4;  // the reception time-stamp frames, as stored
  std::int32_t frame_count = 0;
  TextStore text;  // behind every line of the four lists
  std::shared_ptr<LineTable> lines;  // shared by the four lists
  // For each line of Memo2 that carrega added, whether it holds an escape
  // (a "DB " group), noted while the frame was at hand, so that restaura
  // need not read every line again. Lines added otherwise are examined.
  std::vector<bool> memo2_escaped;

  FrameLists();
  FrameLists(const FrameLists&) = delete;
  FrameLists& operator=(const FrameLists&) = delete;
  FrameLists(FrameLists&&) noexcept = default;
  FrameLists& operator=(FrameLists&&) noexcept = default;

  // Empties the four lists and sets frame_count to 0, as before each load.
  void clear() noexcept;
};

}  // namespace capture
