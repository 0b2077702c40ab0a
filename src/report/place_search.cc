/*
 * Finds the place a typed text means by trying ever looser matches: slot number, equal key, key
 * that holds the typed one, and last the keys a few edits away. The first step that fits decides,
 * and the near names are offered as candidates but never taken as found. Typed text and shown
 * names go through the same folding, so they compare byte by byte.
 */
#include "report/place_search.h"

#include <algorithm>
#include <string>

#include "report/place_name.h"
#include "text/fold.h"

namespace ridedov::report {

namespace {

// At most six digits, so that std::stoi in find_place cannot overflow and throw; a longer run of
// digits is searched for as a name.
bool is_digits(std::string_view text) {
  return !text.empty() && text.size() <= 6 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The number of single-byte insertions, removals and changes that make a into b.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  // One row of the distance table is enough: after round i, row[j] is the distance from the first
  // i bytes of a to the first j of b.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Kept before row[j] is overwritten, since the next column needs it as its diagonal.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1] ? 1 : 0)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Expects at least one place: an empty list would come out as ambiguous.
PlaceSearch of_fitting(std::vector<const MapPlace*> fitting) {
  PlaceSearch search;
  // Counted before the list is cut, so 20 fitting places give fitting 20 with 8 candidates.
  search.fitting = fitting.size();
  if (fitting.size() == 1) {
    search.outcome = PlaceSearch::kFound;
    search.place = fitting.front();
    return search;
  }
  search.outcome = PlaceSearch::kAmbiguous;
  if (fitting.size() > kMostCandidates) fitting.resize(kMostCandidates);
  search.candidates = std::move(fitting);
  return search;
}

}  // namespace

// The result points into `places`, so that vector must outlive it and not be changed meanwhile.
PlaceSearch find_place(const std::vector<MapPlace>& places, std::string_view typed) {
  typed = trimmed(typed);
  if (is_digits(typed)) {
    const int slot = std::stoi(std::string(typed));
    PlaceSearch search;
    for (const MapPlace& place : places) {
      if (place.slot != slot) continue;
      search.outcome = PlaceSearch::kFound;
      search.place = &place;
      search.fitting = 1;
    }
    // A number no place has ends here as unknown without candidates; it is not tried as a name.
    return search;
  }
  const std::string key = text::fold_typed_text(typed);
  std::vector<std::string> keys;
  keys.reserve(places.size());
  for (const MapPlace& place : places) {
    // Folding the shown name rather than the stored one lets "place 130" find a nameless slot.
    keys.push_back(text::fold_typed_text(shown_place_name(place)));
  }
  std::vector<const MapPlace*> equal;
  std::vector<const MapPlace*> holding;
  for (std::size_t p = 0; p < places.size(); ++p) {
    if (keys[p] == key) equal.push_back(&places[p]);
    // An empty key would be found in every name, so it is kept out.
    if (!key.empty() && keys[p].find(key) != std::string::npos) holding.push_back(&places[p]);
  }
  // Equal keys go first, so a name that is also part of a longer one can still be found.
  if (!equal.empty()) return of_fitting(equal);
  if (!holding.empty()) return of_fitting(holding);
  // Names within a third of the typed name's letters, at least two, of it.
  const std::size_t near = std::max<std::size_t>(2, key.size() / 3);
  std::vector<std::pair<std::size_t, const MapPlace*>> like;
  for (std::size_t p = 0; p < places.size(); ++p) {
    const std::size_t d = edit_distance(key, keys[p]);
    // "Saltmarch" has 9 letters, so near is 3: Saltmarsh at 1 and Saltreach at 3 are both kept.
    if (d <= near) like.push_back({d, &places[p]});
  }
  std::stable_sort(like.begin(), like.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  PlaceSearch search;
  for (std::size_t c = 0; c < like.size() && c < kMostCandidates; ++c) {
    search.candidates.push_back(like[c].second);
  }
  return search;
}

}  // namespace ridedov::report
