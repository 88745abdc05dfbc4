// The settings store: Ravix's settings held in memory, and the only code that reads and writes
// its settings files. Every read of a setting is answered from memory; every change is applied in
// memory at once and written off the caller's thread, the whole file in one write, as soon as the
// change ends (a change of several keys, such as a click method's, ends when the last of the
// scopes that make it ends: Settings objects with changes, SettingsChange). No thread that reads
// or changes settings ever waits on a file.
//
// Each file followed is read when it is first followed and again whenever another program
// changed it (seen by inotify on its folder), once that program's file has settled: no program
// has it open for writing and it read the same before and after (where the system cannot tell
// who has it open: it looks whole and has not changed for a second, or three when it does not
// look whole). A file still being written when it is first followed is waited for, within a
// bound, and the log says so. Another program's change is kept key by key, with the keys Ravix
// changed since laid over it (a key both changed goes Ravix's way and is logged with both
// values). Just before a write takes the name the store looks again, and a file that landed
// meanwhile is merged, not overwritten (SettingsFileAtName).
//
// What stands at a name and is not the person's own regular file of one name (a link, a hard
// link, a FIFO, a folder, another user's file, a link of another user on the way) is never read
// as the settings and never written through: it is moved aside and the person told
// (SettingsInTheWay), and the name gets Ravix's settings. The organisation-wide file may be
// another user's (an administrator's): it is read, never written, and a change to it is logged
// as not saved. A write that fails (a full disk, a folder that cannot be written) is logged and
// told once (SettingsWriteReports), and tried again every second until it works.
//
// The store lives as long as the process; close() writes what is pending and stops its thread,
// and is called at every end of the program (quit, a signal, the display gone). Any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <memory>
#include <optional>

#include "IniText.h"

namespace ravix {

class SettingsStore {
 public:
  static SettingsStore& instance();

  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Whose file a followed file may be.
  enum class Use {
    Profile,           // the person's own, read and written
    OrganisationWide,  // read from any user's file, written only when it is the person's own
  };

  // Starts following `file`: reads it now, waiting up to `settleWait` for a file another program
  // is writing (logged when it had to). Nothing happens when it is followed and was read already;
  // a file not read yet (still being written when first followed) is waited for again.
  void follow(const QString& file, Use use,
              std::chrono::milliseconds settleWait = std::chrono::seconds(5));
  // Reads `file` again now, as when it was first followed; Ravix's changes not yet written are
  // laid over what is read. For a file Ravix itself has just written at its name.
  void reread(const QString& file);
  // Takes `text` as the whole of `file`, as a change of Ravix's (the INI editor): its settings
  // are read from it at once, and the next write puts these very bytes at the name (unless
  // another program's change must be merged first).
  void takeText(const QString& file, const QByteArray& text);

  // The text the store will write for `file` while it has changes not yet written; nullopt when
  // the file at its name holds what the store holds.
  std::optional<QByteArray> pendingText(const QString& file) const;

  // The value of `key` ("Group/key") in `file`; nullopt when the file does not hold it.
  std::optional<QVariant> value(const QString& file, const QString& key) const;
  // Every key of `file`, and whether the text read was well-formed.
  IniSettings settingsOf(const QString& file) const;
  bool wellFormed(const QString& file) const;

  // Sets (or removes, with nullopt) `key` in `file`, in memory at once; written once the change
  // ends. A file not followed yet is followed first. With `onlyIfMissing` (a default filled in
  // for a key the file lacks), a value that another program's file gives the key meanwhile wins.
  void change(const QString& file, const QString& key, const std::optional<QVariant>& value,
              bool onlyIfMissing = false);

  // A change in progress: while one is open, nothing is written.
  void openChange();
  void endChange();

  // Blocks until every pending change is written (or a write failed), within `limit`; true when
  // nothing is pending. For the end of the program and for tests; never on the GUI thread while
  // the program runs.
  bool flush(std::chrono::milliseconds limit = std::chrono::seconds(5));

  // Writes what is pending (waiting, within a bound, for files other programs are writing) and
  // stops the store's thread; later changes are written by the caller's thread. Any number of
  // times.
  void close();

  // Writes what is pending and forgets every file followed: for tests that start afresh.
  void forgetAll();

  ~SettingsStore();

  struct State;

 private:
  friend class SettingsStoreWork;
  SettingsStore();
  void endChangeWrites();
  std::unique_ptr<State> state_;
};

// One change of the person's, of one key or several (a click method, the settings a hot-key press
// reads back): what is changed while it is open is written together, once, when the last one
// ends. Open it on the stack around the whole change.
class SettingsChange {
 public:
  SettingsChange() { SettingsStore::instance().openChange(); }
  ~SettingsChange() { SettingsStore::instance().endChange(); }
  SettingsChange(const SettingsChange&) = delete;
  SettingsChange& operator=(const SettingsChange&) = delete;
};

}  // namespace ravix
