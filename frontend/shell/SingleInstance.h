// One front end per user and run: the instance lock that a pass of the start holds from its
// second-copy test to its end, and the local server through which a second start tells the
// running copy that the person launched the front end again.
//
// The lock alone decides which copy runs: of starts that come together exactly one takes it.
// The others hand their launch to it, retrying while it comes up (its server listens only once
// its main window is being built), so that no launch is lost; should it end before it listens,
// or begin to end (its server closes as its exit begins), the first of them to take the lock
// runs instead.
//
// Both are the user's own: the lock file "Ravix.exe.lock" and the server's socket "{Ravix}" lie
// in the user's run-time folder (platform::runtimeRoot(), never a shared temporary folder), and
// both names carry MORVANE_IPC_PREFIX (platform::prefixedFileName), so runs side by side never
// meet. Both survive a crash: the kernel ends a dead copy's lock, and the running copy removes a
// socket left behind by a dead one before it listens (Hub::listenForLaunches), which it may do
// because it holds the lock.
//
// Threads: the GUI thread (announceLaunch needs the application object's thread).
#pragma once

#include <QString>
#include <chrono>

#include "platform/InstanceLock.h"

namespace ravix {

inline constexpr const char* kInstanceLockFileName = "Ravix.exe.lock";
inline constexpr const char* kLaunchServerName = "{Ravix}";
// What a second copy writes once connected (4 bytes, no terminator). The running copy does not
// read it: the connection is the message.
inline constexpr char kLaunchMessage[] = "test";
// How long a second copy waits for the running copy's server to take its connection, and then
// for its message to be written.
inline constexpr std::chrono::milliseconds kLaunchConnectLimit{1000};
// How long a second copy keeps trying to hand its launch to the copy that holds the lock while
// that copy comes up (on a busy machine its start takes seconds), and the pause between tries.
inline constexpr std::chrono::milliseconds kLaunchHandOverLimit{30'000};
inline constexpr std::chrono::milliseconds kLaunchRetryPause{100};

// Takes the instance lock. When another copy holds it, logs at critical level "Sharing Violation
// on Ravix.exe.lock"; when the lock file cannot be made or opened, "Error reading Ravix.exe.lock
// -" and the error number; when the system refuses the lock otherwise, "Unable to obtain file
// lock -" and the error number. Every failure counts as "another copy runs".
platform::InstanceLock acquireInstanceLock();

// True when `lock` failed for another reason than a copy holding it: its file or folder cannot be
// made or opened, or the system refused the lock. No copy can be told of a launch then either.
bool instanceLockUnusable(const platform::InstanceLock& lock);

// What the person is told when the instance lock cannot be made and no running copy took the
// launch: rich text naming the lock file and the reason.
QString instanceLockUnusableText(const platform::InstanceLock& lock);

// The full path of the local server of this user and run: the run-time folder and the prefixed
// "{Ravix}". Empty when the name cannot be made.
QString launchServerName();

// The second copy's side: connects to the running copy's server and, only once connected within
// `connectLimit`, writes kLaunchMessage and waits (as long again) for it to be written, then
// closes. True when the message went out; false, with nothing written, when no server took the
// connection in time, with the reason in `whyNot` when given. Logs nothing.
bool announceLaunch(std::chrono::milliseconds connectLimit = kLaunchConnectLimit,
                    QString* whyNot = nullptr);

// How handLaunchToRunningCopy ended.
enum class LaunchHandOver {
  Heard,      // the running copy took the launch
  LockTaken,  // the copy that held the lock ended first; this start now holds it and runs
  NotHeard,   // no copy took the launch within the limit
};

// A start that found the instance lock held: announces the launch to the copy that holds it
// (announceLaunch) and, while no server takes it, tries again every kLaunchRetryPause, each time
// trying the lock too, up to `limit`. On LockTaken `lock` holds the lock; otherwise it is left
// as it was. A lock that cannot be made at all (instanceLockUnusable) gets one try: no copy can
// be coming up behind it. Logs the first reason a try failed, that it goes on trying once the
// second try failed too, and at which try the running copy took the launch or, when none did,
// how many were made.
LaunchHandOver handLaunchToRunningCopy(platform::InstanceLock& lock,
                                       std::chrono::milliseconds limit = kLaunchHandOverLimit);

}  // namespace ravix
