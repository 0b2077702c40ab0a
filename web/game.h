// One game folder of the page as the player picked it, with the overview of the save last
// asked for, which every view of that save answers from.
#ifndef RIDEDOV_WEB_GAME_H_
#define RIDEDOV_WEB_GAME_H_

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "map/quest_table.h"
#include "picked_folder.h"
#include "report/quest_view.h"

// One game folder as the player picked it, and the last result asked of it.
struct RidedovGame {
  ridedov::web::PickedFolder host;
  std::string output;
  // The overview last asked for, and the number it was asked by; dropped when bytes change.
  std::unique_ptr<ridedov::report::SaveOverview> overview;
  std::string overview_number;
  // The overview's quests in the table's order, once asked for.
  std::vector<std::size_t> order;
  bool order_made = false;

  void changed() { drop_overview(); }
  void drop_overview() {
    overview.reset();
    order.clear();
    order_made = false;
  }
  const std::vector<std::size_t>& table_order() {
    if (!order_made) order = ridedov::map::table_order(*overview);
    order_made = true;
    return order;
  }
};

namespace ridedov::web {

/// The overview of the save `number` names (the newest for none, an entry of SAVES by its
/// name as listed, or a number as the program takes its first argument), loaded as the program
/// loads it and kept in the game until its bytes change. Null when there is no such save or a
/// file cannot be opened.
const report::SaveOverview* overview_for(RidedovGame& game, const char* number);

/// The map of the overview as the page shows it (its route too, when it has one): the <svg>
/// element without its header line, legend or north arrow, a NUL, then the legend's lines as
/// map::append_legend_json writes them.
void append_figure(const report::SaveOverview& overview, std::string* out);

}  // namespace ridedov::web

#endif  // RIDEDOV_WEB_GAME_H_
