#pragma once

namespace app {

// The start-up hide: 0 nothing to do, 1 hide the main window at the next timer tick,
// 2 done. It never goes back to 0 during a run.
inline int HideOnStart = 0;

} // namespace app
