// Loading optional shared libraries by the names the system knows them under, beside the
// program, beside the library that asks, or on the system's search path.
#include "platform/Library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "platform/DataFolders.h"

namespace platform {
namespace {

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  text.remove_prefix(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    const char a =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (a != suffix[i]) return false;
  }
  return true;
}

// A function of this library: dladdr() on it names the shared object the platform code is
// linked into (the exchange library, or the program itself).
void anchor() {}

std::filesystem::path folderOfThisCode() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&anchor), &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  const std::filesystem::path file(info.dli_fname);
  if (!file.is_absolute()) return {};
  std::error_code error;
  const auto canonical = std::filesystem::canonical(file, error);
  return error ? file.parent_path() : canonical.parent_path();
}

std::string lastDlError() {
  const char* text = dlerror();
  return text != nullptr ? text : "unknown error";
}

}  // namespace

std::string Library::fileNameFor(std::string_view windowsName) {
  const auto slash = windowsName.rfind('/');
  const std::string_view folder =
      slash == std::string_view::npos ? std::string_view() : windowsName.substr(0, slash + 1);
  std::string_view file =
      slash == std::string_view::npos ? windowsName : windowsName.substr(slash + 1);
  if (endsWithNoCase(file, ".dll")) {
    file.remove_suffix(4);
    return std::string(folder) + "lib" + std::string(file) + ".so";
  }
  if (endsWithNoCase(file, ".so") || file.find(".so.") != std::string_view::npos) {
    return std::string(windowsName);
  }
  return std::string(folder) + "lib" + std::string(file) + ".so";
}

Library Library::load(std::string_view windowsName) {
  Library library;
  const std::string fileName = fileNameFor(windowsName);
  const std::string shownName =
      fileName == windowsName ? fileName : std::string(windowsName) + " (" + fileName + ")";
  if (windowsName.empty()) {
    library.errorText_ = "cannot load a library without a name";
    return library;
  }

  // A path is loaded from there only.
  if (fileName.find('/') != std::string::npos) {
    library.handle_ = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library.handle_ == nullptr) {
      library.errorText_ = "cannot load " + shownName + ": " + lastDlError();
    } else {
      library.path_ = fileName;
    }
    return library;
  }

  std::vector<std::filesystem::path> folders;
  if (auto folder = programDir(); !folder.empty()) folders.push_back(folder);
  if (auto folder = folderOfThisCode();
      !folder.empty() && (folders.empty() || folder != folders[0])) {
    folders.push_back(folder);
  }
  for (const auto& folder : folders) {
    const std::string candidate = (folder / fileName).string();
    if (access(candidate.c_str(), F_OK) != 0) continue;
    // The first file found is the one meant; one that is there but broken is reported as such
    // rather than silently replaced by another copy further down the search.
    library.handle_ = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library.handle_ == nullptr) {
      library.errorText_ = "cannot load " + shownName + " from " + candidate + ": " + lastDlError();
    } else {
      library.path_ = candidate;
    }
    return library;
  }

  library.handle_ = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library.handle_ != nullptr) {
    library.path_ = fileName;
    return library;
  }
  std::string searched;
  for (const auto& folder : folders) searched += folder.string() + ", ";
  library.errorText_ = "cannot load " + shownName + ": not found in " + searched +
                       "nor on the library search path (" + lastDlError() + ")";
  return library;
}

Library::Library(Library&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      errorText_(std::move(other.errorText_)),
      path_(std::move(other.path_)) {}

Library& Library::operator=(Library&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    errorText_ = std::move(other.errorText_);
    path_ = std::move(other.path_);
  }
  return *this;
}

Library::~Library() {
  if (handle_ != nullptr) dlclose(handle_);
}

void* Library::symbol(const char* name) const {
  if (handle_ == nullptr || name == nullptr) return nullptr;
  return dlsym(handle_, name);
}

}  // namespace platform
