// Loads a shared library by the file name the system knows it under ("Name.dll") and finds its
// functions by name; this is how the tracker and the exchange library bind the device library,
// the camera libraries and libtiff, all optional at run time.
//
// Name mapping: "Name.dll" (any case of ".dll") becomes "libName.so"; a name that already ends in
// ".so" or contains ".so." (such as "libtiff.so.6") is used as it stands; any other name X becomes
// "libX.so". A name with a '/' is a path and is loaded from there only.
//
// Search order: beside the program (/proc/self/exe), then beside the shared object that contains
// this platform code (so a client program elsewhere still finds the libraries beside the
// exchange library), then the system's normal search path.
//
// Threads: load() may be called from any thread. The loaded library stays loaded until the last
// Library handle for it is destroyed; functions taken from it must not be called after that.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class Library {
 public:
  // Loads the library. On failure isLoaded() is false and errorText() says which file was looked
  // for and why it could not be loaded; never throws.
  static Library load(std::string_view windowsName);

  // The file name load() looks for ("Name.dll" -> "libName.so").
  static std::string fileNameFor(std::string_view windowsName);

  Library() = default;
  Library(Library&& other) noexcept;
  Library& operator=(Library&& other) noexcept;
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  ~Library();

  bool isLoaded() const { return handle_ != nullptr; }
  // Empty when loaded; otherwise why not.
  const std::string& errorText() const { return errorText_; }
  // The path the library was loaded from, as found ("" when not loaded).
  const std::string& path() const { return path_; }

  // The address of the exported symbol `name`, or nullptr when not loaded or not exported.
  void* symbol(const char* name) const;

  // The exported function `name` as a pointer of type F*, or nullptr (see symbol()). The caller
  // is responsible for F matching the function's real signature.
  template <class F>
  F* function(const char* name) const {
    return reinterpret_cast<F*>(symbol(name));
  }

 private:
  void* handle_ = nullptr;
  std::string errorText_;
  std::string path_;
};

}  // namespace platform
