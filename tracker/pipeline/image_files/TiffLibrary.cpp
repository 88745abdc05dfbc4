// Binding of libtiff by name and the tag extender of the tracker's private TIFF tags.
#include "TiffLibrary.h"

#include <tiffio.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "TiffClass.h"
#include "platform/Library.h"

namespace vistrel {
namespace {

static_assert(std::is_same_v<::tiff, TIFF>);

// The private tags: a 32-bit count each, and the counted arrays (a 32-bit count is passed with
// them: TIFF_VARIABLE2).
char kDoublesCountName[] = "MORVANE_DOUBLES_SIZE";
char kDoublesName[] = "MORVANE_DOUBLES";
char kIntsCountName[] = "MORVANE_INTS_SIZE";
char kIntsName[] = "MORVANE_INTS";
const TIFFFieldInfo kPrivateTags[] = {
    {kTiffTagDoublesCount, 1, 1, TIFF_LONG, FIELD_CUSTOM, 1, 0, kDoublesCountName},
    {kTiffTagDoubles, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
     kDoublesName},
    {kTiffTagIntsCount, 1, 1, TIFF_LONG, FIELD_CUSTOM, 1, 0, kIntsCountName},
    {kTiffTagInts, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_SLONG, FIELD_CUSTOM, 1, 1, kIntsName},
};

using SetTagExtender = TIFFExtendProc (*)(TIFFExtendProc);
using MergeFieldInfo = int (*)(TIFF*, const TIFFFieldInfo[], std::uint32_t);

// The extender is one C function for the process; it serves the first library that installed
// it (a second, different libtiff in one process would not know the private tags).
MergeFieldInfo g_mergeFieldInfo = nullptr;
TIFFExtendProc g_previousExtender = nullptr;

void ExtendWithPrivateTags(TIFF* file) {
  g_mergeFieldInfo(file, kPrivateTags, sizeof kPrivateTags / sizeof kPrivateTags[0]);
  if (g_previousExtender != nullptr) g_previousExtender(file);
}

struct BoundLibrary {
  platform::Library library;
  TiffEntryPoints entries;
};

template <class F>
bool LookUp(const platform::Library& library, const char* name, F& function) {
  function = reinterpret_cast<F>(library.symbol(name));
  return function != nullptr;
}

bool LookUpAll(const platform::Library& library, TiffEntryPoints& e) {
  bool all = true;
  all &= LookUp(library, "TIFFOpen", e.TIFFOpen);
  all &= LookUp(library, "TIFFWriteEncodedStrip", e.TIFFWriteEncodedStrip);
  all &= LookUp(library, "TIFFWriteScanline", e.TIFFWriteScanline);
  all &= LookUp(library, "TIFFSetField", e.TIFFSetField);
  all &= LookUp(library, "TIFFGetField", e.TIFFGetField);
  all &= LookUp(library, "TIFFReadEncodedStrip", e.TIFFReadEncodedStrip);
  all &= LookUp(library, "TIFFReadScanline", e.TIFFReadScanline);
  all &= LookUp(library, "TIFFScanlineSize64", e.TIFFScanlineSize64);
  all &= LookUp(library, "TIFFClose", e.TIFFClose);
  LookUp(library, "TIFFFdOpen", e.TIFFFdOpen);
  return all;
}

// Installs the extender in the library unless one is installed already; true when the library
// then knows the private tags.
bool InstallPrivateTags(const platform::Library& library) {
  SetTagExtender setExtender = nullptr;
  MergeFieldInfo merge = nullptr;
  if (!LookUp(library, "TIFFSetTagExtender", setExtender) ||
      !LookUp(library, "TIFFMergeFieldInfo", merge)) {
    return false;
  }
  if (g_mergeFieldInfo != nullptr) return g_mergeFieldInfo == merge;
  g_mergeFieldInfo = merge;
  g_previousExtender = setExtender(ExtendWithPrivateTags);
  return true;
}

}  // namespace

const TiffEntryPoints* BindTiffLibrary(const std::string& libraryPath) {
  if (libraryPath.empty()) return nullptr;
  static std::mutex mutex;
  static auto* bound = new std::map<std::string, std::unique_ptr<BoundLibrary>>();  // kept
  std::lock_guard<std::mutex> lock(mutex);
  if (auto found = bound->find(libraryPath); found != bound->end()) {
    return &found->second->entries;
  }
  auto candidate = std::make_unique<BoundLibrary>();
  candidate->library = platform::Library::load(libraryPath);
  if (!candidate->library.isLoaded() || !LookUpAll(candidate->library, candidate->entries)) {
    return nullptr;
  }
  candidate->entries.privateTagsKnown = InstallPrivateTags(candidate->library);
  const TiffEntryPoints* entries = &candidate->entries;
  bound->emplace(libraryPath, std::move(candidate));
  return entries;
}

}  // namespace vistrel
