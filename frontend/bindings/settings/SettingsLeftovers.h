// What a Ravix that crashed (a kill, a power cut) may leave of its settings writes: a new file
// beside a settings file that was never put at its name ("Ravix.ini.new-<pid>-*"). Removed when
// Ravix starts, before it writes anything of its own; a new file of a process that still runs is
// that process's write in progress and is left alone.
//
// Any thread; call it only while holding the instance lock, so no other pass of Ravix is writing.
#pragma once

namespace ravix {

// Removes the new files of the user's own left beside the organisation-wide settings file and
// every profile's settings file by processes that no longer run. Links and what is not the user's
// are left alone. Logs what it removed.
void removeSettingsLeftovers();

}  // namespace ravix
