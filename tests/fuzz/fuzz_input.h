// How one fuzz input stands for one run: the save number typed, verbose mode, which files the
// game directory holds and under which names, the item list file and the save file.
//
//   byte 0       control bits:
//                  bit 0     verbose: a second argument follows the save number
//                  bits 1-2  length of the save number text minus one (1 to 4 bytes)
//                  bit 3     implied blocks: when the image reaches byte 241 (block_count),
//                            it is padded with zeros to 393 bytes and 554 * block_count zero
//                            bytes go in at offset 393, so a block_count of 255 costs no input
//                  bit 4     no save file;  bit 5  no item list file
//                  bit 6     names stored in the other letter case ("rxsave<n>.sav",
//                            "TESSMERE.LST"), found by the lookup that ignores case
//                  bit 7     not used
//   next L bytes the save number text as typed; a NUL byte rejects the input, since no
//                command line can hold one
//   next 2 bytes K, the item list length, little-endian; cut to the bytes that remain
//   next K bytes the item list file
//   the rest     the save image (with bit 3, the file without its blocks)
//
// A stored event_count that reaches more than kRecordsPastEnd records past the image's last
// byte is then cut down to that: zero records past the end take the paths of the first one,
// and thousands of them only slow the fuzzer down (the damaged-save table runs such counts).
//
// An input shorter than the control byte, the save number and the length is rejected.
#ifndef RIDEDOV_TESTS_FUZZ_FUZZ_INPUT_H_
#define RIDEDOV_TESTS_FUZZ_FUZZ_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ridedov::fuzz {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kBlocksOffset = 393;
inline constexpr std::size_t kBlockCountOffset = 241;
inline constexpr std::size_t kBlockSize = 554;
inline constexpr std::size_t kEventSize = 48;
inline constexpr std::size_t kRecordsPastEnd = 4;

struct FuzzInput {
  std::string save_number = "1";  ///< 1 to 4 bytes, no NUL
  bool verbose = false;
  bool implied_blocks = false;
  bool save_present = true;
  bool item_list_present = true;
  bool other_case_names = false;
  Bytes item_list;
  Bytes save;  ///< the save file as the run sees it, blocks included
};

/// Splits an input as laid out above, the event count bounded; false when it stands for no run.
bool decode_input(const std::uint8_t* data, std::size_t size, FuzzInput* out);

/// The input that decodes to `in` (up to the bound on the event count). With implied blocks the
/// save must hold its whole block area, all zero, else std::invalid_argument; so must a save number
/// of another length or with a NUL, and an item list longer than 65535 bytes.
Bytes encode_input(const FuzzInput& in);

}  // namespace ridedov::fuzz

#endif  // RIDEDOV_TESTS_FUZZ_FUZZ_INPUT_H_
