// Moving aside whatever stands where one of the front end's own files must be: a FIFO, a folder,
// a device, a socket or a link where a settings file, its lock or the log goes. Such a thing is
// never read, written through or waited on; it is renamed whole beside itself ("<path>.in-the-way-"
// and the date and time), so nothing of it is lost, and the place is free for a regular file.
//
// Any thread.
#pragma once

#include <QString>

namespace ravix {

// What stands at `path`, in a few words for a log line or a message (platform::describePath's
// kinds): "a FIFO", "a folder", "a character device", "a socket", "a link to nothing", "a link to
// a FIFO", ...; empty when nothing is there, it cannot be looked at, or it is a regular file.
QString notARegularFileText(const QString& path);

// True when something is at `path` (a dangling link counts).
bool pathTaken(const QString& path);

struct MovedAside {
  QString movedTo;  // where it is kept now; empty when it could not be moved
  QString error;    // why it could not be moved
};

// Renames what is at `path` to a free name beside it: "<path>.in-the-way-yyyyMMdd-HHmmss", with
// "-2", "-3", ... added when that is taken (platform::movePathAside).
MovedAside movePathAside(const QString& path);

}  // namespace ravix
