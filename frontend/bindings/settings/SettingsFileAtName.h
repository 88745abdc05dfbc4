// What the settings store does at a settings file's name: it looks at what stands there and reads
// it, and it puts a new file there. A file is read only when it is the person's own regular file
// of one name (or, for the organisation-wide file, which may be another user's, any user's
// regular file of one name), with no link of another user on the way; it is opened without
// following a link and without waiting on a FIFO, and told apart from one that another program is
// still writing. A new file is written whole beside the name and exchanged with what stands there
// in one step, so a file another program saved at the name a moment before is found, put back
// and merged, never overwritten.
//
// Any thread; nothing is shared.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>

namespace ravix {

// Enough of what stands at a name to tell that it changed: a file saved by rename is another
// inode, one written in place has another size, modification or change time.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

// What stands at the name now (a link is not followed); exists is false when nothing does.
FileIdentity identityAtName(const QString& file);

// Whose files may be read at a name.
enum class FileOwners {
  Own,     // only the person's own (a profile)
  AnyOne,  // any user's (the organisation-wide file, which an administrator may provide)
};

struct FileLook {
  enum class Kind {
    Missing,    // nothing at the name
    Read,       // a whole file, settled: `bytes` and `identity` are what was read
    Unsettled,  // a file another program is writing now (open for writing, or changed as read)
    Refused,    // something that is not a settings file: `description` says what, whose
    Failed,     // the system refused the read (`description` says why)
  };
  Kind kind = Kind::Missing;
  QByteArray bytes;
  FileIdentity identity;
  QString description;
  // For Read: whether the test that no program has the file open for writing could be made; when
  // not, a file counts as settled only once it has not changed for a while (the caller's rule).
  bool writersKnown = false;
  // For Read and Refused of another user's file: the owner is not the person.
  bool othersFile = false;
};

// Looks at `file` and reads it. The largest file read is 64 MiB.
FileLook lookAtFile(const QString& file, FileOwners owners);

struct FilePut {
  enum class Kind {
    Written,    // the new file stands at the name
    Changed,    // another program's file stood at the name otherwise than `expected`: it was
                // left there (put back), nothing written
    Failed,     // nothing written: `error` is the system's error number
  };
  Kind kind = Kind::Failed;
  int error = 0;
  FileIdentity identity;  // of the new file, when Written
};

// Puts a new file holding `bytes` at the name `file`, written beside it ("<file>.new-<pid>-...")
// and flushed to disk first, when what stands at the name is still `expected` (nothing, when
// expected.exists is false). The new file keeps the access bits of the file it replaces, else
// gets `mode`.
FilePut putFile(const QString& file, const QByteArray& bytes, const FileIdentity& expected,
                mode_t mode);

// What comes between a settings file's name and the rest of the name of a new file beside it.
inline constexpr const char* kNewSettingsFileInfix = ".new-";

}  // namespace ravix
