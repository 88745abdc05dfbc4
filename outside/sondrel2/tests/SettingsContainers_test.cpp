// Settings containers of the device library: typed values that accumulate, convert between the
// type codes on reading (or are refused when the value would not survive), settings files, and
// the documented codes for bad arguments.
#include <cstring>
#include <fstream>
#include <variant>

#include "SimulatedLibrary.h"

namespace {

using Written = std::variant<std::int64_t, double, bool, std::string>;

// Writes a value of the given type code from a number, a flag or a text.
int write(int settings, const char* name, int type, const Written& value) {
  // The buffer is 8-byte aligned and zeroed, so it holds the widest fixed-size type, and a
  // narrower value leaves its unused bytes at zero.
  alignas(8) unsigned char bytes[8] = {};
  // Gives the int64 held by the variant, or 0 when the variant holds a double, flag or text, so an
  // integer type code given any other value writes 0.
  auto asInteger = [&] {
    return std::holds_alternative<std::int64_t>(value) ? std::get<std::int64_t>(value) : 0;
  };
  switch (type) {
    case Sondrel_TYPE_INT8: {
      // The cast keeps only the low byte, so the library receives exactly what an int8 can hold;
      // cases expecting an int8 refusal therefore write a wider type instead.
      auto v = std::int8_t(asInteger());
      std::memcpy(bytes, &v, 1);
      break;
    }
    case Sondrel_TYPE_INT32: {
      auto v = std::int32_t(asInteger());
      std::memcpy(bytes, &v, 4);
      break;
    }
    case Sondrel_TYPE_UINT64: {
      // A non-negative int64 keeps its value here: for example, 1 << 40 stays 1099511627776.
      auto v = std::uint64_t(asInteger());
      std::memcpy(bytes, &v, 8);
      break;
    }
    case Sondrel_TYPE_INT64: {
      auto v = asInteger();
      std::memcpy(bytes, &v, 8);
      break;
    }
    case Sondrel_TYPE_FLOAT32: {
      // std::get throws std::bad_variant_access unless a double was given. The value is rounded to
      // the nearest float, so 1.6 is stored only approximately, yet the text read of that case
      // still expects "1.6".
      auto v = float(std::get<double>(value));
      std::memcpy(bytes, &v, 4);
      break;
    }
    case Sondrel_TYPE_FLOAT64: {
      auto v = std::get<double>(value);
      std::memcpy(bytes, &v, 8);
      break;
    }
    case Sondrel_TYPE_BOOL:
      // A flag is one byte, 1 or 0; the other seven bytes stay zero.
      bytes[0] = std::get<bool>(value) ? 1 : 0;
      break;
    case Sondrel_TYPE_STRING:
      // Text goes to the library as its own character pointer rather than through the 8-byte
      // buffer, so its length is not limited to 8.
      return SondrelSettings_SetValue(settings, name, type, std::get<std::string>(value).c_str());
    default:
      // ADD_FAILURE records the failure but lets the test go on; the -1 then makes the caller's
      // ASSERT_EQ against 0 end the test.
      ADD_FAILURE() << "type " << type << " not handled by the test";
      return -1;
  }
  // Every fixed-size type code passes the same buffer, whatever its width.
  return SondrelSettings_SetValue(settings, name, type, bytes);
}

using SondrelSettingsContainers = SimulatedLibrary;

// Every case writes to the single name "Value", so each write replaces the previous value together
// with its type. The value is then read back under another type code and compared with the
// expected result code and value.
TEST_F(SondrelSettingsContainers, ReadingConvertsTheWrittenValueOrRefusesWhatWouldNotSurvive) {
  struct Case {
    const char* what;
    int writeType;
    Written written;
    int readType;
    int expectedResult;
    double expectedNumber;  // compared when the read succeeds and is no text
    const char* expectedText = "";
  };
  // Worked limits: 300 is above the int8 maximum of 127; 2^40 = 1099511627776 is above the int32
  // maximum of 2147483647; 1e40 is above the float maximum of about 3.4e38. For the halves, 2.5
  // becomes 3 and -2.5 becomes -3.
  const Case cases[] = {
      {"int32 read as float32", Sondrel_TYPE_INT32, std::int64_t{5}, Sondrel_TYPE_FLOAT32, 0, 5.0},
      {"int32 read as float64", Sondrel_TYPE_INT32, std::int64_t{-7}, Sondrel_TYPE_FLOAT64, 0,
       -7.0},
      {"float32 rounds half away from zero", Sondrel_TYPE_FLOAT32, 2.5, Sondrel_TYPE_INT32, 0, 3},
      {"float64 rounds half away from zero", Sondrel_TYPE_FLOAT64, -2.5, Sondrel_TYPE_INT32, 0, -3},
      {"bool read as int32", Sondrel_TYPE_BOOL, true, Sondrel_TYPE_INT32, 0, 1},
      {"int32 0 read as bool", Sondrel_TYPE_INT32, std::int64_t{0}, Sondrel_TYPE_BOOL, 0, 0},
      {"text read as float64", Sondrel_TYPE_STRING, std::string("12.5"), Sondrel_TYPE_FLOAT64, 0,
       12.5},
      {"int64 read as int8 in range", Sondrel_TYPE_INT64, std::int64_t{-128}, Sondrel_TYPE_INT8, 0,
       -128},
      {"300 does not fit an int8", Sondrel_TYPE_INT32, std::int64_t{300}, Sondrel_TYPE_INT8,
       Sondrel_ERROR_INVALID_ARGUMENT, 0},
      {"-1 is no uint32", Sondrel_TYPE_INT32, std::int64_t{-1}, Sondrel_TYPE_UINT32,
       Sondrel_ERROR_INVALID_ARGUMENT, 0},
      {"2^40 does not fit an int32", Sondrel_TYPE_UINT64, std::int64_t{1} << 40, Sondrel_TYPE_INT32,
       Sondrel_ERROR_INVALID_ARGUMENT, 0},
      {"1e40 does not fit a float32", Sondrel_TYPE_FLOAT64, 1e40, Sondrel_TYPE_FLOAT32,
       Sondrel_ERROR_INVALID_ARGUMENT, 0},
      {"a word is no number", Sondrel_TYPE_STRING, std::string("abc"), Sondrel_TYPE_FLOAT32,
       Sondrel_ERROR_INVALID_ARGUMENT, 0},
      {"a word is no bool", Sondrel_TYPE_STRING, std::string("maybe"), Sondrel_TYPE_BOOL,
       Sondrel_ERROR_INVALID_ARGUMENT, 0},
      {"float32 read as text", Sondrel_TYPE_FLOAT32, 1.6, Sondrel_TYPE_STRING, 0, 0, "1.6"},
      {"bool read as text", Sondrel_TYPE_BOOL, false, Sondrel_TYPE_STRING, 0, 0, "false"},
  };
  // One container serves every case, because each write overwrites "Value".
  int settings = newSettings();
  for (const Case& c : cases) {
    // ASSERT stops the whole test at the first refused write, and c.what names the case.
    ASSERT_EQ(write(settings, "Value", c.writeType, c.written), 0) << c.what;
    if (c.readType == Sondrel_TYPE_STRING) {
      // Text reads pass the buffer's real size of 32, while the numeric reads below pass 0.
      char text[32] = {};
      ASSERT_EQ(SondrelSettings_GetValue(settings, "Value", c.readType, sizeof text, text),
                c.expectedResult)
          << c.what;
      EXPECT_STREQ(text, c.expectedText) << c.what;
      continue;
    }
    alignas(8) unsigned char bytes[8];
    // With every byte set to 0xAB first, a refused read that still wrote into byte 0 shows up at
    // the check below.
    std::memset(bytes, 0xAB, sizeof bytes);
    // A size of 0 is given for these fixed-size reads, and the cases expect them to succeed.
    int result = SondrelSettings_GetValue(settings, "Value", c.readType, 0, bytes);
    ASSERT_EQ(result, c.expectedResult) << c.what;
    if (result != 0) {
      // Only the first byte is checked, and it is touched by a read of any type.
      EXPECT_EQ(bytes[0], 0xAB) << c.what << ": a refused read leaves the buffer alone";
      continue;
    }
    // Each numeric read is widened to double so that the single expectedNumber column serves every
    // type. A type code missing from the switch leaves 0 here.
    double read = 0;
    switch (c.readType) {
      case Sondrel_TYPE_INT8:
        // The byte is reinterpreted as signed so that -128 comes back as -128 and not as 128.
        read = static_cast<std::int8_t>(bytes[0]);
        break;
      case Sondrel_TYPE_INT32: {
        std::int32_t v;
        std::memcpy(&v, bytes, 4);
        read = v;
        break;
      }
      case Sondrel_TYPE_FLOAT32: {
        float v;
        std::memcpy(&v, bytes, 4);
        read = v;
        break;
      }
      case Sondrel_TYPE_FLOAT64:
        std::memcpy(&read, bytes, 8);
        break;
      case Sondrel_TYPE_BOOL:
        // A flag arrives as its byte value, which is compared with 0 or 1.
        read = bytes[0];
        break;
    }
    EXPECT_DOUBLE_EQ(read, c.expectedNumber) << c.what;
  }
}

// Values written under different names accumulate in one container. Create given an existing
// container makes an independent copy, and changes to either side stay on that side.
TEST_F(SondrelSettingsContainers, ValuesAccumulateAndACopiedContainerGoesItsOwnWay) {
  int settings = newSettings();
  ASSERT_EQ(SondrelSettings_SetValueInt(settings, "A", 1), 0);
  ASSERT_EQ(SondrelSettings_SetValueString(settings, "B", "text"), 0);
  ASSERT_EQ(SondrelSettings_SetValueDouble(settings, "A", 2.25), 0);  // replaces A and its type

  int copy = 0;
  // A non-zero first argument copies that container; newSettings passes 0 and gets an empty one.
  ASSERT_EQ(SondrelSettings_Create(settings, &copy), 0);
  // The copy must receive a new id, not the original's id.
  ASSERT_NE(copy, settings);
  ASSERT_EQ(SondrelSettings_SetValueBool(copy, "C", true), 0);
  ASSERT_EQ(SondrelSettings_RemoveSetting(copy, "B"), 0);

  double a = 0;
  EXPECT_EQ(SondrelSettings_GetValueDouble(copy, "A", &a), 0);
  // The copy holds A as 2.25, so the replacement of A before the copy was made carried over.
  EXPECT_EQ(a, 2.25);
  bool c = false;
  // C was added only to the copy, so the original does not have it.
  EXPECT_EQ(SondrelSettings_GetValueBool(settings, "C", &c), Sondrel_ERROR_NOT_FOUND);
  int size = 0;
  EXPECT_EQ(SondrelSettings_GetValueStringSize(settings, "B", &size), 0);
  // "text" has 4 characters, plus the terminator, which gives 5.
  EXPECT_EQ(size, 5);
  EXPECT_EQ(SondrelSettings_GetValueStringSize(copy, "B", &size), Sondrel_ERROR_NOT_FOUND);
  // Removing a name that is already gone reports NOT_FOUND rather than success.
  EXPECT_EQ(SondrelSettings_RemoveSetting(copy, "B"), Sondrel_ERROR_NOT_FOUND);
}

// Every call runs while the array is built, in order, before any comparison. The failing setters
// must leave the container unchanged so that later cases still see "Text" as the only value.
TEST_F(SondrelSettingsContainers, BadArgumentsGiveTheirDocumentedCodes) {
  int settings = newSettings();
  // "twelve" needs 7 bytes with its terminator, so the 4-byte buffer below is too small for it.
  ASSERT_EQ(SondrelSettings_SetValueString(settings, "Text", "twelve"), 0);
  int value = 0;
  char small[4];
  struct Case {
    const char* what;
    int result;
    int expected;
  };
  // Ids 99 above a real container, and 12345, are taken as belonging to no container.
  const Case cases[] = {
      {"unknown container", SondrelSettings_SetValueInt(settings + 99, "A", 1),
       Sondrel_ERROR_INVALID_SETTINGS_ID},
      {"a calibration id is no container", SondrelSettings_SetValueInt(0x02000001, "A", 1),
       Sondrel_ERROR_INVALID_SETTINGS_ID},
      {"null name", SondrelSettings_SetValueInt(settings, nullptr, 1),
       Sondrel_ERROR_INVALID_POINTER},
      {"null result", SondrelSettings_GetValue(settings, "Text", 0, 0, nullptr),
       Sondrel_ERROR_INVALID_POINTER},
      {"unknown type code on set", SondrelSettings_SetValue(settings, "A", 99, &value),
       Sondrel_ERROR_INVALID_ARGUMENT},
      {"unknown type code on get", SondrelSettings_GetValue(settings, "Text", 9, 0, &value),
       Sondrel_ERROR_INVALID_ARGUMENT},
      {"unknown name", SondrelSettings_GetValueInt(settings, "Missing", &value),
       Sondrel_ERROR_NOT_FOUND},
      {"empty name", SondrelSettings_SetValueInt(settings, "", 1), Sondrel_ERROR_INVALID_ARGUMENT},
      {"name with a blank", SondrelSettings_SetValueInt(settings, "A B", 1),
       Sondrel_ERROR_INVALID_ARGUMENT},
      {"text into too small a buffer", SondrelSettings_GetValueString(settings, "Text", small, 4),
       Sondrel_ERROR_BUFFER_TOO_SMALL},
      {"text without a buffer size", SondrelSettings_GetValue(settings, "Text", 13, 0, small),
       Sondrel_ERROR_BUFFER_TOO_SMALL},
      {"int32 into a two-byte buffer", SondrelSettings_GetValue(settings, "Text", 0, 2, &value),
       Sondrel_ERROR_BUFFER_TOO_SMALL},
      {"null container out", SondrelSettings_Create(0, nullptr), Sondrel_ERROR_INVALID_POINTER},
      {"copy of an unknown container", SondrelSettings_Create(12345, &value),
       Sondrel_ERROR_INVALID_SETTINGS_ID},
  };
  // EXPECT rather than ASSERT, so every failing case is reported in one run.
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
}

// Saves one value of each kind to a file and loads it into a container that already holds another
// value. Each value must come back bit for bit, and the earlier value must survive.
TEST_F(SondrelSettingsContainers, ASavedFileLoadsBackEveryValueExactly) {
  int settings = newSettings();
  ASSERT_EQ(SondrelSettings_SetValueInt8(settings, "Small", -5), 0);
  // 2^64 - 1 exceeds int64 and has no exact double, so the file has to keep it as an exact
  // unsigned integer.
  ASSERT_EQ(SondrelSettings_SetValueUInt64(settings, "Big", 18446744073709551615ull), 0);
  ASSERT_EQ(SondrelSettings_SetValueFloat(settings, "Scale", 2.6666667f), 0);
  // 0.1 + 0.2 is 0.30000000000000004, not 0.3, so the exact comparison below passes only if the
  // double is saved with full precision.
  ASSERT_EQ(SondrelSettings_SetValueDouble(settings, "Radius", 0.1 + 0.2), 0);
  ASSERT_EQ(SondrelSettings_SetValueBool(settings, "Flip", true), 0);
  // The text contains " = ", a backslash and a line break, all of which also occur in the file's
  // "type name = value" lines. Save and load must therefore encode and decode them.
  ASSERT_EQ(SondrelSettings_SetValueString(settings, "Path", "a = b\\c\nnext line"), 0);
  ASSERT_EQ(SondrelSettings_Save(path("settings.txt").c_str(), settings), 0);

  int loaded = newSettings();
  // Kept is set before the load and is still there afterwards, so loading adds to the container
  // instead of clearing it.
  ASSERT_EQ(SondrelSettings_SetValueInt(loaded, "Kept", 3), 0);
  ASSERT_EQ(SondrelSettings_Load(path("settings.txt").c_str(), loaded), 0);
  std::int8_t small = 0;
  std::uint64_t big = 0;
  float scale = 0;
  double radius = 0;
  bool flip = false;
  char text[64] = {};
  int kept = 0;
  EXPECT_EQ(SondrelSettings_GetValueInt8(loaded, "Small", &small), 0);
  EXPECT_EQ(SondrelSettings_GetValueUInt64(loaded, "Big", &big), 0);
  EXPECT_EQ(SondrelSettings_GetValueFloat(loaded, "Scale", &scale), 0);
  EXPECT_EQ(SondrelSettings_GetValueDouble(loaded, "Radius", &radius), 0);
  EXPECT_EQ(SondrelSettings_GetValueBool(loaded, "Flip", &flip), 0);
  EXPECT_EQ(SondrelSettings_GetValueString(loaded, "Path", text, sizeof text), 0);
  EXPECT_EQ(SondrelSettings_GetValueInt(loaded, "Kept", &kept), 0);
  EXPECT_EQ(small, -5);
  EXPECT_EQ(big, 18446744073709551615ull);
  // These are exact comparisons; no tolerance is allowed for the floating-point values.
  EXPECT_EQ(scale, 2.6666667f);
  EXPECT_EQ(radius, 0.1 + 0.2);
  EXPECT_TRUE(flip);
  EXPECT_STREQ(text, "a = b\\c\nnext line");
  EXPECT_EQ(kept, 3);
}

// Each damaged file has a valid line before the bad one. Good must still be absent afterwards, so
// a failed load adds nothing at all, not even the lines before the error.
TEST_F(SondrelSettingsContainers, ADamagedOrMissingSettingsFileAddsNothing) {
  struct Case {
    const char* what;
    const char* content;  // null: no file
    int expected;
  };
  const Case cases[] = {
      {"no file", nullptr, Sondrel_ERROR_INVALID_PATH},
      {"unknown type", "int32 Good = 1\ninteger Bad = 2\n", Sondrel_ERROR_INVALID_FILE},
      {"value of the wrong type", "int32 Good = 1\nfloat64 Bad = fast\n",
       Sondrel_ERROR_INVALID_FILE},
      {"no equals sign", "int32 Good = 1\nbool Bad true\n", Sondrel_ERROR_INVALID_FILE},
      {"int8 out of range", "int32 Good = 1\nint8 Bad = 300\n", Sondrel_ERROR_INVALID_FILE},
  };
  for (const Case& c : cases) {
    std::string file = path("damaged.txt");
    // remove is harmless when no file exists. It ensures that the "no file" case really has none
    // and that no earlier case's content remains.
    std::filesystem::remove(file);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is loaded.
    if (c.content) std::ofstream(file) << c.content;
    // Each case gets a fresh, empty container, so Good can only appear if this load added it.
    int settings = newSettings();
    EXPECT_EQ(SondrelSettings_Load(file.c_str(), settings), c.expected) << c.what;
    int good = 0;
    EXPECT_EQ(SondrelSettings_GetValueInt(settings, "Good", &good), Sondrel_ERROR_NOT_FOUND)
        << c.what;
  }
  int settings = newSettings();
  // SetUp created folder_ as a directory, so a save that targets it as a file must be refused.
  EXPECT_EQ(SondrelSettings_Save(folder_.c_str(), settings), Sondrel_ERROR_INVALID_PATH)
      << "a folder where the file should be";
}

}  // namespace
