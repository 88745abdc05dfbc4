// The program's version texts (product name, version, legal notice, company), as the About box
// and the log's start header show them. The texts are compiled into the program; the
// formatting rules turn the raw items into what the user sees.
#pragma once

#include <string>

namespace vistrel {

// The named item of the program's version texts ("ProductName", "ProductVersion",
// "LegalCopyright", "CompanyName"); empty for any other name.
std::string GetVersionString(const std::string& item);

// "ProductVersion" as shown: blanks removed, "," turned into ".", then trailing "0" and "."
// characters removed until nothing changes ("2, 5, 0, 0" becomes "2.5", "7, 10, 0, 0" "7.1").
std::string GetProductVersionString();
// "LegalCopyright" with every "(C)" replaced by the sign ©.
std::string GetLegalNoticeString();
std::string GetProductNameString();
std::string GetCompanyNameString();

// The two formatting rules on their own.
std::string FormatProductVersion(std::string raw);
std::string FormatLegalNotice(std::string raw);

}  // namespace vistrel
