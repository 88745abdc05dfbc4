// Conversions of one settings value between the container type codes.
#include "SettingValue.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace sondrel2 {
namespace {

// Each entry holds a type code, the name used for its text form, and its width in bytes. String is
// 0 wide because its size depends on the text.
struct TypeEntry {
  SondrelValueType type;
  const char* name;
  int bytes;
};

constexpr TypeEntry kTypes[] = {
    {Sondrel_TYPE_INT32, "int32", 4},
    {Sondrel_TYPE_INT8, "int8", 1},
    {Sondrel_TYPE_INT16, "int16", 2},
    {Sondrel_TYPE_INT64, "int64", 8},
    {Sondrel_TYPE_UINT8, "uint8", 1},
    {Sondrel_TYPE_UINT16, "uint16", 2},
    {Sondrel_TYPE_UINT32, "uint32", 4},
    {Sondrel_TYPE_UINT64, "uint64", 8},
    {Sondrel_TYPE_FLOAT32, "float32", 4},
    {Sondrel_TYPE_FLOAT64, "float64", 8},
    {Sondrel_TYPE_BOOL, "bool", 1},
    {Sondrel_TYPE_STRING, "string", 0},
    {Sondrel_TYPE_ENTRY_ADDRESS, "address", 8},
};

// This is a linear lookup. A code missing from kTypes gives nullptr, which the public helpers turn
// into false, 0 bytes and an empty name.
const TypeEntry* findType(int type) {
  for (const TypeEntry& entry : kTypes) {
    if (entry.type == type) return &entry;
  }
  return nullptr;
}

bool isSignedType(SondrelValueType type) {
  return type == Sondrel_TYPE_INT8 || type == Sondrel_TYPE_INT16 || type == Sondrel_TYPE_INT32 ||
         type == Sondrel_TYPE_INT64;
}

bool isUnsignedType(SondrelValueType type) {
  return type == Sondrel_TYPE_UINT8 || type == Sondrel_TYPE_UINT16 || type == Sondrel_TYPE_UINT32 ||
         type == Sondrel_TYPE_UINT64;
}

bool isRealType(SondrelValueType type) {
  return type == Sondrel_TYPE_FLOAT32 || type == Sondrel_TYPE_FLOAT64;
}

// from_chars must consume the whole text, so leading spaces, a leading '+', trailing characters
// and an empty string all fail. For example, "2.5" gives 2.5 but "2.5x" gives nullopt.
std::optional<double> parseReal(const std::string& text) {
  double value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || text.empty()) return std::nullopt;
  return value;
}

// Only decimal with an optional '-' is accepted. Text outside the int64 range fails through
// from_chars's out-of-range error.
std::optional<std::int64_t> parseSigned(const std::string& text) {
  std::int64_t value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || text.empty()) return std::nullopt;
  return value;
}

// Decimal and 0x- or 0X-prefixed hex are accepted. "0x" alone is parsed as decimal and fails at
// the 'x', and the first == last test rejects empty text. For example, "0x1F" gives 31, while "-1"
// fails because from_chars rejects a sign for unsigned types.
std::optional<std::uint64_t> parseUnsigned(const std::string& text) {
  std::uint64_t value = 0;
  int base = 10;
  const char* first = text.data();
  const char* last = first + text.size();
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    first += 2;
  }
  auto [end, error] = std::from_chars(first, last, value, base);
  if (error != std::errc() || end != last || first == last) return std::nullopt;
  return value;
}

// Only these four exact spellings are accepted; "True" and "yes" fail.
std::optional<bool> parseBool(const std::string& text) {
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return std::nullopt;
}

// Rounds half away from zero; nullopt when the result is no int64.
std::optional<std::int64_t> roundToInteger(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  double rounded = std::round(value);
  // The bounds are plus and minus 2^63. Anything below -2^63, or at or above 2^63, would overflow
  // the cast, while -2^63 itself is exact and allowed.
  if (rounded < -9.2233720368547758e18 || rounded >= 9.2233720368547758e18) return std::nullopt;
  return static_cast<std::int64_t>(rounded);
}

