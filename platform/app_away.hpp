#pragma once

namespace sky {

// The app is in the background or its window has lost the focus: the sound is paused and a level
// pauses itself until the app is back. One app runs in a process, so this is the process's own,
// set by AppLifecycle from what the system reports.
bool appAway();

} // namespace sky
