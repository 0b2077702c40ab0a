// Item list file: 3 leading bytes never read, then item record k (46 bytes) at 3 + 46*k, to the
// end of the file. The item's name runs from the record's first byte to its first NUL. No count
// is stored; record 0 is never asked for, since an item number of 0 means no item.
#ifndef RIDEDOV_DATA_ITEM_LIST_H_
#define RIDEDOV_DATA_ITEM_LIST_H_

#include <cstdint>

namespace ridedov::data {

inline constexpr int kItemRecordSize = 46;

/// Offset of item record k, exact for any k, negative ones included.
constexpr std::int64_t item_record_offset(int k) { return 3 + std::int64_t{kItemRecordSize} * k; }

/// One past the furthest byte of the item list that any read reaches: the end of record 32767,
/// the highest item number a 16-bit word holds.
inline constexpr std::int64_t kItemListReach = item_record_offset(32767) + kItemRecordSize;

}  // namespace ridedov::data

#endif  // RIDEDOV_DATA_ITEM_LIST_H_