template <class T>
std::string formatNumber(T value) {
  // Sixty-four characters hold any integer or the shortest round-trip text of any float or double,
  // so the ignored error does not arise for the types used here.
  char text[64];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  (void)error;
  return std::string(text, end);
}

template <class T>
int writeInteger(std::int64_t value, void* out) {
  // The range is checked before narrowing. For example, 300 into int8 gives INVALID_ARGUMENT and
  // writes nothing to out.
  if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) {
    return Sondrel_ERROR_INVALID_ARGUMENT;
  }
  T narrow = static_cast<T>(value);
  std::memcpy(out, &narrow, sizeof narrow);
  return Sondrel_ERROR_OK;
}

template <class T>
int writeUnsigned(std::uint64_t value, void* out) {
  // Only the upper bound needs checking for unsigned values. For example, 70000 into uint16 fails
  // and out is left untouched.
  if (value > std::numeric_limits<T>::max()) return Sondrel_ERROR_INVALID_ARGUMENT;
  T narrow = static_cast<T>(value);
  std::memcpy(out, &narrow, sizeof narrow);
  return Sondrel_ERROR_OK;
}

}  // namespace

bool isValueType(int type) { return findType(type) != nullptr; }

int valueTypeBytes(SondrelValueType type) {
  const TypeEntry* entry = findType(type);
  return entry ? entry->bytes : 0;
}

const char* valueTypeName(SondrelValueType type) {
  const TypeEntry* entry = findType(type);
  return entry ? entry->name : "";
}

std::optional<SondrelValueType> valueTypeFromName(const std::string& name) {
  for (const TypeEntry& entry : kTypes) {
    if (name == entry.name) return entry.type;
  }
  return std::nullopt;
}

SettingValue SettingValue::fromInteger(SondrelValueType type, std::int64_t value) {
  return SettingValue(type, value);
}

SettingValue SettingValue::fromUnsigned(SondrelValueType type, std::uint64_t value) {
  return SettingValue(type, value);
}

SettingValue SettingValue::fromReal(SondrelValueType type, double value) {
  // FLOAT32 values are rounded to float precision at creation but stored as double, so every later
  // read sees the float value. For example, 0.1 is kept as 0.100000001490116119384765625.
  if (type == Sondrel_TYPE_FLOAT32) value = static_cast<float>(value);
  return SettingValue(type, value);
}

SettingValue SettingValue::fromBool(bool value) { return SettingValue(Sondrel_TYPE_BOOL, value); }

SettingValue SettingValue::fromText(std::string value) {
  return SettingValue(Sondrel_TYPE_STRING, std::move(value));
}

SettingValue SettingValue::fromAddress(std::uint64_t address) {
  return SettingValue(Sondrel_TYPE_ENTRY_ADDRESS, Address{address});
}

SettingValue SettingValue::fromMemory(SondrelValueType type, const void* value) {
  // Each read copies sizeof(T) bytes with memcpy, so value need not be aligned, but it must supply
  // at least that many bytes.
  auto load = [value](auto sample) {
    decltype(sample) result;
    std::memcpy(&result, value, sizeof result);
    return result;
  };
  switch (type) {
    case Sondrel_TYPE_INT8:
      return fromInteger(type, load(std::int8_t{}));
    case Sondrel_TYPE_INT16:
      return fromInteger(type, load(std::int16_t{}));
    case Sondrel_TYPE_INT32:
      return fromInteger(type, load(std::int32_t{}));
    case Sondrel_TYPE_INT64:
      return fromInteger(type, load(std::int64_t{}));
    case Sondrel_TYPE_UINT8:
      return fromUnsigned(type, load(std::uint8_t{}));
    case Sondrel_TYPE_UINT16:
      return fromUnsigned(type, load(std::uint16_t{}));
    case Sondrel_TYPE_UINT32:
      return fromUnsigned(type, load(std::uint32_t{}));
    case Sondrel_TYPE_UINT64:
      return fromUnsigned(type, load(std::uint64_t{}));
    case Sondrel_TYPE_FLOAT32:
      return fromReal(type, load(float{}));
    case Sondrel_TYPE_FLOAT64:
      return fromReal(type, load(double{}));
    case Sondrel_TYPE_BOOL:
      // Any non-zero byte reads as true.
      return fromBool(load(std::uint8_t{}) != 0);
    case Sondrel_TYPE_STRING:
      // A string is read as a NUL-terminated C string starting at value.
      return fromText(static_cast<const char*>(value));
    case Sondrel_TYPE_ENTRY_ADDRESS:
      return fromAddress(load(std::uint64_t{}));
  }
  // A type code outside the switch gives an empty value.
  return SettingValue();
}

