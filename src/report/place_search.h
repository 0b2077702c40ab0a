// A place of the save named by a player: by its name, whatever its case and accents (the
// search keys of text/fold.h), or by its slot number; with the places it might have meant when
// the name fits none or several.
#ifndef RIDEDOV_REPORT_PLACE_SEARCH_H_
#define RIDEDOV_REPORT_PLACE_SEARCH_H_

#include <string_view>
#include <vector>

#include "report/quest_view.h"

namespace ridedov::report {

struct PlaceSearch {
  enum Outcome {
    kFound,      ///< `place` is the one place meant
    kUnknown,    ///< no place fits; `candidates` holds names like it, if any
    kAmbiguous,  ///< several places fit; `candidates` holds them
  } outcome = kUnknown;
  const MapPlace* place = nullptr;
  /// At most kMostCandidates: in slot order, or for kUnknown the closest names first.
  std::vector<const MapPlace*> candidates;
  std::size_t fitting = 0;  ///< how many places fit, for kAmbiguous
};

inline constexpr std::size_t kMostCandidates = 8;

/// The loaded place (one of `places`) that `typed` (UTF-8) names: digits alone are a slot
/// number; otherwise, blanks at either end left out and folded, the one place whose shown name
/// folds to the same key, else the one place whose key holds it. Several such places are
/// ambiguous; none is unknown, and the candidates are the places whose keys lie within a few
/// letters of it (closest first).
PlaceSearch find_place(const std::vector<MapPlace>& places, std::string_view typed);

}  // namespace ridedov::report

#endif  // RIDEDOV_REPORT_PLACE_SEARCH_H_
