// One language file of the tracker ("lang/<language>_<anything>.vstl") as a tree of elements.
// The file is Windows-1252 text in a small tag format of the tracker's own: the first element is
// the root, keyed by its NAME attribute, with the file's VERSION (6.01 for a usable file); every
// other element is keyed among its parent's children by its ID attribute; sections are the
// root's children and a string element's text is its TEXT attribute. In attribute values
// "&lt;", "&gt;", "&quot;", "&apos;" and "&amp;" stand for their characters; every "<" starts a
// tag and text outside tags means nothing. Tags are read by this grammar alone: the file is not
// XML (no declaration, no comments, closing tags are not matched by name).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vistrel {

struct LanguageElement {
  std::string name;
  const LanguageElement* parent = nullptr;
  std::map<std::string, std::string> attributes;           // UTF-8
  std::map<std::string, const LanguageElement*> children;  // by key (ID); owned by the tree

  // The attribute's value, empty when missing.
  std::string Attribute(const std::string& attribute) const;
  // The child with that key, or nullptr.
  const LanguageElement* Child(const std::string& key) const;
};

class LanguageTree {
 public:
  LanguageTree() = default;
  LanguageTree(const LanguageTree&) = delete;
  LanguageTree& operator=(const LanguageTree&) = delete;
  LanguageTree(LanguageTree&&) = default;
  LanguageTree& operator=(LanguageTree&&) = default;

  // Parses a file's text (already UTF-8) by the grammar above. On success the tree holds the new
  // elements and is loaded; on failure it keeps its old elements, is marked not loaded, and
  // problem says what was wrong.
  bool Parse(const std::string& text, std::string& problem);

  // Loaded and rooted: lookups may use it.
  bool usable() const { return loaded_ && root_ != nullptr; }
  const LanguageElement* root() const { return root_; }
  // The root's key (its NAME attribute).
  std::string rootKey() const { return root_ != nullptr ? root_->Attribute("NAME") : ""; }

  // The TEXT of (section, key) in this tree alone: a section equal to the root's key means the
  // root's own children. Empty when the tree is not usable or nothing is found.
  std::string Text(const std::string& section, const std::string& key) const;

  // Frees every element; the tree is then not loaded.
  void Clear();

 private:
  std::vector<std::unique_ptr<LanguageElement>> elements_;  // every element, flat
  const LanguageElement* root_ = nullptr;
  bool loaded_ = false;
};

// Largest language file read (one holds a few thousand short texts).
inline constexpr std::uint64_t kMaxLanguageFileBytes = 8 << 20;

// Loads a language file into the tree. False, with the tree unchanged, when the path is empty,
// does not end in "vstl" (any case) or cannot be read (a folder, a FIFO, a device or a file
// larger than kMaxLanguageFileBytes is refused unread); false, with the tree marked not loaded,
// when the file does not parse. Failures are logged with the file's path and the problem.
bool LoadLanguageFile(LanguageTree& tree, const std::filesystem::path& path);

// The root's VERSION as a number ("C" locale); 0 when the tree is not loaded, has none, or it is
// not a finite number.
double GetLanguageVersion(const LanguageTree& tree);

// The version of a usable language file.
inline constexpr double kLanguageFileVersion = 6.01;

}  // namespace vistrel
