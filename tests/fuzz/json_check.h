// A strict JSON check for the fuzz target: the rules of the tests' parser (support/json_value.h:
// RFC 8259, UTF-8 strings without control characters, no repeated member name, at most 64
// levels), checked in one pass that builds no tree. The tree parser spent more time on the
// map's JSON of each input than all of the program's own runs.
#ifndef RIDEDOV_TESTS_FUZZ_JSON_CHECK_H_
#define RIDEDOV_TESTS_FUZZ_JSON_CHECK_H_

#include <cstddef>
#include <string>

namespace ridedov::fuzz {

/// True when `text` is one JSON document as fixture::parse_json accepts it. *count is then the
/// number of items of the array that is the member `counted` of the top-level object, or -1
/// when there is no such array. On a fault returns false and sets *error to the offset and what
/// was wrong.
bool check_json_document(const std::string& text, const std::string& counted, long* count,
                         std::string* error);

}  // namespace ridedov::fuzz

#endif  // RIDEDOV_TESTS_FUZZ_JSON_CHECK_H_
