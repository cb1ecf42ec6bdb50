// SPDX-License-Identifier: GPL-3.0-or-later
#include "itembag/itembag.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

namespace purlgate {

// The number of field names sets the number of fields. tableSetRow and tableAddRow give every row
// exactly that many.
struct Table {
  std::vector<std::string> fieldNames;
  std::vector<std::vector<std::string>> rows;
};

namespace {

using Bytes = std::vector<uint8_t>;
using Item = std::variant<std::string, int32_t, Bytes, Table>;

}  // namespace

// Items and watchers have separate locks. Setters release mutex before notifying, so a watcher
// that reads the bag does not wait on a lock its own thread holds.
struct Bag {
  std::mutex mutex;
  std::map<std::string, Item> items;
  // Held while the watchers are called, so that an unwatch waits for a call in progress.
  std::recursive_mutex watchMutex;
  std::map<int, BagWatcher> watchers;
  // Ids start at 1, so the 0 that bagWatch answers on bad input is never a real id. Ids are never
  // reused.
  int nextWatcher = 1;
};

namespace {

// Guards the registry map only. Bags are never erased, so a Bag pointer handed out stays valid
// after the lock is released.
std::mutex registryMutex;
std::map<std::string, std::unique_ptr<Bag>>& registry() {
  static std::map<std::string, std::unique_ptr<Bag>> bags;
  return bags;
}

// A bytes item is read as text up to its first zero byte. A table has no text and gives "".
std::string itemText(const Item& item) {
  if (auto s = std::get_if<std::string>(&item)) return *s;
  if (auto n = std::get_if<int32_t>(&item)) return std::to_string(*n);
  if (auto b = std::get_if<Bytes>(&item)) {
    const auto end = std::find(b->begin(), b->end(), 0);
    return std::string(b->begin(), end);
  }
  return {};
}

// Splits a record of zero-terminated values into at most `count` fields.
std::vector<std::string> splitRecord(const char* record, int size, std::size_t count) {
  std::vector<std::string> fields;
  // With no record, every field is empty, but the row still gets count fields.
  if (!record || size <= 0) return std::vector<std::string>(count);
  int start = 0;
  // For record "ab\0cd\0" with size 6 and count 3, the loop yields "ab" and "cd" and start ends at
  // 6. Nothing is added after the loop, and resize adds a third, empty field. Values beyond count
  // are dropped.
  for (int i = 0; i < size && fields.size() < count; ++i) {
    if (record[i] == '\0') {
      fields.emplace_back(record + start, record + i);
      start = i + 1;
    }
  }
  // A last value without its terminating zero, as in "ab\0cd" with size 5, is still taken as "cd".
  if (start < size && fields.size() < count) fields.emplace_back(record + start, record + size);
  fields.resize(count);
  return fields;
}

// Tells the watchers of a change; called without the bag's lock.
void notify(Bag* bag, const char* key) {
  // Calls are made with watchMutex held, so a bagUnwatch on another thread blocks until this round
  // of calls is over.
  std::lock_guard<std::recursive_mutex> lock(bag->watchMutex);
  if (bag->watchers.empty()) return;
  const std::string name(key);
  // std::map orders the watchers by id, so they are called in the order they were added.
  for (auto& [id, watcher] : bag->watchers) watcher(name);
}

}  // namespace

int bagWatch(Bag* bag, BagWatcher watcher) {
  if (!bag || !watcher) return 0;
  std::lock_guard<std::recursive_mutex> lock(bag->watchMutex);
  const int id = bag->nextWatcher++;
  bag->watchers[id] = std::move(watcher);
  return id;
}

void bagUnwatch(Bag* bag, int id) {
  if (!bag) return;
  std::lock_guard<std::recursive_mutex> lock(bag->watchMutex);
  bag->watchers.erase(id);
}

Bag* bagOpen(const char* name) {
  if (!name) return nullptr;
  std::lock_guard<std::mutex> lock(registryMutex);
  // operator[] inserts an empty pointer on first use of a name, and the next line fills it. Later
  // opens of the name find the same bag.
  auto& slot = registry()[name];
  if (!slot) slot = std::make_unique<Bag>();
  return slot.get();
}

Bag* bagOpenShared(const char* name) {
  return bagOpen(name);
}

void bagClose(Bag*) {}  // bags live for the whole process

int bagGetString(Bag* bag, const char* key, char* buffer, int size) {
  const std::string text = bagGetString(bag, key);
  // With no buffer, the full length is answered, so a caller can size its buffer first. Otherwise
  // the text is cut to size - 1 bytes: "hello" with size 4 copies "hel" and answers 3.
  if (!buffer || size <= 0) return static_cast<int>(text.size());
  const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

std::string bagGetString(Bag* bag, const char* key) {
  if (!bag || !key) return {};
  std::lock_guard<std::mutex> lock(bag->mutex);
  auto it = bag->items.find(key);
  return it == bag->items.end() ? std::string() : itemText(it->second);
}

int32_t bagGetNumeric(Bag* bag, const char* key) {
  if (!bag || !key) return 0;
  std::lock_guard<std::mutex> lock(bag->mutex);
  auto it = bag->items.find(key);
  if (it == bag->items.end()) return 0;
  if (auto n = std::get_if<int32_t>(&it->second)) return *n;
  if (std::holds_alternative<Table>(it->second)) return 0;
  // strtol reads a leading number, so "12abc" gives 12 and "abc" gives 0. Its long result is
  // narrowed to 32 bits here.
  return static_cast<int32_t>(std::strtol(itemText(it->second).c_str(), nullptr, 10));
}

int bagGetType(Bag* bag, const char* key) {
  if (!bag || !key) return 0;
  std::lock_guard<std::mutex> lock(bag->mutex);
  auto it = bag->items.find(key);
  // The variant's alternatives are in the order of the kinds.
  return it == bag->items.end() ? kBagAbsent : static_cast<int>(it->second.index()) + kBagText;
}

std::vector<uint8_t> bagGetItem(Bag* bag, const char* key) {
  if (!bag || !key) return {};
  std::lock_guard<std::mutex> lock(bag->mutex);
  auto it = bag->items.find(key);
  if (it == bag->items.end()) return {};
  if (auto b = std::get_if<Bytes>(&it->second)) return *b;
  if (auto n = std::get_if<int32_t>(&it->second)) {
    Bytes out(4);
    // The number's four bytes are copied in the machine's own byte order.
    std::memcpy(out.data(), n, 4);
    return out;
  }
  if (auto s = std::get_if<std::string>(&it->second)) {
    Bytes out(s->begin(), s->end());
    // A text item comes back with a terminating zero byte, so its length is one more than the
    // text's.
    out.push_back(0);
    return out;
  }
  return {};
}

int bagGetItem(Bag* bag, const char* key, void* buffer, int size) {
  const Bytes bytes = bagGetItem(bag, key);
  // Unlike bagGetString, a missing buffer answers 0 here, not the item's size.
  if (!buffer || size <= 0) return 0;
  const std::size_t n = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(size));
  if (n) std::memcpy(buffer, bytes.data(), n);
  return static_cast<int>(n);
}

void bagSetString(Bag* bag, const char* key, const char* text) {
  if (!bag || !key) return;
  {
    std::lock_guard<std::mutex> lock(bag->mutex);
    // A null text stores an empty text item; it does not remove the item.
    bag->items[key] = std::string(text ? text : "");
  }
  notify(bag, key);
}

void bagSetNumeric(Bag* bag, const char* key, int32_t value) {
  if (!bag || !key) return;
  {
    std::lock_guard<std::mutex> lock(bag->mutex);
    bag->items[key] = value;
  }
  notify(bag, key);
}

void bagSetItem(Bag* bag, const char* key, const void* data, int size) {
  if (!bag || !key) return;
  {
    std::lock_guard<std::mutex> lock(bag->mutex);
    // A null pointer or a size of zero or less removes the item. Watchers are told in either case,
    // even when there was nothing to remove.
    if (!data || size <= 0) {
      bag->items.erase(key);
    } else {
      const auto* p = static_cast<const uint8_t*>(data);
      bag->items[key] = Bytes(p, p + size);
    }
  }
  notify(bag, key);
}

void bagSetTable(Bag* bag, const char* key, const Table* table) {
  if (!bag || !key) return;
  {
    std::lock_guard<std::mutex> lock(bag->mutex);
    // A null table removes the item.
    if (!table)
      bag->items.erase(key);
    else
      bag->items[key] = *table;
  }
  notify(bag, key);
}

Table* bagGetTable(Bag* bag, const char* key) {
  if (!bag || !key) return nullptr;
  std::lock_guard<std::mutex> lock(bag->mutex);
  auto it = bag->items.find(key);
  if (it == bag->items.end()) return nullptr;
  // A fresh heap copy, so later changes to the bag never reach the caller's table. The caller
  // frees it with tableDestroy.
  if (auto t = std::get_if<Table>(&it->second)) return new Table(*t);
  return nullptr;
}

int bagTableFindField(Bag* bag, const char* key, const void* value, int length, int field, int) {
  if (!bag || !key || !value || length < 0) return -1;
  std::lock_guard<std::mutex> lock(bag->mutex);
  auto it = bag->items.find(key);
  if (it == bag->items.end()) return -1;
  auto t = std::get_if<Table>(&it->second);
  if (!t) return -1;
  // The wanted value is exactly length bytes and may hold zero bytes. The comparison is byte for
  // byte, so it is case-sensitive.
  const std::string wanted(static_cast<const char*>(value), static_cast<std::size_t>(length));
  for (std::size_t r = 0; r < t->rows.size(); ++r) {
    // An out-of-range field matches no row rather than failing the call. The first matching row in
    // row order wins.
    if (field >= 0 && static_cast<std::size_t>(field) < t->rows[r].size() && t->rows[r][field] == wanted)
      return static_cast<int>(r);
  }
  return -1;
}

Table* tableCreate(int fieldCount, int) {
  auto* t = new Table;
  // A negative field count makes a table with no fields.
  t->fieldNames.resize(fieldCount > 0 ? fieldCount : 0);
  return t;
}

int tableSetField(Table* table, int row, int fieldIndex, const char* name) {
  // Only the field-name row is accepted, and fieldIndex must be one of the fields made by
  // tableCreate.
  if (!table || row != kTableFieldRow || fieldIndex < 0 ||
      static_cast<std::size_t>(fieldIndex) >= table->fieldNames.size())
    return -1;
  table->fieldNames[fieldIndex] = name ? name : "";
  return fieldIndex;
}

int tableSetRow(Table* table, int row, const char* record, int size) {
  if (!table) return -1;
  // The record is split into as many fields as the table has. Setting the field names therefore
  // cannot change the field count: extra names are dropped and missing ones are empty.
  auto fields = splitRecord(record, size, table->fieldNames.size());
  if (row == kTableFieldNames) {
    table->fieldNames = std::move(fields);
    return 0;
  }
  if (row == kTableAppend) {
    table->rows.push_back(std::move(fields));
    return static_cast<int>(table->rows.size()) - 1;
  }
  // Only an existing row can be replaced. New rows come from kTableAppend.
  if (row < 0 || static_cast<std::size_t>(row) >= table->rows.size()) return -1;
  table->rows[row] = std::move(fields);
  return row;
}

int tableAddRow(Table* table, int row) {
  if (!table || row != kTableAppend) return -1;
  // Appends a row of empty fields, one for each field name.
  table->rows.emplace_back(table->fieldNames.size());
  return static_cast<int>(table->rows.size()) - 1;
}

int tableRowCount(const Table* table) {
  return table ? static_cast<int>(table->rows.size()) : 0;
}
int tableFieldCount(const Table* table) {
  return table ? static_cast<int>(table->fieldNames.size()) : 0;
}

std::string tableFieldName(const Table* table, int field) {
  if (!table || field < 0 || static_cast<std::size_t>(field) >= table->fieldNames.size()) return {};
  return table->fieldNames[field];
}

std::string tableGetField(const Table* table, int row, int field) {
  if (!table || row < 0 || static_cast<std::size_t>(row) >= table->rows.size() || field < 0 ||
      static_cast<std::size_t>(field) >= table->rows[row].size())
    return {};
  return table->rows[row][field];
}

void tableDestroy(Table* table) {
  delete table;
}

}  // namespace purlgate
