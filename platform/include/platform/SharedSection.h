// A named block of memory shared by every process that opens it by name (the exchange library's
// shared block lives in one). It exists while any handle to it is open anywhere; the first handle
// opened after the last one closed sees a fresh, zero-filled section, also when the previous
// users crashed. A process that ends through std::quick_exit (a fatal end, the end without a
// display: no destructor runs) still removes the names of the objects it is the last user of,
// as the handles it holds then would.
//
// Lifetime: each handle holds a shared lock (an open-file-description lock) on the
// shared-memory object. A handle that can take the lock exclusively is the only user: it zeroes
// the object and reports Created. The last handle to close removes the name. A section that a
// crashed process left behind is therefore never taken for a live one.
//
// Ownership: objects are made owner-only (mode 0600) under names that carry the user, in the
// user's private folder (ipcObjectFolder(), IpcName.h), where no other user can put one. Where
// that folder is the shared /dev/shm, whatever is found under such a name and is not the user's
// own object (an object of another user, one that other users may open, or anything but a plain
// file: a folder, a link, a FIFO, a socket, a device) is refused with status ForeignObject and
// never opened, mapped, locked, resized or removed: another local user can neither read nor
// change this user's objects, nor make this user's writes vanish into an object of theirs, nor
// pass for another copy of a program. refusal() then says what stands there and whose it is.
//
// Threads: a handle may be used and destroyed on any thread; the memory itself has no guard
// (use a NamedMutex). A forked child inherits the mapping but never removes the name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/IpcName.h"
#include "platform/IpcTypes.h"

namespace platform {

class SharedSection {
 public:
  // How a handle comes to the object.
  enum class OpenMode { CreateOrOpen, OpenExisting };

  // Opens the live section `name`, or creates it (zero-filled) when no live one exists.
  // status(): Created or OpenedExisting on success; InvalidName for a bad name; ForeignObject for
  // something at the name that is not the user's own object (see above); Failed when the system
  // refuses, when sizeBytes is 0, or when the live section is smaller than sizeBytes. A live
  // section larger than sizeBytes is mapped only up to sizeBytes.
  static SharedSection createOrOpen(std::string_view name, std::size_t sizeBytes);

  // Opens the live section `name`; never creates one. status(): OpenedExisting, NotFound when no
  // live section has this name (a stale object that nobody holds is removed), InvalidName,
  // ForeignObject or Failed as above.
  static SharedSection openExisting(std::string_view name, std::size_t sizeBytes);

  // The object behind every named kernel object: the same lifetime rule under the kind's own
  // name. When this handle creates the object, `initialise` (when not null) runs on the zeroed
  // memory before any other handle can see it; when it returns false the object is dropped and
  // the status is Failed. Other code uses the two functions above.
  using Initialiser = bool (*)(std::byte* data, std::size_t sizeBytes, const void* context);
  static SharedSection open(IpcKind kind, std::string_view name, std::size_t sizeBytes,
                            OpenMode mode, Initialiser initialise = nullptr,
                            const void* context = nullptr);

  // An invalid handle (status Failed, no memory).
  SharedSection() = default;
  SharedSection(SharedSection&& other) noexcept;
  SharedSection& operator=(SharedSection&& other) noexcept;
  SharedSection(const SharedSection&) = delete;
  SharedSection& operator=(const SharedSection&) = delete;
  // Unmaps; the last handle anywhere removes the name.
  ~SharedSection();

  OpenStatus status() const { return status_; }
  // With status ForeignObject: one line that names the file at the object's name, what it is,
  // its owner's user id and its mode, for the program's log and messages ("/dev/shm/... is a
  // folder of user 1001 (mode 0755), not an object of user 1000 alone: refused"). Empty
  // otherwise.
  const std::string& refusal() const { return refusal_; }
  bool isValid() const { return data_ != nullptr; }
  // True when this handle started the section (status() == Created).
  bool createdNew() const { return status_ == OpenStatus::Created; }
  // The section's memory (sizeBytes long, 64-byte aligned); nullptr when not valid. Stays
  // valid until this handle is destroyed or moved from.
  std::byte* data() const { return data_; }
  std::size_t size() const { return size_; }

  // Gives up this handle without unmapping or unlocking: the memory and the object stay alive
  // until this process ends. Used when memory in the section must outlive the handle (a mutex
  // that a thread of this process still owns). The handle becomes invalid.
  void keepUntilProcessExit();

  // Removes the name when this handle is the object's last user, keeping the memory mapped and
  // the handle valid: for a process that ends while its threads may still use the memory, so
  // that no name outlives the process. A later opener then starts a fresh object. Otherwise the
  // handle stops counting as a user, so that whichever of the others lets go last removes the
  // name (holders that let go at once each see the others).
  void removeNameIfLastUser();

 private:
  void close();

  OpenStatus status_ = OpenStatus::Failed;
  int fd_ = -1;
  void* mapping_ = nullptr;  // Start of the whole mapping (header + data).
  std::size_t mappingBytes_ = 0;
  std::byte* data_ = nullptr;
  std::size_t size_ = 0;
  std::string path_;  // The object's file (IpcName.h).
  std::string refusal_;
  int openerPid_ = 0;  // A forked child never removes the name on the parent's behalf.
};

}  // namespace platform
