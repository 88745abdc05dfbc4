// The option lists of the settings window's Toolbar and Mouse tab editors and the rules that
// turn a stored value into the option an editor starts on, plus the list of editors to hide.
//
// Every index these functions give lies inside its option list (0 for an empty list): a stored
// value that matches no option starts the editor on its default option, and the default option
// is the one the table of defaults names (SettingDefaults) where it is in the list, else the
// fixed one named below. Numbers are compared as numbers, never as formatted text, and a text
// that is not a number never matches a number. Pure functions; any thread.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

namespace ravix {

// The options of one editor, the option it starts on and the option its header calls default.
struct EditorChoice {
  QStringList options;
  int currentIndex = 0;
  int defaultIndex = 0;
};

// `options` with `defaultIndex` kept inside them (else the first option) and `current` kept
// inside them (else the default): how each editor's table ends.
EditorChoice editorChoice(QStringList options, int current, int defaultIndex);

// "false", "true": the value as 0 or 1.
EditorChoice booleanChoice(bool value, bool defaultValue);

// The layout files (`Toolbar/xmlName`): the file whose name, trimmed and in lower case, equals
// the value so; the default's file, else the first.
EditorChoice layoutChoice(const QStringList& files, const QString& value,
                          const QString& defaultValue);

// "smallest" ... "large" (`Toolbar/widget_size`), compared in lower case; default "medium".
EditorChoice buttonSizeChoice(const QString& value, const QString& defaultValue);

// "Auto", "0", "0.5", "1" ... "6" (`Toolbar/hot_spot_on_screen_depth_percent`): the last option
// whose text equals the value or whose number equals the value's number; default "Auto".
EditorChoice hotSpotDepthChoice(const QString& value, const QString& defaultValue);

// The 29 times "0.0" ... "0.9", "1.0", "1.5" ... "10.0" seconds (`Toolbar/autoHideTime`, shown
// with the unit " s"): the option of the value's number; a value above 10 or below 0 counts as
// 1.0; a value between two options starts on the first option; default 1.0, else "0.0".
EditorChoice autoHideTimeChoice(double value, double defaultValue);

// One option per screen ("1", "2" ...), "*" after the number of every screen whose geometry is
// the primary screen's (`ScreenId`). The screen index -1, or one that names no screen, starts on
// the primary screen's option; the default is the primary screen's option (the first when no
// screen has the primary's geometry).
EditorChoice monitorChoice(const QList<QRect>& screens, const QRect& primary, int screenIndex);

// "-10", "-5", "0" ... "30" (`Toolbar/activation_offset`), with the default and the value put
// among them when they are not (the hot spots use any offset); default the default's option,
// else "5".
EditorChoice activationOffsetChoice(int value, int defaultValue);

// "0", "20" ... "100" (`Toolbar/opacity_percent`); default the default's option, else "80".
EditorChoice opacityChoice(int value, int defaultValue);

// "small", "medium", "large", "very large" (`Eye_Dwell/rect_size`), compared in lower case;
// default "medium".
EditorChoice dwellAreaChoice(const QString& value, const QString& defaultValue);

// The hidden-settings list without the names a device model never hides: "Gain" always, and
// "Field of View Height" too unless the model's name (any case) holds "zelt2" or "sarne";
// empty entries dropped.
QStringList hiddenSettingsForModel(QStringList names, const QString& modelName);

// The names of `names` that are worth reporting as unknown: all but comments ("#...").
QStringList unknownHiddenSettings(const QStringList& names);

// "hidden_settings.txt" in `layoutFolder`: one name a line, trimmed, empty lines skipped; an
// empty list when the file cannot be read.
QStringList readHiddenSettingsFile(const QString& layoutFolder);

}  // namespace ravix
