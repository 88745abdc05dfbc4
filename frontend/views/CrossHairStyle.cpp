// The cross-hair styles, their cycle and their stored names.
#include "CrossHairStyle.h"

#include <array>

#include "SettingsReader.h"

namespace ravix {
namespace {

// Pairs a style with its stored name; kNames is searched both ways through this pair.
struct NamedStyle {
  CrossHairStyle style;
  const char* name;
};

// Names are lower case; crossHairStyleFromName lower-cases its input before comparing, so the
// table must stay lower case.
constexpr std::array<NamedStyle, 5> kNames = {{
    {CrossHairStyle::Parens, "parens"},
    {CrossHairStyle::Cross, "cross"},
    {CrossHairStyle::Legacy, "legacy"},
    {CrossHairStyle::Box, "box"},
    {CrossHairStyle::None, "none"},
}};

}  // namespace

// Cross and Box have no place in the cycle and go to None, which then rejoins it at Parens.
CrossHairStyle nextCrossHairStyle(CrossHairStyle style) {
  switch (style) {
    case CrossHairStyle::Parens:
      return CrossHairStyle::Legacy;
    case CrossHairStyle::None:
      return CrossHairStyle::Parens;
    case CrossHairStyle::Legacy:
    case CrossHairStyle::Cross:
    case CrossHairStyle::Box:
      return CrossHairStyle::None;
  }
  // Reached only for a value outside the five enumerators; None is 6, so the values have a gap.
  return CrossHairStyle::None;
}

QString crossHairStyleName(CrossHairStyle style) {
  for (const NamedStyle& named : kNames) {
    if (named.style == style) return QString::fromLatin1(named.name);
  }
  // A style not in the table is named "none".
  return QStringLiteral("none");
}

std::optional<CrossHairStyle> crossHairStyleFromName(const QString& name) {
  // Lower-casing first lets "CROSS" or "Box" match; empty or unknown text finds no entry and gives
  // nothing.
  const QString lower = name.toLower();
  for (const NamedStyle& named : kNames) {
    if (lower == QLatin1String(named.name)) return named.style;
  }
  return std::nullopt;
}

CrossHairStyle readCrossHairStyle(Settings& settings) {
  const QString key = QString::fromLatin1(kCrossHairStyleKey);
  if (std::optional<CrossHairStyle> style =
          crossHairStyleFromName(readTextSetting(settings, key))) {
    return *style;
  }
  // The replacement is written capitalised, unlike the lower-case names writeCrossHairStyle
  // stores, and it still reads back as Parens because lookup ignores case.
  settings.setValue(key, QStringLiteral("Parens"));
  return CrossHairStyle::Parens;
}

void writeCrossHairStyle(Settings& settings, CrossHairStyle style) {
  // Writes the lower-case table name.
  settings.setValue(QString::fromLatin1(kCrossHairStyleKey), crossHairStyleName(style));
}

}  // namespace ravix
