// The one loader of the camera SDKs that the camera layer binds at run time (FlyCapture and
// Sumix): it opens the SDK by the name the system knows it under, resolves every entry point of
// the SDK's table, and reports the first one it lacks. The tables themselves are each SDK's own
// (FlyCaptureLibrary, SumixLibrary): a subclass lists its entry points in ResolveEntryPoints()
// and ClearEntryPoints().
//
// Without the library, or with any entry point missing, the table stays empty (every entry point
// null), isLoaded() is false and errorText() says why; the camera search then finds no camera of
// that SDK. Not thread-safe: the camera layer loads from start-up or a parked frame thread.
#pragma once

#include <string>
#include <utility>

#include "platform/Library.h"

namespace vistrel {

class CameraSdkLibrary {
 public:
  virtual ~CameraSdkLibrary() = default;
  CameraSdkLibrary(const CameraSdkLibrary&) = delete;
  CameraSdkLibrary& operator=(const CameraSdkLibrary&) = delete;

  // Loads the SDK once (later calls return the first answer); true when every entry point of
  // its table is there.
  bool Load();
  bool isLoaded() const { return loaded_; }
  // Empty when loaded or not yet tried; otherwise which file could not be loaded and why, or
  // which entry point the library lacks.
  const std::string& errorText() const { return errorText_; }

 protected:
  // windowsName: the SDK's file name as the system knows it ("Name.dll", see platform::Library).
  explicit CameraSdkLibrary(std::string windowsName) : windowsName_(std::move(windowsName)) {}

  // Sets every entry point of the table through Resolve().
  virtual void ResolveEntryPoints() = 0;
  // Sets every entry point of the table to null.
  virtual void ClearEntryPoints() = 0;

  // Looks the entry point up by name; a missing one leaves it null and is remembered.
  template <class F>
  void Resolve(F*& entry, const char* name) {
    entry = library_.function<F>(name);
    if (entry == nullptr && missing_.empty()) missing_ = name;
  }

 private:
  std::string windowsName_;
  platform::Library library_;
  std::string missing_;
  std::string errorText_;
  bool tried_ = false;
  bool loaded_ = false;
};

}  // namespace vistrel
