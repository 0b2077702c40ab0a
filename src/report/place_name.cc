/*
 * Turns a stored name into the text the views show, with the slot's number standing in for an
 * empty one. The overloads for places and landmarks all end in append_shown_place_name, so the
 * rule is kept in one place.
 */
#include "report/place_name.h"

#include <charconv>

#include "text/cp437.h"

namespace ridedov::report {

void append_shown_place_name(std::string_view stored_name, int slot, std::string* out) {
  // Callers may pass a whole fixed-size array, so the bytes from the first NUL on are dropped
  // before the test for an empty name.
  const std::size_t nul = stored_name.find('\0');
  if (nul != std::string_view::npos) stored_name = stored_name.substr(0, nul);
  if (!stored_name.empty()) {
    text::append_cp437_as_utf8(stored_name, out);
    return;
  }
  // Sixteen bytes hold any 32-bit int with its sign (11 characters at most), so to_chars cannot
  // run out of room.
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, slot).ptr;
  *out += "place ";
  out->append(digits, static_cast<std::size_t>(end - digits));
}

std::string shown_place_name(std::string_view stored_name, int slot) {
  std::string name;
  append_shown_place_name(stored_name, slot, &name);
  return name;
}

std::string shown_place_name(const PlaceRef& place) {
  return shown_place_name({place.name.data(), place.name.size()}, place.slot);
}

std::string shown_place_name(const MapPlace& place) {
  return shown_place_name({place.name.data(), place.name.size()}, place.slot);
}

std::string shown_landmark_name(const QuestView& quest) {
  if (!quest.has_bearing) return std::string();
  return shown_place_name({quest.landmark_full_name.data(), quest.landmark_full_name.size()},
                          quest.landmark_slot);
}

}  // namespace ridedov::report
