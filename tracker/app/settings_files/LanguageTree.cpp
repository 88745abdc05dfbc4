// Parsing language files into element trees, and single-tree lookups.
#include "LanguageTree.h"

#include <cmath>
#include <string_view>

#include "ClassicLocale.h"
#include "Cp1252.h"
#include "Log.h"
#include "SettingsLine.h"
#include "platform/FileContents.h"

namespace vistrel {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Decodes the five entities, each occurrence once, left to right.
std::string DecodeEntities(std::string_view value) {
  // A single left-to-right pass means "&amp;lt;" decodes to "&lt;", not "<". An ampersand starting
  // no listed entity is copied as it is.
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
  std::string decoded;
  decoded.reserve(value.size());
  for (std::size_t i = 0; i < value.size();) {
    bool replaced = false;
    if (value[i] == '&') {
      for (const auto& [entity, character] : kEntities) {
        if (value.substr(i, entity.size()) == entity) {
          decoded += character;
          i += entity.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) decoded += value[i++];
  }
  return decoded;
}

// Reads name="value" pairs from the rest of an opening tag.
void ParseAttributes(std::string_view rest, std::map<std::string, std::string>& attributes) {
  // Each pass takes the text before the next '=' as the name, skips opening quotes and reads the
  // value up to the next quote. For example, ID="A" TEXT="x &amp; y" gives ID "A" and TEXT "x &
  // y". A value without a closing quote takes the rest of the tag.
  for (;;) {
    const std::size_t equals = rest.find('=');
    // No '=' left, or a '=' with no name before it, ends the attributes.
    if (equals == std::string_view::npos || equals == 0) return;
    const std::string name(Trim(rest.substr(0, equals)));
    std::string_view remainder = rest.substr(equals + 1);
    while (!remainder.empty() && remainder.front() == '"') remainder.remove_prefix(1);
    const std::size_t quote = remainder.find('"');
    attributes[name] = DecodeEntities(remainder.substr(0, quote));
    rest = quote == std::string_view::npos ? std::string_view() : remainder.substr(quote + 1);
    while (!rest.empty() && IsWhiteSpace(rest.front())) rest.remove_prefix(1);
  }
}

}  // namespace

std::string LanguageElement::Attribute(const std::string& attribute) const {
  const auto found = attributes.find(attribute);
  return found == attributes.end() ? std::string() : found->second;
}

const LanguageElement* LanguageElement::Child(const std::string& key) const {
  const auto found = children.find(key);
  return found == children.end() ? nullptr : found->second;
}

// Text outside tags is skipped. The tree owns every element through elements, while children and
// parent hold plain pointers into it. On failure the tree's previous elements_ and root_ are not
// replaced, and loaded_ is cleared.
bool LanguageTree::Parse(const std::string& fileText, std::string& problem) {
  const std::string_view text = Trim(fileText);
  std::vector<std::unique_ptr<LanguageElement>> elements;
  LanguageElement* root = nullptr;
  std::vector<LanguageElement*> open;  // the element receiving children is open.back()
  std::size_t pos = 0;
  auto fail = [&](const char* what) {
    problem = what;
    loaded_ = false;
    return false;
  };

  for (;;) {
    const std::size_t start = text.find('<', pos);
    if (start == std::string_view::npos) {
      return fail(root == nullptr ? "no element" : "the root element is never closed");
    }
    const std::size_t close = text.find('>', start + 1);
    if (close == std::string_view::npos) return fail("a tag has no closing \">\"");
    std::string_view tag = text.substr(start + 1, close - start - 1);
    pos = close + 1;

    // The closing tag's name is not compared: any "</...>" closes the innermost open element.
    if (!tag.empty() && tag.front() == '/') {
      if (open.empty()) return fail("a closing tag has no open element");
      // Closing the root ends the parse; whatever follows it is never read.
      if (open.back() == root) break;
      open.pop_back();
      continue;
    }

    const bool empty = !tag.empty() && tag.back() == '/';
    while (!tag.empty() && tag.back() == '/') tag.remove_suffix(1);
    // The loop stops when the root closes, so an empty open list with a root only happens after a
    // self-closing root. For example, "<A/><B>" fails here.
    if (root != nullptr && open.empty()) return fail("a second element follows the root");

    auto element = std::make_unique<LanguageElement>();
    // The name runs to the first space, so a tab before the attributes leaves them inside the
    // name.
    const std::size_t blank = tag.find(' ');
    element->name = std::string(tag.substr(0, blank));
    if (blank != std::string_view::npos)
      ParseAttributes(tag.substr(blank + 1), element->attributes);
    element->parent = open.empty() ? nullptr : open.back();
    LanguageElement* added = element.get();
    if (root == nullptr) {
      root = added;
    } else {
      // A sibling with the same key keeps its place; the newcomer (and whatever it holds) is
      // parsed but belongs to nothing.
      open.back()->children.emplace(added->Attribute("ID"), added);
    }
    elements.push_back(std::move(element));
    if (!empty) open.push_back(added);
  }

  // Only a complete parse replaces the tree's elements.
  elements_ = std::move(elements);
  root_ = root;
  loaded_ = true;
  return true;
}

// Looks up the key directly under the root when section names the root itself, otherwise under the
// root's child with that ID. Any missing element gives an empty string.
std::string LanguageTree::Text(const std::string& section, const std::string& key) const {
  if (!usable()) return {};
  const LanguageElement* holder = section == rootKey() ? root_ : root_->Child(section);
  const LanguageElement* text = holder != nullptr ? holder->Child(key) : nullptr;
  return text != nullptr ? text->Attribute("TEXT") : std::string();
}

void LanguageTree::Clear() {
  root_ = nullptr;
  elements_.clear();
  loaded_ = false;
}

bool LoadLanguageFile(LanguageTree& tree, const std::filesystem::path& path) {
  if (path.empty()) return false;
  const std::string name = path.string();
  // The last four characters, lowercased, must read "vstl"; so "Danish.VSTL" passes.
  std::string extension = name.substr(name.size() < 4 ? 0 : name.size() - 4);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (extension != "vstl") {
    LogMessage("**** Language file is not a .vstl file: " + name);
    return false;
  }
  // readRegularFile is capped at kMaxLanguageFileBytes, and its error is logged with that limit.
  const platform::FileBytes read = platform::readRegularFile(path, kMaxLanguageFileBytes);
  if (!read) {
    LogMessage("**** Language file cannot be read: " + name + ": " +
               platform::describeFileReadError(read.error, kMaxLanguageFileBytes));
    return false;
  }
  std::string problem;
  // The bytes are decoded from Windows-1252 first, so every name and attribute in the tree is
  // UTF-8.
  if (!tree.Parse(Cp1252ToUtf8(read.bytes), problem)) {
    LogMessage("**** Language file " + name + ": " + problem);
    return false;
  }
  return true;
}

double GetLanguageVersion(const LanguageTree& tree) {
  if (!tree.usable()) return 0.0;
  const std::string version = tree.root()->Attribute("VERSION");
  double value = 0.0;
  // ScanClassic must convert exactly one value, and an infinite or NaN result also counts as no
  // version.
  if (ScanClassic(version.c_str(), "%lf", &value) != 1 || !std::isfinite(value)) return 0.0;
  return value;
}

}  // namespace vistrel
