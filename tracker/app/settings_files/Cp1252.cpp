// Windows-1252 <-> UTF-8.
#include "Cp1252.h"

#include <cstdint>

#include "platform/Windows1252.h"

namespace vistrel {
namespace {

// Writes at most three bytes, which covers characters below 0x10000; that is enough for every
// Windows-1252 character.
void AppendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// Reads one UTF-8 sequence at text[pos]; advances pos; nullopt for a malformed sequence (pos
// then moves past its first byte).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& pos) {
  // Precondition: pos < text.size().
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  int continuation = 0;
  char32_t codePoint = 0;
  // Lead bytes 0xC0 and 0xC1 could only start overlong two-byte forms, and leads above 0xF4 would
  // exceed 0x10FFFF, so both are refused at once.
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuation = 1;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuation = 2;
    codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuation = 3;
    codePoint = lead & 0x07;
  } else {
    return std::nullopt;
  }
  const std::size_t start = pos;
  for (int i = 0; i < continuation; ++i) {
    if (pos >= text.size()) return std::nullopt;
    const auto byte = static_cast<unsigned char>(text[pos]);
    if ((byte & 0xC0) != 0x80) return std::nullopt;
    codePoint = (codePoint << 6) | (byte & 0x3F);
    ++pos;
  }
  // Rejects overlong forms by sequence length, for example E0 80 80 decodes to 0, below 0x800. It
  // also rejects values above 0x10FFFF and UTF-16 surrogates.
  const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
  if (codePoint < minimum[continuation] || codePoint > 0x10FFFF ||
      (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    // Resetting to just after the lead means the continuation bytes are read again, each one a
    // malformed lead of its own.
    pos = start;
    return std::nullopt;
  }
  return codePoint;
}

// Encodes text; unrepresentable characters become replacement, or make the result nullopt when
// replacement is 0.
std::optional<std::string> Encode(std::string_view text, char replacement) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::optional<char32_t> codePoint = NextCodePoint(text, pos);
    // A malformed sequence and a character Windows-1252 lacks take the same path.
    const std::optional<unsigned char> byte = codePoint ? platform::windows1252Byte(*codePoint) : std::nullopt;
    if (byte) {
      out += static_cast<char>(*byte);
    } else if (replacement != 0) {
      out += replacement;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // Every byte has a code point, so decoding cannot fail and each byte becomes one to three UTF-8
  // bytes.
  for (const char byte : bytes) AppendUtf8(out, platform::windows1252CodePoint(static_cast<unsigned char>(byte)));
  return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view text) { return Encode(text, 0); }

// With '?' as replacement, Encode never returns nullopt, so the dereference always has a value.
std::string Utf8ToCp1252Lossy(std::string_view text) { return *Encode(text, '?'); }

}  // namespace vistrel