// Text is parsed in the widest type of its family and then narrowed through convertedTo, which
// fails on overflow. "300" as INT8 gives nullopt and "0x10" as UINT8 gives 16. Signed types accept
// no hex.
std::optional<SettingValue> SettingValue::parse(SondrelValueType type, const std::string& text) {
  if (isSignedType(type)) {
    auto value = parseSigned(text);
    if (!value) return std::nullopt;
    return SettingValue(Sondrel_TYPE_INT64, *value).convertedTo(type);
  }
  if (isUnsignedType(type)) {
    auto value = parseUnsigned(text);
    if (!value) return std::nullopt;
    return SettingValue(Sondrel_TYPE_UINT64, *value).convertedTo(type);
  }
  if (isRealType(type)) {
    auto value = parseReal(text);
    if (!value) return std::nullopt;
    // Narrowing to FLOAT32 rejects finite values beyond float range, so "1e40" gives nullopt.
    return SettingValue(Sondrel_TYPE_FLOAT64, *value).convertedTo(type);
  }
  if (type == Sondrel_TYPE_BOOL) {
    auto value = parseBool(text);
    if (!value) return std::nullopt;
    return fromBool(*value);
  }
  if (type == Sondrel_TYPE_STRING) return fromText(text);
  // Addresses accept the same decimal or 0x-prefixed forms as unsigned integers.
  if (type == Sondrel_TYPE_ENTRY_ADDRESS) {
    auto value = parseUnsigned(text);
    if (!value) return std::nullopt;
    return fromAddress(*value);
  }
  return std::nullopt;
}

