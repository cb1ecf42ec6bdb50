// SPDX-License-Identifier: GPL-3.0-or-later
// The collection store: named bags of named items (text, signed 32-bit number, raw bytes or table).
// Every operation is one indivisible step under concurrent use from several threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace purlgate {

struct Bag;    // opaque; handles stay valid until bagClose
struct Table;  // a table value owned by the caller

// Opens (creating on first use) the bag of that name; bags live for the whole process.
Bag* bagOpen(const char* name);
// A bag that a host process made; on Linux there is no host, so it is a bag of this process too.
Bag* bagOpenShared(const char* name);
void bagClose(Bag* bag);

// Copies the item as text (at most size bytes including the terminating zero) and returns its length;
// an absent item gives "" and 0, a number its decimal text.
int bagGetString(Bag* bag, const char* key, char* buffer, int size);
std::string bagGetString(Bag* bag, const char* key);
// 0 when absent; a text item gives its decimal value.
int32_t bagGetNumeric(Bag* bag, const char* key);
// The kinds of item, with the numbers bagGetType answers.
enum BagKind : int { kBagAbsent = 0, kBagText = 1, kBagNumber = 2, kBagBytes = 3, kBagTable = 4 };
// kBagAbsent when absent, otherwise the item's kind.
int bagGetType(Bag* bag, const char* key);
// Copies at most size raw bytes and returns how many were copied.
int bagGetItem(Bag* bag, const char* key, void* buffer, int size);
std::vector<uint8_t> bagGetItem(Bag* bag, const char* key);

void bagSetString(Bag* bag, const char* key, const char* text);
void bagSetNumeric(Bag* bag, const char* key, int32_t value);
// data null with size 0 removes the item.
void bagSetItem(Bag* bag, const char* key, const void* data, int size);
// Stores a copy; the caller still owns and destroys its table.
void bagSetTable(Bag* bag, const char* key, const Table* table);
// A copy of a table item (null when the item is absent or no table); the caller destroys it.
Table* bagGetTable(Bag* bag, const char* key);
// Index of the first row of the table item whose field `field` equals the length bytes of value; -1 when
// none. The last two arguments are kept for the call's shape and must be 0.
int bagTableFindField(Bag* bag, const char* key, const void* value, int length, int field, int reserved);

// Watching a bag: the watcher hears the name of every item set or removed, on the thread that did it,
// after the change (a watcher that only passes the news on to its own thread is the safe kind; it must
// not watch or unwatch). bagWatch answers an id for bagUnwatch; once bagUnwatch has returned, the watcher
// is never called again.
using BagWatcher = std::function<void(const std::string& key)>;
int bagWatch(Bag* bag, BagWatcher watcher);
void bagUnwatch(Bag* bag, int id);

constexpr int kTableAppend = -4;
constexpr int kTableFieldNames = -5;
constexpr int kTableFieldRow = -1;

Table* tableCreate(int fieldCount, int reserved);
// Row -1 names field fieldIndex.
int tableSetField(Table* table, int row, int fieldIndex, const char* name);
// record = the row's field values in field order, each followed by a zero byte; size counts every byte.
// Row -4 appends, -5 sets the field names, 0 or more replaces that row. Returns the row index or -1.
int tableSetRow(Table* table, int row, const char* record, int size);
int tableAddRow(Table* table, int row);
int tableRowCount(const Table* table);
int tableFieldCount(const Table* table);
std::string tableFieldName(const Table* table, int field);
std::string tableGetField(const Table* table, int row, int field);
void tableDestroy(Table* table);

}  // namespace purlgate
