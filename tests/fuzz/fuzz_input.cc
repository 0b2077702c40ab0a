/*
 * Converts between a fuzzer's flat byte string and the FuzzInput that describes one run. Decoding
 * reads the control byte, save number and item list in order, takes what remains as the save,
 * restores implied blocks and finally bounds the event count. Encoding writes the same layout
 * back, and throws where the layout could not carry the input faithfully.
 */
#include "fuzz/fuzz_input.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace ridedov::fuzz {

namespace {

constexpr std::uint8_t kVerbose = 1u << 0;
constexpr unsigned kNumberLengthShift = 1;
constexpr std::uint8_t kImpliedBlocks = 1u << 3;
constexpr std::uint8_t kNoSave = 1u << 4;
constexpr std::uint8_t kNoItemList = 1u << 5;
constexpr std::uint8_t kOtherCase = 1u << 6;
constexpr std::size_t kLongestNumber = 4;
constexpr std::size_t kLongestItemList = 0xFFFF;

// The image must reach past kBlockCountOffset; callers check the size first. The count is one
// byte, so the result is at most 255 * 554 = 141270.
std::size_t block_area_size(const Bytes& image) { return kBlockSize * image[kBlockCountOffset]; }

// Cuts a stored event_count that reaches more than kRecordsPastEnd records past the save's last
// byte down to that. Records wholly past the end read as zero and take the paths the first of
// them takes; thousands of them only cost time (the damaged-save table runs such counts).
void bound_event_count(Bytes& save) {
  // An image too short to hold the block count is taken as having no blocks; the size check below
  // then returns.
  const std::size_t blocks = save.size() > kBlockCountOffset ? save[kBlockCountOffset] : 0;
  const std::size_t count_at = kBlocksOffset + kBlockSize * blocks;
  // A count cut after its low byte is at most 255.
  if (save.size() < count_at + 2) return;
  const int stored = save[count_at] | (save[count_at + 1] << 8);
  if (stored >= 0x8000) return;  // negative: no record is read
  const std::size_t first = count_at + 2;
  // Rounds up, so a record cut by the end counts as touching. With no blocks and a 500-byte save,
  // first is 395, the 105 bytes left touch 3 records, and the bound is 7: a stored 300 becomes 7.
  const std::size_t touching = (save.size() - first + kEventSize - 1) / kEventSize;
  const std::size_t bound = touching + kRecordsPastEnd;
  if (static_cast<std::size_t>(stored) <= bound) return;
  // The bound is below the stored count here, hence below 0x8000, and fits the two bytes.
  save[count_at] = static_cast<std::uint8_t>(bound & 0xFFu);
  save[count_at + 1] = static_cast<std::uint8_t>(bound >> 8);
}

}  // namespace

bool decode_input(const std::uint8_t* data, std::size_t size, FuzzInput* out) {
  if (size < 1) return false;
  const std::uint8_t control = data[0];
  const std::size_t number_length = 1 + ((control >> kNumberLengthShift) & 3u);
  // Covers the number and both length bytes, so the reads below stay inside data. Every rejection
  // comes before the first write to *out.
  if (size < 1 + number_length + 2) return false;
  const std::uint8_t* number = data + 1;
  if (std::memchr(number, 0, number_length) != nullptr) return false;

  const std::uint8_t* rest = number + number_length;
  std::size_t left = size - 1 - number_length;
  const std::size_t wanted = static_cast<std::size_t>(rest[0] | (rest[1] << 8));
  rest += 2;
  left -= 2;
  const std::size_t item_length = std::min(wanted, left);

  out->save_number.assign(reinterpret_cast<const char*>(number), number_length);
  out->verbose = (control & kVerbose) != 0;
  out->implied_blocks = (control & kImpliedBlocks) != 0;
  out->save_present = (control & kNoSave) == 0;
  out->item_list_present = (control & kNoItemList) == 0;
  out->other_case_names = (control & kOtherCase) != 0;
  out->item_list.assign(rest, rest + item_length);
  out->save.assign(rest + item_length, rest + left);

  Bytes& save = out->save;
  if (out->implied_blocks && save.size() > kBlockCountOffset) {
    // The insert position must exist, so an image ending between the block count and the blocks is
    // padded first.
    if (save.size() < kBlocksOffset) save.resize(kBlocksOffset, 0);
    // The block count lies before the insert position and keeps its value. A count of 2 puts in
    // 1108 zeros and moves the event count from 393 to 1501.
    save.insert(save.begin() + static_cast<std::ptrdiff_t>(kBlocksOffset), block_area_size(save),
                0);
  }
  // Must follow the insertion, since the event count is located behind the blocks.
  bound_event_count(save);
  return true;
}

Bytes encode_input(const FuzzInput& in) {
  const std::size_t number_length = in.save_number.size();
  if (number_length < 1 || number_length > kLongestNumber ||
      in.save_number.find('\0') != std::string::npos) {
    throw std::invalid_argument("save number must be 1 to 4 bytes without NUL");
  }
  if (in.item_list.size() > kLongestItemList) {
    throw std::invalid_argument("item list longer than 65535 bytes");
  }
  std::uint8_t control = static_cast<std::uint8_t>((number_length - 1) << kNumberLengthShift);
  if (in.verbose) control |= kVerbose;
  if (in.implied_blocks) control |= kImpliedBlocks;
  // The two file bits mean absence, so they are set when the flag is false.
  if (!in.save_present) control |= kNoSave;
  if (!in.item_list_present) control |= kNoItemList;
  if (in.other_case_names) control |= kOtherCase;

  Bytes out;
  out.reserve(1 + number_length + 2 + in.item_list.size() + in.save.size());
  out.push_back(control);
  out.insert(out.end(), in.save_number.begin(), in.save_number.end());
  out.push_back(static_cast<std::uint8_t>(in.item_list.size() & 0xFFu));
  out.push_back(static_cast<std::uint8_t>(in.item_list.size() >> 8));
  out.insert(out.end(), in.item_list.begin(), in.item_list.end());

  if (!in.implied_blocks) {
    out.insert(out.end(), in.save.begin(), in.save.end());
    return out;
  }
  // The first test guards the second, which reads the block count out of the save.
  if (in.save.size() < kBlocksOffset || in.save.size() < kBlocksOffset + block_area_size(in.save)) {
    throw std::invalid_argument("implied blocks need the whole block area in the save");
  }
  const auto blocks_begin = in.save.begin() + static_cast<std::ptrdiff_t>(kBlocksOffset);
  const auto blocks_end = blocks_begin + static_cast<std::ptrdiff_t>(block_area_size(in.save));
  // Decoding can only put zeros back, so any other byte here would be lost without notice.
  if (std::any_of(blocks_begin, blocks_end, [](std::uint8_t b) { return b != 0; })) {
    throw std::invalid_argument("implied blocks must be all zero");
  }
  out.insert(out.end(), in.save.begin(), blocks_begin);
  out.insert(out.end(), blocks_end, in.save.end());
  return out;
}

}  // namespace ridedov::fuzz