// A uint64 above the int64 maximum fails, doubles are rounded, and an address gives nullopt.
// Strings try integer text first, then real text rounded, so "7" gives 7 and "7.5" gives 8.
std::optional<std::int64_t> SettingValue::toInteger() const {
  if (auto* v = std::get_if<std::int64_t>(&value_)) return *v;
  if (auto* v = std::get_if<std::uint64_t>(&value_)) {
    if (*v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(*v);
  }
  if (auto* v = std::get_if<double>(&value_)) return roundToInteger(*v);
  if (auto* v = std::get_if<bool>(&value_)) return *v ? 1 : 0;
  if (auto* v = std::get_if<std::string>(&value_)) {
    if (auto integer = parseSigned(*v)) return integer;
    if (auto real = parseReal(*v)) return roundToInteger(*real);
  }
  return std::nullopt;
}

// Strings try the unsigned parser first, so hex and values above the int64 maximum work.
// Everything else goes through toInteger and fails when negative: -1 fails, "0xFF" gives 255 and
// 3.6 gives 4.
std::optional<std::uint64_t> SettingValue::toUnsigned() const {
  if (auto* v = std::get_if<std::uint64_t>(&value_)) return *v;
  if (auto* v = std::get_if<std::string>(&value_)) {
    if (auto value = parseUnsigned(*v)) return value;
  }
  auto integer = toInteger();
  if (!integer || *integer < 0) return std::nullopt;
  return static_cast<std::uint64_t>(*integer);
}

// An address gives nullopt. Integers beyond 2^53 may lose low bits in the double.
std::optional<double> SettingValue::toReal() const {
  if (auto* v = std::get_if<double>(&value_)) return *v;
  if (auto* v = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*v);
  if (auto* v = std::get_if<std::uint64_t>(&value_)) return static_cast<double>(*v);
  if (auto* v = std::get_if<bool>(&value_)) return *v ? 1.0 : 0.0;
  if (auto* v = std::get_if<std::string>(&value_)) return parseReal(*v);
  return std::nullopt;
}

// Strings need one of parseBool's spellings, so the text "2" fails even though the number 2 reads
// as true. Addresses and NaN fail; any other number is true when non-zero.
std::optional<bool> SettingValue::toBool() const {
  if (auto* v = std::get_if<bool>(&value_)) return *v;
  if (auto* v = std::get_if<std::string>(&value_)) return parseBool(*v);
  if (std::holds_alternative<Address>(value_)) return std::nullopt;
  auto real = toReal();
  if (!real || std::isnan(*real)) return std::nullopt;
  return *real != 0.0;
}

// Addresses get no text here, although format renders them as hex.
std::optional<std::string> SettingValue::toText() const {
  if (!hasValue() || std::holds_alternative<Address>(value_)) return std::nullopt;
  return format();
}

// A plain 64-bit integer can serve as an address, and a negative int64 becomes its
// two's-complement bit pattern. Narrower integer types cannot serve.
std::optional<std::uint64_t> SettingValue::toAddress() const {
  if (auto* v = std::get_if<Address>(&value_)) return v->value;
  if (type_ == Sondrel_TYPE_UINT64 || type_ == Sondrel_TYPE_INT64) {
    if (auto* v = std::get_if<std::uint64_t>(&value_)) return *v;
    if (auto* v = std::get_if<std::int64_t>(&value_)) return static_cast<std::uint64_t>(*v);
  }
  return std::nullopt;
}

// A declared-only value stays declared under the new type. Every other conversion writes the
// native form into an 8-byte scratch buffer and reads it back, so its range checks and rounding
// match writeTo exactly. Capacity 0 skips writeTo's size check.
std::optional<SettingValue> SettingValue::convertedTo(SondrelValueType type) const {
  if (!hasValue()) return declared(type);
  if (std::holds_alternative<Address>(value_) && type != Sondrel_TYPE_ENTRY_ADDRESS &&
      type != Sondrel_TYPE_UINT64 && type != Sondrel_TYPE_INT64) {
    return std::nullopt;
  }
  alignas(8) unsigned char buffer[8] = {};
  // Strings are handled before writeTo, because a capacity of 0 would reject any text there.
  if (type == Sondrel_TYPE_STRING) {
    auto text = toText();
    if (!text) return std::nullopt;
    return fromText(*text);
  }
  if (writeTo(type, 0, buffer) != Sondrel_ERROR_OK) return std::nullopt;
  return fromMemory(type, buffer);
}

// The order of checks decides the error: an unknown type gives INVALID_ARGUMENT, no value gives
// NOT_FOUND, and a negative capacity gives BUFFER_TOO_SMALL. A string needs room for its text plus
// the NUL.
int SettingValue::writeTo(SondrelValueType type, int capacityBytes, void* out) const {
  if (!isValueType(type)) return Sondrel_ERROR_INVALID_ARGUMENT;
  if (!hasValue()) return Sondrel_ERROR_NOT_FOUND;
  int needed = valueTypeBytes(type);
  if (capacityBytes < 0) return Sondrel_ERROR_BUFFER_TOO_SMALL;
  if (type == Sondrel_TYPE_STRING) {
    auto text = toText();
    if (!text) return Sondrel_ERROR_INVALID_ARGUMENT;
    if (static_cast<std::size_t>(capacityBytes) < text->size() + 1) {
      return Sondrel_ERROR_BUFFER_TOO_SMALL;
    }
    std::memcpy(out, text->c_str(), text->size() + 1);
    return Sondrel_ERROR_OK;
  }
  // For fixed-size types a capacity of 0 means unchecked; otherwise it must reach the type's
  // width. For example, capacity 4 for FLOAT64 fails, while capacity 0 writes all 8 bytes.
  if (capacityBytes != 0 && capacityBytes < needed) return Sondrel_ERROR_BUFFER_TOO_SMALL;

  if (type == Sondrel_TYPE_ENTRY_ADDRESS) {
    auto address = toAddress();
    if (!address) return Sondrel_ERROR_INVALID_ARGUMENT;
    std::memcpy(out, &*address, sizeof *address);
    return Sondrel_ERROR_OK;
  }
  if (std::holds_alternative<Address>(value_)) {
    // An entry address is 64 bits wide; only a 64-bit integer can hold it.
    if (type != Sondrel_TYPE_UINT64 && type != Sondrel_TYPE_INT64) {
      return Sondrel_ERROR_INVALID_ARGUMENT;
    }
    std::uint64_t address = std::get<Address>(value_).value;
    std::memcpy(out, &address, sizeof address);
    return Sondrel_ERROR_OK;
  }
  if (type == Sondrel_TYPE_BOOL) {
    auto value = toBool();
    if (!value) return Sondrel_ERROR_INVALID_ARGUMENT;
    std::uint8_t byte = *value ? 1 : 0;
    std::memcpy(out, &byte, 1);
    return Sondrel_ERROR_OK;
  }
  if (isRealType(type)) {
    auto value = toReal();
    if (!value) return Sondrel_ERROR_INVALID_ARGUMENT;
    if (type == Sondrel_TYPE_FLOAT64) {
      std::memcpy(out, &*value, sizeof(double));
      return Sondrel_ERROR_OK;
    }
    // A finite value beyond float range fails rather than becoming infinity; infinities and NaN
    // pass through. So 1e39 fails while 1e38 fits.
    if (std::isfinite(*value) && std::fabs(*value) > FLT_MAX) return Sondrel_ERROR_INVALID_ARGUMENT;
    float narrow = static_cast<float>(*value);
    std::memcpy(out, &narrow, sizeof narrow);
    return Sondrel_ERROR_OK;
  }
  if (isUnsignedType(type)) {
    auto value = toUnsigned();
    if (!value) return Sondrel_ERROR_INVALID_ARGUMENT;
    switch (type) {
      case Sondrel_TYPE_UINT8:
        return writeUnsigned<std::uint8_t>(*value, out);
      case Sondrel_TYPE_UINT16:
        return writeUnsigned<std::uint16_t>(*value, out);
      case Sondrel_TYPE_UINT32:
        return writeUnsigned<std::uint32_t>(*value, out);
      // isUnsignedType admits just four types, so default here means UINT64.
      default:
        return writeUnsigned<std::uint64_t>(*value, out);
    }
  }
  // Only the four signed types are left at this point, so the switch's default means INT64.
  auto value = toInteger();
  if (!value) return Sondrel_ERROR_INVALID_ARGUMENT;
  switch (type) {
    case Sondrel_TYPE_INT8:
      return writeInteger<std::int8_t>(*value, out);
    case Sondrel_TYPE_INT16:
      return writeInteger<std::int16_t>(*value, out);
    case Sondrel_TYPE_INT32:
      return writeInteger<std::int32_t>(*value, out);
    default:
      return writeInteger<std::int64_t>(*value, out);
  }
}

std::string SettingValue::format() const {
  if (auto* v = std::get_if<std::int64_t>(&value_)) return formatNumber(*v);
  if (auto* v = std::get_if<std::uint64_t>(&value_)) return formatNumber(*v);
  if (auto* v = std::get_if<double>(&value_)) {
    if (type_ == Sondrel_TYPE_FLOAT32) return formatNumber(static_cast<float>(*v));
    return formatNumber(*v);
  }
  if (auto* v = std::get_if<bool>(&value_)) return *v ? "true" : "false";
  if (auto* v = std::get_if<std::string>(&value_)) return *v;
  if (auto* v = std::get_if<Address>(&value_)) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(v->value));
    return text;
  }
  return std::string();
}

}  // namespace sondrel2
