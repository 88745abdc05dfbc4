// Tests of loading libraries by their system names: where they are looked for, and what a
// failure says.
#include "platform/Library.h"

#include <gtest/gtest.h>

#include "platform/DataFolders.h"

namespace platform {
namespace {

// ".dll" is replaced whatever its case. "lib" goes in front of the file name only, after any
// folder. Names already ending in ".so" or ".so.N" are kept. A bare name such as "Sumix" gains
// both "lib" and ".so".
TEST(LibraryTest, SystemNamesMapToSharedObjectFileNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"Sondrel2.dll", "libSondrel2.so"},
      {"FlyCapture2.DLL", "libFlyCapture2.so"},
      {"libtiff.so.6", "libtiff.so.6"},
      {"libHakmar.so", "libHakmar.so"},
      {"/opt/x/Hakmar.dll", "/opt/x/libHakmar.so"},
      {"Sumix", "libSumix.so"},
  };
  for (const auto& [windowsName, fileName] : cases) {
    EXPECT_EQ(Library::fileNameFor(windowsName), fileName) << windowsName;
  }
}

TEST(LibraryTest, ALibraryBesideTheProgramIsFoundByItsSystemName) {
  const Library library = Library::load("MorvaneTestPlugin.dll");
  ASSERT_TRUE(library.isLoaded()) << library.errorText();
  EXPECT_TRUE(library.errorText().empty());
  // Found by its system name alone, the library must come from the program's own folder.
  EXPECT_EQ(std::filesystem::path(library.path()).parent_path(), programDir());
  const auto answer = library.function<int()>("morvaneTestPluginAnswer");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  // A symbol the library lacks gives null rather than failing.
  EXPECT_EQ(library.symbol("noSuchFunction"), nullptr);
}

// The neighbour library lives only beside the loader library, in a folder of its own, as the
// device library lives beside the exchange library that a client program elsewhere loads.
TEST(LibraryTest, ALibraryBesideTheLibraryThatAsksIsFound) {
  // From the program's own folder the neighbour is not found. Its success through the loader
  // therefore shows the lookup beside the asking library.
  EXPECT_FALSE(Library::load("MorvaneNeighbourPlugin.dll").isLoaded());
  const Library loader =
      Library::load((programDir() / "platform-test-libs" / "libplatform_test_loader.so").string());
  ASSERT_TRUE(loader.isLoaded()) << loader.errorText();
  const auto loadAndCall = loader.function<int(const char*, const char*)>("morvaneTestLoaderCall");
  ASSERT_NE(loadAndCall, nullptr);
  // The loader's function loads the named library, calls the named symbol and returns its result:
  // 42 here.
  EXPECT_EQ(loadAndCall("MorvaneNeighbourPlugin.dll", "morvaneTestPluginAnswer"), 42);
}

TEST(LibraryTest, ALibraryThatCannotBeLoadedGivesAClearErrorAndNothingToCall) {
  struct Case {
    const char* windowsName;
    const char* errorMentions;
  };
  const Case cases[] = {
      {"MorvaneMissingPlugin.dll", "libMorvaneMissingPlugin.so"},
      {"MorvaneBrokenPlugin.dll", "libMorvaneBrokenPlugin.so"},
      {"/nonexistent/Thing.dll", "/nonexistent/libThing.so"},
      {"", "without a name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windowsName);
    const Library library = Library::load(c.windowsName);
    EXPECT_FALSE(library.isLoaded());
    // Each error names the file that was tried, or says the name was empty. A library that did not
    // load yields null for both symbol and function.
    EXPECT_NE(library.errorText().find(c.errorMentions), std::string::npos) << library.errorText();
    EXPECT_EQ(library.symbol("morvaneTestPluginAnswer"), nullptr);
    EXPECT_EQ(library.function<int()>("morvaneTestPluginAnswer"), nullptr);
  }
}

TEST(LibraryTest, AMovedLibraryStaysLoadedInItsNewOwner) {
  Library first = Library::load("MorvaneTestPlugin.dll");
  Library second = std::move(first);
  // The moved-from Library reports nothing loaded and resolves nothing, while the new owner still
  // calls the plugin.
  EXPECT_FALSE(first.isLoaded());
  EXPECT_EQ(first.symbol("morvaneTestPluginAnswer"), nullptr);
  ASSERT_TRUE(second.isLoaded());
  EXPECT_EQ(second.function<int()>("morvaneTestPluginAnswer")(), 42);
}

}  // namespace
}  // namespace platform
