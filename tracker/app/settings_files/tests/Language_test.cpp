// Language files: what the tag grammar accepts and rejects, entities, duplicate keys, the
// two-language lookup with its fallback, the shipped default language, and hostile files.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "HostileFiles.h"
#include "Languages.h"
#include "Log.h"
#include "MutationFuzz.h"
#include "TempDataFolder.h"

namespace vistrel {
namespace {

using test::ReadFileBytes;
using test::TempDataFolder;
using test::WriteFileBytes;

// Each test gets its own temporary folder, and the process log is pointed there, so a test can
// read Log.txt back and find the paths whose loads failed.
class LanguageTest : public ::testing::Test {
 protected:
  LanguageTest() {
    ProcessLog().SetFolder(folder_.path());
    LogMessage("First Line");
  }
  // Writes the bytes unchanged and returns the full path, so a test loads exactly the bytes it
  // spells out.
  std::filesystem::path File(const std::string& name, const std::string& bytes) {
    WriteFileBytes(folder_ / name, bytes);
    return folder_ / name;
  }
  // Drops the problem text; tests that check it call tree.Parse directly.
  bool Parse(LanguageTree& tree, const std::string& text) {
    std::string problem;
    return tree.Parse(text, problem);
  }

  TempDataFolder folder_;
};

TEST_F(LanguageTest, TheTagGrammarDecidesWhatLoads) {
  struct Case {
    const char* name;
    const char* text;
    bool loads;
  };
  // Stray text, closing tags with the wrong name and unquoted values are accepted. An element left
  // open, a closing tag before any opening one, a text with no tag, a tag cut before its > and an
  // empty self-closed root are all refused.
  const Case cases[] = {
      {"plain", "<L NAME=\"V\" VERSION=\"6.01\"><S ID=\"A\"><T ID=\"k\" TEXT=\"t\"/></S></L>",
       true},
      {"text around tags and after the root",
       "  junk <L NAME=\"V\">words<S ID=\"A\"/>more</L> <Other> </unbalanced>", true},
      {"closing tags are not matched by name", "<L NAME=\"V\"><S ID=\"A\"></X></Y>", true},
      {"attribute without quotes", "<L NAME=V VERSION=6.01></L>", true},
      {"no blank before the attributes", "<L\tNAME=\"V\"></L>", true},
      {"last element never closed", "<L NAME=\"V\"><S ID=\"A\"><T ID=\"k\"/></S>", false},
      {"closing tag first", "</L><L NAME=\"V\"></L>", false},
      {"no tag at all", "just text", false},
      {"empty file", "  \r\n ", false},
      {"tag without its >", "<L NAME=\"V\"><S ID=\"A\"", false},
      {"root only, empty", "<L NAME=\"V\"/>", false},
      {"second element after an empty root", "<L NAME=\"V\"/><S ID=\"A\"></S>", false},
  };
  // A fresh tree for each case, so usable() reflects only that case's parse and must agree with
  // what Parse returned.
  for (const Case& c : cases) {
    LanguageTree tree;
    EXPECT_EQ(Parse(tree, c.text), c.loads) << c.name;
    EXPECT_EQ(tree.usable(), c.loads) << c.name;
  }
  // A value runs to the next double quote: unquoted, it takes the rest of the tag.
  LanguageTree tree;
  ASSERT_TRUE(Parse(tree, "<L NAME=V VERSION=6.01></L>"));
  EXPECT_EQ(tree.rootKey(), "V VERSION=6.01");
  // The unquoted NAME swallowed VERSION, so the tree has no version and GetLanguageVersion falls
  // back to 0.0.
  EXPECT_EQ(GetLanguageVersion(tree), 0.0);
  // Parsing into the same tree replaces the earlier result. Tabs and double blanks between
  // attributes, and text after the root tag, are accepted, and VERSION reads as the number 6.01.
  ASSERT_TRUE(Parse(tree, "<L  NAME=\"W\"\tVERSION=\"6.01\"  >junk</L>"));
  EXPECT_EQ(tree.rootKey(), "W");
  EXPECT_EQ(GetLanguageVersion(tree), 6.01);
}

TEST_F(LanguageTest, EntitiesAreDecodedOnceAndTheFirstOfTwoEqualKeysCounts) {
  LanguageTree tree;
  ASSERT_TRUE(Parse(tree,
                    "<L NAME=\"V\"><S ID=\"A\">"
                    "<T ID=\"e\" TEXT=\"&amp;lt; &lt;b&gt; &quot;q&quot; it&apos;s &amp;\"/>"
                    "<T ID=\"dup\" TEXT=\"first\"/>"
                    "<T ID=\"dup\" TEXT=\"second\"><T ID=\"inner\" TEXT=\"x\"/></T>"
                    "<T ID=\"after\" TEXT=\"still in A\"/>"
                    "</S><S ID=\"A\"><T ID=\"other\" TEXT=\"y\"/></S></L>"));
  // "&amp;lt;" decodes to "&lt;" and is not decoded again, so a file can carry a literal entity.
  EXPECT_EQ(tree.Text("A", "e"), "&lt; <b> \"q\" it's &");
  // Of the two T elements with key "dup", the first one's TEXT is returned.
  EXPECT_EQ(tree.Text("A", "dup"), "first");
  EXPECT_EQ(tree.Text("A", "after"), "still in A");
  // A T nested inside another T is not a key of the section.
  EXPECT_EQ(tree.Text("A", "inner"), "");
  // The second S with ID "A" is ignored: its key "other" is never found, so only the first section
  // of a name counts.
  EXPECT_EQ(tree.Text("A", "other"), "");
}

TEST_F(LanguageTest, LookupFallsBackToTheDefaultLanguageOnlyForMissingSections) {
  Languages languages;
  ASSERT_TRUE(Parse(languages.selected,
                    "<L NAME=\"Vistrel\" VERSION=\"6.01\"><T ID=\"Title\" TEXT=\"Titel\"/>"
                    "<S ID=\"IDD_Exit\"><T ID=\"IDOK\" TEXT=\"Ja\"/></S></L>"));
  ASSERT_TRUE(
      Parse(languages.defaultLanguage,
            "<L NAME=\"Vistrel\" VERSION=\"6.01\"><T ID=\"Title\" TEXT=\"Title\"/>"
            "<T ID=\"Only\" TEXT=\"Only english\"/>"
            "<S ID=\"IDD_Exit\"><T ID=\"IDOK\" TEXT=\"Yes\"/><T ID=\"IDCANCEL\" TEXT=\"No\"/></S>"
            "<S ID=\"Messages\"><T ID=\"Warning\" TEXT=\"Warning\"/><T ID=\"A\"/></S></L>"));
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  // A section that exists in the selected language is answered from it alone, even for a missing
  // key. A section that is missing there is taken from the default language. With the root's NAME
  // used as the section, a key missing in the selected language ("Only") is taken from the
  // default.
  const Case cases[] = {
      {"IDD_Exit", "IDOK", "Ja"},
      {"IDD_Exit", "IDCANCEL", ""},  // the section exists: the default is not consulted
      {"Messages", "Warning", "Warning"},
      {"Messages", "A", ""},  // no TEXT attribute
      {"Vistrel", "Title", "Titel"},
      {"Vistrel", "Only", "Only english"},
      {"Missing", "IDOK", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(languages.GetLanguageText(c.section, c.key), c.expected) << c.section << "/" << c.key;
  }
  // GetLanguageSectionKeys appends and keeps what the vector held. IDD_Exit adds only the selected
  // language's IDOK, and Messages, missing from the selected language, adds nothing, so listing
  // keys never falls back.
  std::vector<std::string> keys{"kept"};
  languages.GetLanguageSectionKeys("IDD_Exit", keys);
  languages.GetLanguageSectionKeys("Messages", keys);
  EXPECT_EQ(keys, (std::vector<std::string>{"kept", "IDOK"}));

  // With the selected tree cleared, even a key that the default holds reads as empty: the default
  // is only consulted while a selected language is loaded.
  languages.selected.Clear();
  EXPECT_EQ(languages.GetLanguageText("Messages", "Warning"), "");
}

TEST_F(LanguageTest, FilesAreWindows1252AndFailuresAreLoggedWithTheirPath) {
  LanguageTree tree;
  // The file holds Windows-1252 bytes; the tree holds the same text as UTF-8.
  ASSERT_TRUE(LoadLanguageFile(tree, File("Deutsch_v6.VSTL",
                                          "<L NAME=\"V\"><S ID=\"A\"><T ID=\"k\" TEXT=\"Schlie\xDF"
                                          "en \x80\"/></S></L>")));
  EXPECT_EQ(tree.Text("A", "k"),
            "Schlie\xC3\x9F"
            "en \xE2\x82\xAC");

  // A path that is not a language file, or cannot be read: the tree stays as it was.
  EXPECT_FALSE(LoadLanguageFile(tree, File("english.txt", "<L NAME=\"V\"></L>")));
  // A missing file and an empty path are refused the same way as a name without the language
  // extension.
  EXPECT_FALSE(LoadLanguageFile(tree, folder_ / "missing.vstl"));
  EXPECT_FALSE(LoadLanguageFile(tree, ""));
  // After three refusals the tree still holds the earlier file's text.
  EXPECT_TRUE(tree.usable());
  EXPECT_EQ(tree.Text("A", "k"),
            "Schlie\xC3\x9F"
            "en \xE2\x82\xAC");

  // A file that does not parse: the tree is no longer loaded.
  EXPECT_FALSE(LoadLanguageFile(tree, File("broken_v6.vstl", "<L NAME=\"V\"><S ID=\"A\">")));
  // Unlike a refused path, a file that fails to parse clears the tree, and its version then reads
  // as 0.0.
  EXPECT_FALSE(tree.usable());
  EXPECT_EQ(GetLanguageVersion(tree), 0.0);
  // Each failure is logged with its file name; for the broken file the reason follows the path.
  const std::string log = ReadFileBytes(folder_ / "Log.txt");
  for (const char* name : {"english.txt", "missing.vstl", "broken_v6.vstl: the root element"}) {
    EXPECT_NE(log.find(name), std::string::npos) << name << "\n" << log;
  }
}

TEST_F(LanguageTest, TheShippedDefaultLanguageIsBesideTheProgramAndUsable) {
  LanguageTree tree;
  // The language file beside the program must carry exactly kLanguageFileVersion, so changing that
  // constant needs a matching shipped file.
  ASSERT_TRUE(LoadLanguageFile(tree, LanguageFolder() / "english_v6.vstl"));
  EXPECT_EQ(GetLanguageVersion(tree), kLanguageFileVersion);
}

// Mutations of a valid file and pathological nesting: loading never crashes, and a tree that
// loads always has a root.
TEST_F(LanguageTest, HostileFilesNeverCrashTheParser) {
  const std::string valid =
      "<L NAME=\"V\" VERSION=\"6.01\"><S ID=\"A\"><T ID=\"k\" TEXT=\"a &amp; b\"/></S>"
      "<S ID=\"B\"><T ID=\"x\" TEXT=\"&lt;\"/></S></L>";
  const std::string alphabet = "<>/=\" &;ID";
  // A fixed seed gives the same 3000 inputs on every run, so a failing input can be reproduced.
  std::mt19937 random(99);
  for (int round = 0; round < 3000; ++round) {
    std::string text = valid;
    // Between 1 and 6 edits, each of which erases 1 to 4 characters, inserts a character that
    // matters to the grammar, or overwrites one byte with any value.
    const int edits = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < edits && !text.empty(); ++i) {
      const std::size_t at = random() % text.size();
      switch (random() % 3) {
        case 0:
          text.erase(at, 1 + random() % 4);
          break;
        case 1:
          text.insert(at, 1, alphabet[random() % alphabet.size()]);
          break;
        default:
          text[at] = static_cast<char>(random() % 256);
      }
    }
    LanguageTree tree;
    std::string problem;
    const bool loaded = tree.Parse(text, problem);
    // A successful parse must leave a root and no problem text; a failed one must leave no root
    // and say why.
    EXPECT_EQ(loaded, tree.root() != nullptr) << text;
    EXPECT_EQ(loaded, problem.empty()) << text;
    // Looking up a key must not crash, whatever state the failed or successful parse left.
    tree.Text("A", "k");
  }
  std::string deep = "<L NAME=\"V\">";
  for (int i = 0; i < 200000; ++i) deep += "<S ID=\"a\">";
  LanguageTree tree;
  std::string problem;
  // 200000 open elements with no closes are refused as unclosed. The same depth closed again and
  // ended with </L> parses, so depth alone does not make the parser fail.
  EXPECT_FALSE(tree.Parse(deep, problem));
  for (int i = 0; i < 200000; ++i) deep += "</S>";
  EXPECT_TRUE(tree.Parse(deep + "</L>", problem));
}

TEST_F(LanguageTest, ALanguageFileThatIsNoRegularFileIsRefusedAtOnceAndSaysWhy) {
  // One hostile path per kind, each with a size one byte over kMaxLanguageFileBytes, so a file
  // that is only too large is among the cases.
  const auto paths = platform::testing::MakeHostilePaths(folder_.path(), "Hostile", ".vstl",
                                                         kMaxLanguageFileBytes + 1);
  for (const platform::testing::HostilePath& hostile : paths) {
    LanguageTree tree;
    bool loaded = true;
    // The load must return within 5 seconds for every kind, or the assertion stops the test.
    ASSERT_TRUE(platform::testing::ReturnsWithin(
        [&] { loaded = LoadLanguageFile(tree, hostile.path); }, std::chrono::seconds(5),
        std::string("loading a language file that is a ") + hostile.what));
    EXPECT_FALSE(loaded) << hostile.what;
    EXPECT_FALSE(tree.usable()) << hostile.what;
    // The log line gives the path and then the reason, starting with "it ".
    EXPECT_NE(ReadFileBytes(folder_ / "Log.txt")
                  .find("**** Language file cannot be read: " + hostile.path.string() + ": it "),
              std::string::npos)
        << hostile.what;
  }
}

TEST_F(LanguageTest, FuzzedLanguageFilesParseOrFailCleanly) {
  const std::vector<std::string> seeds = {
      "<L NAME=\"Deutsch\" VERSION=\"6.01\"><S ID=\"IDD_Main\"><T ID=\"IDC_btnOK\" "
      "TEXT=\"&amp;OK\"/>"
      "<T ID=\"IDC_btnCancel\" TEXT=\"Abbrechen &lt;&gt;\"/></S><S ID=\"Msgs\"><T ID=\"1\" "
      "TEXT=\"Gr\xC3\xB6\xC3\x9F"
      "e\"/></S></L>",
      "<L NAME=\"x\" VERSION=\"nan\"></L>",
  };
  // The checker returns an empty string when every rule holds, or the first rule broken;
  // RunMutationFuzz hands back that text for the first failing input.
  const std::string found = platform::testing::RunMutationFuzz(
      seeds,
      [](std::string_view text) {
        LanguageTree tree;
        std::string problem;
        const bool loaded = tree.Parse(std::string(text), problem);
        if (loaded != (tree.root() != nullptr)) return "a parsed tree has no root";
        if (loaded == !problem.empty()) return "success and problem disagree";
        const double version = GetLanguageVersion(tree);
        // The second seed's VERSION is "nan", so GetLanguageVersion must never let a value that is
        // not finite through.
        if (!std::isfinite(version)) return "a version that is not finite";
        tree.Text("IDD_Main", "IDC_btnOK");
        return "";
      },
      {.maxBytes = 8192});
  EXPECT_EQ(found, "");
}

}  // namespace
}  // namespace vistrel
