// ridedov-map --watch: follows the game while it is played, writing the view again whenever
// the chosen save changes and holds still.
#ifndef RIDEDOV_DRIVER_MAP_WATCH_H_
#define RIDEDOV_DRIVER_MAP_WATCH_H_

#include <cstdio>
#include <string>

#include "driver/map_options.h"
#include "platform/host.h"

namespace ridedov::driver {

/// Writes the view to options.output, then again whenever the chosen save (the newest, or the
/// one numbered) changes and holds still, each time comparing it with the save written before,
/// until Ctrl-C or SIGTERM asks it to stop between two writes. Between changes it sleeps on the
/// system's change notification (or looks every options.interval seconds where there is none).
/// Each write is told on out in one line ("14:03:22 RXSAVE3.SAV: 4 quests (1 new, 0 gone) ->
/// quests.html"); with --open the first written file is opened. A save that cannot be read is
/// told on err and the watch goes on; a file that cannot be written is told on err once, and
/// written again at each look until that succeeds. Once out's reader is gone, the program ends
/// as a closed pipe ends it (platform::end_as_closed_pipe_ends). `folder` is the game folder as
/// messages name it. Returns the exit status: kExitOk once stopped, kExitFailure when out
/// cannot be written for another reason.
int watch_map(const MapOptions& options, platform::Host& host, const std::string& folder,
              std::FILE* out, std::FILE* err);

}  // namespace ridedov::driver

#endif  // RIDEDOV_DRIVER_MAP_WATCH_H_
