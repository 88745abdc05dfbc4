// The program's version texts and their formatting.
#include "VersionStrings.h"

namespace vistrel {
namespace {

struct VersionItem {
  const char* name;
  const char* value;
};

// GetVersionString searches this table linearly, comparing names exactly and case-sensitively.
constexpr VersionItem kVersionItems[] = {
    {"ProductName", "Vistrel"},
    {"ProductVersion", "6, 1, 0, 0"},
    {"LegalCopyright", "Copyright (C) Morvane"},
    {"CompanyName", "Morvane"},
};

// Removes every trailing c, not just one; an empty text stays empty.
void RemoveTrailing(std::string& text, char c) {
  while (!text.empty() && text.back() == c) text.pop_back();
}

}  // namespace

std::string GetVersionString(const std::string& item) {
  for (const VersionItem& entry : kVersionItems) {
    if (item == entry.name) return entry.value;
  }
  return {};
}

std::string FormatProductVersion(std::string raw) {
  std::string text;
  for (const char c : raw) {
    if (c == ' ') continue;
    text.push_back(c == ',' ? '.' : c);
  }
  std::string before;
  do {
    before = text;
    RemoveTrailing(text, '0');
    RemoveTrailing(text, '.');
  } while (text != before);
  return text;
}

std::string FormatLegalNotice(std::string raw) {
  const std::string sign = "\u00A9";
  // The search resumes after the inserted sign, so nothing replaced is searched again; lowercase
  // "(c)" is not matched.
  for (std::size_t at = raw.find("(C)"); at != std::string::npos; at = raw.find("(C)", at)) {
    raw.replace(at, 3, sign);
    at += sign.size();
  }
  return raw;
}

// A missing item gives "" here, which formats to "".
std::string GetProductVersionString() {
  return FormatProductVersion(GetVersionString("ProductVersion"));
}

std::string GetLegalNoticeString() { return FormatLegalNotice(GetVersionString("LegalCopyright")); }

std::string GetProductNameString() { return GetVersionString("ProductName"); }

std::string GetCompanyNameString() { return GetVersionString("CompanyName"); }

}  // namespace vistrel
