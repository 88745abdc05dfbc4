// One typed value of a settings container and its conversions between the container type codes:
// what a caller wrote is kept with its type, and every read converts to the type asked for or is
// refused when the value would not survive the conversion.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "sondrel2/SondrelTypes.h"

namespace sondrel2 {

// Whether a type code is one of the container's value types.
bool isValueType(int type);
// The bytes a value of the type occupies in a caller's buffer (0 for strings).
int valueTypeBytes(SondrelValueType type);
// The type's name in settings files ("int32", "float64", "address" ...), and back.
const char* valueTypeName(SondrelValueType type);
std::optional<SondrelValueType> valueTypeFromName(const std::string& name);

class SettingValue {
 public:
  // A declared setting without a value.
  SettingValue() = default;
  static SettingValue declared(SondrelValueType type) { return SettingValue(type, std::monostate{}); }
  static SettingValue fromInteger(SondrelValueType type, std::int64_t value);
  static SettingValue fromUnsigned(SondrelValueType type, std::uint64_t value);
  static SettingValue fromReal(SondrelValueType type, double value);
  static SettingValue fromBool(bool value);
  static SettingValue fromText(std::string value);
  static SettingValue fromAddress(std::uint64_t address);
  // Reads a value of the type from a caller's memory (which must hold one).
  static SettingValue fromMemory(SondrelValueType type, const void* value);
  // Parses the text of a settings file as the type; nullopt when it is no such value.
  static std::optional<SettingValue> parse(SondrelValueType type, const std::string& text);

  bool hasValue() const { return !std::holds_alternative<std::monostate>(value_); }
  SondrelValueType type() const { return type_; }

  // The value converted for a reader; nullopt when the conversion is refused.
  std::optional<std::int64_t> toInteger() const;
  std::optional<std::uint64_t> toUnsigned() const;
  std::optional<double> toReal() const;
  std::optional<bool> toBool() const;
  std::optional<std::string> toText() const;
  // Only an entry address or a 64-bit integer is one.
  std::optional<std::uint64_t> toAddress() const;

  // This value converted to another type; nullopt when refused.
  std::optional<SettingValue> convertedTo(SondrelValueType type) const;
  // Writes the value converted to the type into a caller's buffer of capacityBytes (0: the
  // type's own size). Returns a SondrelResult.
  int writeTo(SondrelValueType type, int capacityBytes, void* out) const;

  // The value as settings-file text (C locale, round-trips exactly).
  std::string format() const;

  friend bool operator==(const SettingValue&, const SettingValue&) = default;

 private:
  struct Address {
    std::uint64_t value;
    friend bool operator==(const Address&, const Address&) = default;
  };
  using Storage =
      std::variant<std::monostate, std::int64_t, std::uint64_t, double, bool, std::string, Address>;

  // Builds the stored alternative in place: moving a whole variant in here made GCC 12 warn,
  // wrongly, that a string alternative might be read uninitialised (optimised sanitizer builds).
  template <typename Value>
  SettingValue(SondrelValueType type, Value&& value)
      : type_(type), value_(std::forward<Value>(value)) {}

  SondrelValueType type_ = Sondrel_TYPE_INT32;
  Storage value_;
};

}  // namespace sondrel2
