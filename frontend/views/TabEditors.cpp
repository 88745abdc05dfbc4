// Making the Calibration and Eye Tracker tabs' editors.
#include "TabEditors.h"

#include <QCoreApplication>
#include <QDebug>
#include "Settings.h"
#include <optional>

#include "CalibrationTabChoices.h"
#include "EyeTrackerTabChoices.h"
#include "ScrollSpeedSettingsWidget.h"
#include "SettingDefaults.h"
#include "SettingsCommit.h"
#include "SettingsReader.h"

namespace ravix {
namespace {

// How one editor is dressed.
struct EditorLook {
  // The untranslated title goes to the SettingsWidget. It is also the source text that is looked
  // up for the tool tip or the heading.
  QString title;
  // This is the settings key the editor stands for. It is empty for the Scrolling Speed editor,
  // which is dressed here but not built by makeEditor.
  QString iniKey;
  QString unitSuffix;
  QString icon;         // file in "./images/"
  QString help;         // what's-this text; none when empty
  bool toolTip = true;  // the translated title as tool tip (and on the tile in any case)
};

// The lookup context is fixed to "ravix::Hub", and `context` serves only as the disambiguation.
// The text is passed as UTF-8 bytes, so the lookup uses the exact final string, including any text
// already substituted into it.
QString translated(const QString& text, const char* context) {
  return QCoreApplication::translate("ravix::Hub", text.toUtf8().constData(), context);
}

// Sets the icon, then either a tool tip or a heading, never both, then the help text. It works on
// any SettingsWidget, including ScrollSpeedSettingsWidget.
void dress(SettingsWidget& editor, const EditorLook& look) {
  editor.setIcon(QStringLiteral("./images/") + look.icon);
  // An editor without a tool tip still shows its name on its tile.
  if (look.toolTip) {
    editor.setToolTip(translated(look.title, "setting name"));
  } else {
    editor.setHeading(translated(look.title, "setting name"));
  }
  // Empty help leaves the what's-this untouched, so an editor can receive its help separately
  // afterwards, as Cursor Movement does.
  if (!look.help.isEmpty()) editor.setWhatsThis(translated(look.help, "setting description"));
}

// The widget is made without a parent and owned by the returned unique_ptr. addToGrid is false
// only for the stability editors of modes after the first.
TabEditor makeEditor(const EditorChoice& choice, const EditorLook& look, bool addToGrid = true) {
  auto editor =
      std::make_unique<SettingsWidget>(nullptr, choice.options, choice.currentIndex,
                                       choice.defaultIndex, look.title, look.iniKey, look.unitSuffix);
  dress(*editor, look);
  return {std::move(editor), addToGrid};
}

QVariant defaultOf(const QString& key) { return settingDefaultValue(key); }

const QString kBandwidthFullHelp = QStringLiteral(
    "This sets the percentage of the rate that the camera runs at while doing a full frame search "
    "for the users eyes.<p>If the camera has horizontal lines while in use (as seen in the Live "
    "View), you may need to tune this setting down.");

// The dimension is substituted before translation, so the height and width help are looked up as
// two separate finished texts when dress translates them.
QString roiHelp(const char* dimension) {
  return QStringLiteral(
             "This sets the %1 of the Region Of Interest (ROI) used when the eyes are found and "
             "the user is tracked by the eye tracker.<p>This option is only visible if a Torvik3 "
             "or Torvik4 is in use. Other trackers (including the Sarne) do not show this option "
             "by default. Smaller ROIs allow for faster camera speeds. Larger ROIs allow for "
             "higher head movement tolerance without losing the eyes.")
      .arg(QLatin1String(dimension));
}

// The pieces are translated one by one and joined into an HTML definition list. Passing this
// through dress would look up the whole joined string, so it is set directly on the editor.
QString cursorMovementHelp() {
  return translated(QStringLiteral("This sets the style of movement of the cursor when "
                                   "controlled by the eyes."),
                    "setting description") +
         QStringLiteral("<dl> <dt>") + translated(QStringLiteral("Smart"), "setting name") +
         QStringLiteral("</dt><dd>") +
         translated(QStringLiteral("Uses an advanced filtering algorithm to move the cursor "
                                   "responsively but without jitter."),
                    "setting description") +
         QStringLiteral("</dd><dt>") + translated(QStringLiteral("Classic"), "setting name") +
         QStringLiteral("</dt><dd>") +
         translated(QStringLiteral("Uses the legacy smoothing algorithm as used previously in "
                                   "Morvane's Vistrel Application."),
                    "setting description") +
         QStringLiteral("</dd></dl>");
}

// A device setting that takes "Auto" or a number (the table's NumberOrAuto): none for "Auto",
// else the stored number (or the table's default for a value it does not take).
std::optional<int> numberOrAuto(const Settings& profile, const QString& key) {
  // Trimming and a case-insensitive comparison let " auto" and "AUTO" both count as Auto.
  const QString text = readTextSetting(profile, key).trimmed();
  if (text.compare(QLatin1String("Auto"), Qt::CaseInsensitive) == 0) return std::nullopt;
  return static_cast<int>(text.toDouble());
}

// An editor's choice whose first option is "Auto": that option for a stored "Auto".
EditorChoice withAutoStored(EditorChoice choice, bool automatic) {
  // Only the starting option moves to "Auto" at index 0; the default index stays as the choice
  // function set it.
  if (automatic) choice.currentIndex = 0;
  return choice;
}

// The stored gaze-filter mode; one that is not a mode is replaced in the file by the default.
// The device's own default mode, which the device thread writes for a profile that lacks one
// (a new profile), is no mode of the settings window's either: it is replaced the same way, but
// without a warning, as nothing went wrong.
QString checkedGazeFilterMode(Settings& profile, const QStringList& modes, int defaultMode) {
  // This key is repeated where the Cursor Movement editor is made, and the two must stay equal.
  const QString key = QStringLiteral("EyeTracker/GazePointFilterMode");
  // The fallback is the default mode's name, or the first mode when defaultMode is outside the
  // list.
  const QString fallback = modes.value(defaultMode, modes.value(0));
  // The mode is read straight from the profile with the fallback, so a missing key yields a valid
  // mode and is neither logged nor written.
  const QString mode = profile.value(key, fallback).toString();
  if (isGazeFilterMode(mode, modes)) return mode;
  // A value equal to the table's default is the device's own default for a new profile and is
  // logged only at debug level, as with "Method 1" in the tests. Any other invalid value is warned
  // about.
  const bool devicesDefault = mode == settingDefaultValue(key).toString();
  if (devicesDefault) {
    qDebug() << "  The device's default movementMethod" << mode << "is not offered";
  } else {
    qWarning() << "  Unable to read the movementMethod properly.";
  }
  // The fallback is written and committed before the editor is built, so the file holds a valid
  // mode.
  profile.setValue(key, fallback);
  commitSettings(profile);
  // The value is read back rather than returning `fallback`, so the log and the editor show what
  // the profile now holds.
  const QString written = profile.value(key).toString();
  if (devicesDefault) {
    qDebug() << "  Setting movementMethod to" << written;
  } else {
    qWarning() << "  Setting movementMethod to" << written;
  }
  return written;
}

}  // namespace

// Each tab reads its own Settings profile. The push order is the grid order, which callers and
// tests index into: 1 is target time, 2 distance, 3 scrolling speed, 4 amount, 7 acceleration and
// 8 dead zone.
std::vector<TabEditor> makeCalibrationTabEditors() {
  Settings profile;
  const auto number = [&profile](const QString& key) { return readDoubleSetting(profile, key); };
  std::vector<TabEditor> editors;

  const QString type = QStringLiteral("Calibration/type");
  editors.push_back(makeEditor(
      calibrationTypeChoice(readTextSetting(profile, type), defaultOf(type).toString()),
      {"Calibration Type", type, " ms", "sIcon_calibration_type.png",
       "This sets how many target locations are used for a calibration. Higher point "
       "calibrations allow for higher accuracy."}));

  const QString targetTime = QStringLiteral("Calibration/targetTime");
  editors.push_back(makeEditor(
      targetTimeChoice(number(targetTime), defaultOf(targetTime).toDouble()),
      {"Calibration Target Time", targetTime, " s", "sIcon_calibration_target_time.png",
       "This sets how long the eye tracker collects sample data for a calibration at each target "
       "location."}));

  const QString distance = QStringLiteral("Calibration/distance");
  // The default offered is the eye tracker's stored distance, not Calibration/distance's table
  // default. For example, a stored 300 is out of reach and gives 25 cm.
  editors.push_back(makeEditor(
      calibrationDistanceChoice(number(distance), number(QStringLiteral("EyeTracker/Distance"))),
      {"Calibration Distance", distance, " cm", "sIcon_cal_dist.png",
       "This sets the approximate distance the user sits from the eye tracker at the beginning of "
       "a calibration.<p>This only affects the reported distance that shows up in statistics; it "
       "does not affect the performance of the eye tracker."}));

  // The scrolling speed widget reads its own value. It is only dressed here and always goes into
  // the grid.
  auto speed = std::make_unique<ScrollSpeedSettingsWidget>();
  dress(*speed, {"Scrolling Speed", "", "", "sIcon_scroll_speed.png",
                 "This sets how fast the scrolling can go when using the Toggle Scrolling mode. "
                 "Higher values result in faster speeds."});
  editors.push_back({std::move(speed), true});

  const QString amount = QStringLiteral("Scrolling/lines_to_jump");
  // The raw setting is read as text, so scrollingAmountChoice can match "Auto" or parse a number
  // such as "10.0".
  editors.push_back(makeEditor(
      scrollingAmountChoice(readSetting(profile, amount).toString(), defaultOf(amount).toString()),
      {"Scrolling Amount", amount, "", "sIcon_scroll_lines.png",
       "This sets how many lines get scrolled when using the Scroll Up and Scroll Down buttons "
       "available on the Navigation Toolbar"}));

  const QString fakeCursor = QStringLiteral("Scrolling/fake_cursor");
  editors.push_back(makeEditor(
      booleanChoice(readBoolSetting(profile, fakeCursor), defaultOf(fakeCursor).toBool()),
      {"Scrolling Visual Cursor", fakeCursor, "", "sIcon_scroll_visual_feedback.png",
       "This sets if a cursor is drawn where the user is looking when using the Toggle Scrolling "
       "mode."}));

  const QString autoStart = QStringLiteral("Scrolling/auto_start");
  editors.push_back(makeEditor(
      booleanChoice(readBoolSetting(profile, autoStart), defaultOf(autoStart).toBool()),
      {"Scrolling Auto Start", autoStart, "", "sIcon_scroll_auto_start.png", "", false}));

  const QString acceleration = QStringLiteral("Scrolling/acceleration");
  editors.push_back(makeEditor(
      scrollingAccelerationChoice(number(acceleration), defaultOf(acceleration).toDouble()),
      {"Scrolling Acceleration", acceleration, "", "sIcon_scroll_acceleration.png", ""}));

  const QString deadZone = QStringLiteral("Scrolling/dead_zone_size");
  editors.push_back(makeEditor(deadZoneSizeChoice(number(deadZone), defaultOf(deadZone).toDouble()),
                               {"No Scroll Area Size", deadZone, "", "sIcon_scroll_dead_zone_size.png",
                                ""}));
  return editors;
}

// The whole build runs in one pass with this order. The gaze-filter check and the stability loop
// may write to the profile before the later editors read it.
EyeTrackerTabEditors makeEyeTrackerTabEditors(const QStringList& modes, int defaultMode,
                                              bool zelt2Model) {
  Settings profile;
  const auto integer = [&profile](const QString& key) { return readIntSetting(profile, key); };
  EyeTrackerTabEditors tab;
  auto& editors = tab.editors;

  const QString eyes = QStringLiteral("EyeTracker/ImageProcessingEyesToUse");
  editors.push_back(makeEditor(
      eyesToProcessChoice(readTextSetting(profile, eyes), defaultOf(eyes).toString()),
      {"Eyes To Process", eyes, "", "sIcon_eyes_to_process.png",
       "This sets which eyes are required to perform clicks. The default of Left and/or Right "
       "Eyes works very well for most users."}));

  const QString mode = checkedGazeFilterMode(profile, modes, defaultMode);
  editors.push_back(makeEditor(cursorMovementChoice(mode, modes, defaultMode),
                               {"Cursor Movement", "EyeTracker/GazePointFilterMode", "",
                                "sIcon_cursor_movement.png", ""}));
  // This replaces any what's-this dress set, with the help assembled from separately translated
  // pieces.
  editors.back().editor->setWhatsThis(cursorMovementHelp());

  // One editor is made per mode, in the modes' order. Only the first goes into the grid, and all
  // of them are listed in stabilityEditors.
  for (int i = 0; i < modes.size(); ++i) {
    const QString key = QStringLiteral("Stability/") + modes[i];
    const int stability = integer(key);
    // The value just read is written back, which stores the default for a mode that has none (a
    // missing Classic becomes 20). A stored 67 stays 67 even though its editor shows 65.
    profile.setValue(key, stability);
    editors.push_back(makeEditor(
        stabilityChoice(stability, defaultOf(key).toInt()),
        {modes[i] + QStringLiteral(" Stability"), key, "", "sIcon_cursor_stability.png",
         "These values range from 0 to 100. Lower stability values result in higher "
         "responsiveness. Higher stability values cause less jitter.",
         false},
        i == 0));
    // The heading keeps "<mode> Stability" from dress (toolTip false), while the tool tip is set
    // to a common "Method Stability" for every mode.
    editors.back().editor->setToolTip(translated(QStringLiteral("Method Stability"), "setting name"));
    tab.stabilityEditors.push_back(editors.back().editor.get());
  }
  // One commit after the loop saves all the stability write-backs together.
  commitSettings(profile);

  const QString gain = QStringLiteral("EyeTracker/GainValue");
  const std::optional<int> gainValue = numberOrAuto(profile, gain);
  editors.push_back(makeEditor(
      withAutoStored(gainChoice(gainValue.value_or(-1), defaultOf(gain).toInt()), !gainValue),
      {"Gain", gain, "", "sIcon_gain.png",
       "This sets the white level adjustment of the live view image used "
       "by the camera."}));

  const QString roiY = QStringLiteral("EyeTracker/RoiSizePercentY");
  // Without Auto, countChoice(100, …) offers 1..100, so a stored 0 starts on the default.
  editors.push_back(makeEditor(countChoice(100, false, integer(roiY), defaultOf(roiY).toInt()),
                               {"Field of View Height", roiY, "", "sIcon_roi_y.png",
                                roiHelp("height")}));
  const QString roiX = QStringLiteral("EyeTracker/RoiSizePercentX");
  editors.push_back(makeEditor(countChoice(100, false, integer(roiX), defaultOf(roiX).toInt()),
                               {"Field of View Width", roiX, "", "sIcon_roi_x.png",
                                roiHelp("width")}));

  const QString exposure = QStringLiteral("EyeTracker/Exposure");
  editors.push_back(makeEditor(
      countChoice(50, false, integer(exposure), defaultOf(exposure).toInt()),
      {"Exposure", exposure, "", "sIcon_exposure.png",
       "This sets the amount of time in milliseconds that the camera exposes the sensor to light "
       "for each frame."}));

  // One group is chosen for both bandwidth keys, so a Zelt2 never reads or writes the
  // "EyeTracker/" bandwidths.
  const QString group = zelt2Model ? QStringLiteral("Zelt2") : QStringLiteral("EyeTracker");
  const QString full = group + QStringLiteral("/BandwidthPercentFull");
  editors.push_back(makeEditor(countChoice(100, false, integer(full), defaultOf(full).toInt()),
                               {"Bandwidth % Full", full, "", "sIcon_full_bandwidth.png",
                                kBandwidthFullHelp}));
  const QString tracking = group + QStringLiteral("/BandwidthPercentTracking");
  // Its "Auto" is written as the text "Auto", which the device thread takes as the device's
  // automatic bandwidth; a number switches the device to that bandwidth.
  const std::optional<int> trackingValue = numberOrAuto(profile, tracking);
  editors.push_back(makeEditor(
      withAutoStored(countChoice(100, true, trackingValue.value_or(0), defaultOf(tracking).toInt()),
                     !trackingValue),
      {"Bandwidth % Tracking", tracking, "", "sIcon_tracking_bandwidth.png",
       kBandwidthFullHelp +
           QStringLiteral(" Adjusting ROI dimensions may also require adjusting this setting.")}));
  return tab;
}

}  // namespace ravix
