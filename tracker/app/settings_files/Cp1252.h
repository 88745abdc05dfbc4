// The tracker's 8-bit text files (settings files, language files, names in the start-up file)
// hold Windows-1252 bytes; the program works in UTF-8. These two functions convert between them.
// The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// control characters of the same number, so every byte string survives a round trip.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vistrel {

// Decodes Windows-1252 bytes to UTF-8. Never fails.
std::string Cp1252ToUtf8(std::string_view bytes);

// Encodes UTF-8 text as Windows-1252 bytes; nullopt when the text holds a character that
// Windows-1252 cannot represent or is not valid UTF-8.
std::optional<std::string> Utf8ToCp1252(std::string_view text);

// As Utf8ToCp1252, with every character that cannot be represented written as "?".
std::string Utf8ToCp1252Lossy(std::string_view text);

}  // namespace vistrel
