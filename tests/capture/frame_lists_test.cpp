// The frame lists hold each line once, whichever lists share it: lines written
// one after another into the text store, lines from elsewhere (literals),
// empty lines, lines across the store's blocks, lists that start in sequence
// with the table and then leave it.

#include "capture/frame_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using capture::FrameLists;
using capture::LineList;

std::vector<std::string> lines_of(const LineList& list) { return {list.begin(), list.end()}; }

// A line written into the store as the reader writes it: room asked for, the
// unused tail given back.
std::string_view store_line(FrameLists& lists, const std::string& text) {
  char* const start = lists.text.allocate(text.size() + 1);
  std::memcpy(start, text.data(), text.size());
  lists.text.shrink_last(start + text.size());
  return {start, text.size()};
}

TEST(FrameLists, EveryListGivesBackItsLinesWhereverTheyLie) {
  FrameLists lists;
  std::vector<std::string> all, satellite, stamps, unescaped;
  std::mt19937 random(7);
  for (int k = 0; k < 60000; ++k) {
    // Mostly short lines, some empty, now and then one of 300 kB, so that the
    // store goes on in new blocks.
    const std::size_t size = random() % 2000 == 0 ? 300000 : random() % 4 == 0 ? 0 : random() % 90;
    const std::string text(size, static_cast<char>('A' + k % 26));
    if (random() % 500 == 0) {
      lists.Memo1.append("Memo1");  // a literal, outside the store
      all.push_back("Memo1");
    } else {
      lists.Memo1.append(store_line(lists, text));
      all.push_back(text);
    }
    const std::size_t last = lists.Memo1.size() - 1;
    // The first 1000 are satellite frames in a row, then one in three.
    if (k < 1000 || random() % 3 == 0) {
      lists.Memo2.append_same(lists.Memo1, last);
      satellite.push_back(all.back());
    }
    if (random() % 2 == 0) {
      lists.Memo4.append_same(lists.Memo1, last);
      stamps.push_back(all.back());
    }
  }
  // Memo3: the satellite's lines, every tenth one changed.
  for (std::size_t i = 0; i < lists.Memo2.size(); ++i) {
    if (i % 10 == 0) {
      unescaped.push_back("changed " + std::to_string(i));
      lists.Memo3.append(lists.text.keep(unescaped.back()));
    } else {
      lists.Memo3.append_same(lists.Memo2, i);
      unescaped.push_back(satellite[i]);
    }
  }
  EXPECT_EQ(lines_of(lists.Memo1), all);
  EXPECT_EQ(lines_of(lists.Memo2), satellite);
  EXPECT_EQ(lines_of(lists.Memo3), unescaped);
  EXPECT_EQ(lines_of(lists.Memo4), stamps);
  EXPECT_EQ(lists.Memo4.line(0), "");
  EXPECT_EQ(lists.Memo4.line(static_cast<std::int64_t>(stamps.size()) + 1), "");

  FrameLists moved = std::move(lists);
  EXPECT_EQ(lines_of(moved.Memo3), unescaped);
  moved.clear();
  EXPECT_TRUE(moved.Memo1.empty());
  moved.Memo1.append("41 ");
  moved.Memo2.append_same(moved.Memo1, 0);
  EXPECT_EQ(lines_of(moved.Memo2), std::vector<std::string>{"41 "});
}

// A list of its own, and lines shared between lists that share no table.
TEST(FrameLists, ListsOfTheirOwnCopyNoLinesAndShareWhatTheyCan) {
  LineList own;
  own.append("41 ");
  own.append("");
  own.append("42 ");
  LineList other;
  other.append_same(own, 2);
  other.append_same(own, 7);  // past the end: an empty line
  EXPECT_EQ(lines_of(other), (std::vector<std::string>{"42 ", ""}));
  const LineList copy = own;
  own.clear();
  EXPECT_TRUE(own.empty());
  EXPECT_EQ(lines_of(copy), (std::vector<std::string>{"41 ", "", "42 "}));
}

}  // namespace
