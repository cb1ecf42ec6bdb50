// SPDX-License-Identifier: GPL-3.0-or-later
#include "itembag/itembag.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace purlgate {
namespace {

// Opening the same name twice must give back the same bag, so items set through one pointer are
// seen through the other; an absent item reads as length 0 with an empty buffer, numeric 0 and
// type 0.
TEST(Itembag, ItemsByKind) {
  Bag* bag = bagOpen("test:kinds");
  ASSERT_NE(nullptr, bag);
  EXPECT_EQ(bag, bagOpen("test:kinds"));
  char buffer[16];
  EXPECT_EQ(0, bagGetString(bag, "absent", buffer, sizeof buffer));
  EXPECT_STREQ("", buffer);
  EXPECT_EQ(0, bagGetNumeric(bag, "absent"));
  EXPECT_EQ(0, bagGetType(bag, "absent"));

  // Kinds convert on reading: the string "350" reads as the number 350, and the number -12 reads
  // as the 3-character text "-12".
  bagSetString(bag, "Technique", "350");
  EXPECT_EQ(350, bagGetNumeric(bag, "Technique"));
  bagSetNumeric(bag, "nRows", -12);
  EXPECT_EQ(3, bagGetString(bag, "nRows", buffer, sizeof buffer));
  EXPECT_STREQ("-12", buffer);
  bagSetString(bag, "Long", "abcdefghijklmnopqrstuvwxyz");
  // 26 letters into a 16-byte buffer give 15 characters and the terminating zero, and the return
  // counts only the 15 copied.
  EXPECT_EQ(15, bagGetString(bag, "Long", buffer, sizeof buffer));  // cut to the buffer

  // The zero in the middle must not end the item: all 5 bytes come back, and a 3-byte buffer gets
  // just the first 3.
  const uint8_t raw[5] = {1, 2, 0, 4, 5};
  bagSetItem(bag, "Raw", raw, 5);
  uint8_t back[8] = {};
  EXPECT_EQ(5, bagGetItem(bag, "Raw", back, sizeof back));
  EXPECT_EQ(0, std::memcmp(raw, back, 5));
  EXPECT_EQ(3, bagGetItem(bag, "Raw", back, 3));
  // A null item of length 0 removes the entry, so type and numeric then read 0 as for a name never
  // set.
  bagSetItem(bag, "Raw", nullptr, 0);
  EXPECT_EQ(0, bagGetType(bag, "Raw"));
  EXPECT_EQ(0, bagGetNumeric(bag, "Raw"));
}

TEST(Itembag, TablesWithNamedFields) {
  Table* t = tableCreate(2, 0);
  // Fields are packed as zero-terminated strings one after another; sizeof counts the final zero,
  // so both fields end in one.
  const char names[] = "Name\0Port";
  tableSetRow(t, kTableFieldNames, names, sizeof names);
  const char row1[] = "Knotwire\0ttyUSB0";
  const char row2[] = "Quillwire 7\0ttyUSB1";
  EXPECT_EQ(0, tableSetRow(t, kTableAppend, row1, sizeof row1));
  EXPECT_EQ(1, tableSetRow(t, kTableAppend, row2, sizeof row2));
  EXPECT_EQ(2, tableAddRow(t, kTableAppend));
  EXPECT_EQ(3, tableRowCount(t));
  EXPECT_EQ("Port", tableFieldName(t, 1));
  tableSetField(t, kTableFieldRow, 1, "Device");
  EXPECT_EQ("Device", tableFieldName(t, 1));
  // Index 2 names the empty row added just above, so it is overwritten and the count stays at 3.
  tableSetRow(t, 2, row1, sizeof row1);  // replace

  Bag* bag = bagOpen("test:tables");
  bagSetTable(bag, "Ports", t);
  tableDestroy(t);  // the bag holds its own copy
  // Matching is on the whole field of column 0: "Knot" with length 4 finds nothing in "Knotwire",
  // and "Knotwire" gives row 0 though row 2 holds it too, so the first match wins; an absent table
  // gives -1 as well.
  EXPECT_EQ(1, bagTableFindField(bag, "Ports", "Quillwire 7", 11, 0, 0));
  EXPECT_EQ(0, bagTableFindField(bag, "Ports", "Knotwire", 8, 0, 0));
  EXPECT_EQ(-1, bagTableFindField(bag, "Ports", "Knot", 4, 0, 0));
  EXPECT_EQ(-1, bagTableFindField(bag, "Absent", "Knotwire", 8, 0, 0));
  Table* copy = bagGetTable(bag, "Ports");
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ("ttyUSB1", tableGetField(copy, 1, 1));
  tableDestroy(copy);
}

// Four threads each write a 40-letter string of their own letter and a number item only they
// touch; a read that mixes letters, has another length or misses its own last number shows an
// operation split by another thread.
TEST(Itembag, OperationsAreIndivisibleAcrossThreads) {
  Bag* bag = bagOpen("test:threads");
  bagSetString(bag, "Text", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
  std::atomic<bool> torn{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      const std::string mine(40, static_cast<char>('a' + t));
      const std::string number = std::string("n").append(std::to_string(t));
      for (int i = 0; i < 2000; ++i) {
        bagSetString(bag, "Text", mine.c_str());
        bagSetNumeric(bag, number.c_str(), i);
        const std::string seen = bagGetString(bag, "Text");
        if (seen.size() != 40 || seen.find_first_not_of(seen[0]) != std::string::npos) torn = true;
        if (bagGetNumeric(bag, number.c_str()) != i) torn = true;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_FALSE(torn);
}

// Every change is told, removals included, with the item's name; an unwatched watcher hears nothing
// more, and bagUnwatch waits for a call that another thread has begun (the watcher's owner may go
// right after it).
TEST(Itembag, WatchersHearEveryChangeUntilUnwatched) {
  Bag* bag = bagOpen("test:watch");
  std::vector<std::string> heard;
  const int id = bagWatch(bag, [&heard](const std::string& key) { heard.push_back(key); });
  bagSetString(bag, "_Status", "Press");
  bagSetNumeric(bag, "piRow", 3);
  // Removing the item with a null, zero-length set is reported with the name like any other
  // change.
  bagSetItem(bag, "piRow", nullptr, 0);
  Table* t = tableCreate(1, 0);
  bagSetTable(bag, "Ports", t);
  tableDestroy(t);
  EXPECT_EQ((std::vector<std::string>{"_Status", "piRow", "piRow", "Ports"}), heard);
  bagUnwatch(bag, id);
  bagSetNumeric(bag, "piRow", 4);
  EXPECT_EQ(4u, heard.size());

  // The slow watcher spins inside its call until released, so the setter thread stays in that call
  // while bagUnwatch runs.
  std::atomic<bool> inCall{false}, release{false}, unwatched{false};
  const int slow = bagWatch(bag, [&](const std::string&) {
    inCall = true;
    while (!release) std::this_thread::yield();
  });
  std::thread setter([bag] { bagSetNumeric(bag, "Progress", 1); });
  while (!inCall) std::this_thread::yield();
  std::thread unwatcher([&] {
    bagUnwatch(bag, slow);
    unwatched = true;
  });
  // Had bagUnwatch returned without waiting for the running call, 50 ms is ample for the unwatcher
  // to set the flag before this check.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(unwatched) << "unwatched while the watcher still ran";
  release = true;
  setter.join();
  unwatcher.join();
  EXPECT_TRUE(unwatched);
}

}  // namespace
}  // namespace purlgate
