// What a Ravix that crashed (a kill, a power cut) may leave of its settings writes: a new file
// beside a settings file that was never renamed over it ("Ravix.ini.new-*"), and the private folder
// of its working copies in the run-time folder ("ravix-settings-PID-*"). The settings store removes
// them when it starts, before it makes anything of its own.
//
// Any thread; call it only while holding the instance lock, so no other pass of Ravix is writing.
#pragma once

namespace ravix {

// What comes between a settings file's name and the random part of a new file beside it.
inline constexpr const char* kNewSettingsFileInfix = ".new-";
// How the working copies' folders in the run-time folder begin; the process id follows.
inline constexpr const char* kWorkingCopiesPrefix = "ravix-settings-";

// Removes the new files of the user's own left beside the organisation-wide settings file and
// every profile's settings file, and the working copies' folders of processes that no longer run.
// Links and what is not the user's are left alone. Logs what it removed.
void removeSettingsLeftovers();

}  // namespace ravix
