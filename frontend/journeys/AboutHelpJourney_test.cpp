// The About box's Help as a person reaches it by gaze, in a German and in a C locale: Ravix
// writes its help pages at start ("-html", into its own program folder), the person opens the
// menu from the settings window (these displays have no tray), chooses About, and dwells on the
// box's Help button. The desktop's opener (the first "xdg-open" on Ravix's PATH, here one of the
// test's own that writes down what it was asked to open) is asked for the help page of the
// locale's language, which is there.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <chrono>
#include <optional>

#include "GazeJourney.h"
#include "JourneyStep.h"

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::pollUntil;

// The menu's first entry, About, stands this far below the menu's top (entries about 76 px high
// within a margin of 10 px).
constexpr int kFirstEntryFromTopPix = 48;
// The About box's Help button: its middle this far left of the box's right edge and above its
// bottom edge.
constexpr int kHelpFromRightPix = 56;
constexpr int kHelpFromBottomPix = 40;

// An opener in a folder of its own that appends each address it is given to a file.
class RecordingOpener {
 public:
  RecordingOpener() {
    const QString script = folder_.filePath(QStringLiteral("xdg-open"));
    QFile file(script);
    const QByteArray text =
        "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + QFile::encodeName(recordPath()) + "'\n";
    made_ = file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    file.close();
    made_ = made_ && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ExeOwner);
  }
  bool made() const { return made_ && folder_.isValid(); }
  // Ravix's PATH: the opener's folder first.
  QString path() const { return folder_.path() + QLatin1Char(':') + qEnvironmentVariable("PATH"); }
  QString recordPath() const { return folder_.filePath(QStringLiteral("opened.txt")); }
  QStringList opened() const {
    QFile record(recordPath());
    if (!record.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

 private:
  QTemporaryDir folder_;
  bool made_ = false;
};

class AboutHelpJourney : public GazeJourney {
 protected:
  // Ravix under `locale` opens the help page of `language` from the About box.
  void expectAboutsHelpOpensThePagesOf(const char* name, const QString& locale,
                                       const QString& language) {
    ASSERT_TRUE(opener_.made()) << "the recording opener could not be written";
    JourneySetup setup;
    setup.ravix.ownProgramFolder = true;
    setup.ravix.arguments = {QStringLiteral("-html")};
    for (const char* variable : {"LC_ALL", "LANG", "LANGUAGE", "LC_MESSAGES"}) {
      setup.ravix.environment.insert(QLatin1String(variable), locale);
    }
    setup.ravix.environment.insert(QStringLiteral("PATH"), opener_.path());
    ASSERT_NO_FATAL_FAILURE(begin(name, setup));
    const QString page =
        QDir(ravix().programFolder()).filePath(QStringLiteral("doc/%1/index.html").arg(language));
    ASSERT_TRUE(pollUntil(
        [&] { return ravix().logText().contains(QStringLiteral("Done Generating Documentation")); },
        30s, 100ms))
        << "Ravix did not say it wrote its help pages; see " << ravix().keepForReading();
    ASSERT_TRUE(QFileInfo(page).isFile()) << page.toStdString() << " was not written";

    const std::optional<PixelRect> menu = openMenuBySettingsWindow();
    ASSERT_TRUE(menu) << "Ravix's menu did not open";
    const TargetSpot about{menu->xPix + menu->widthPix / 2.0,
                           double(menu->yPix + kFirstEntryFromTopPix)};
    std::optional<PixelRect> box;
    ASSERT_STEP(person().lookUntil(
        about,
        {"the About box to show", [&] { return (box = ravix().untitledBoxRect()).has_value(); }},
        20s));
    // Where the box stands once the window manager has placed it: the same for half a second.
    int same = 0;
    ASSERT_TRUE(pollUntil(
        [&] {
          const std::optional<PixelRect> now = ravix().untitledBoxRect();
          same = now && box && rectText(*now) == rectText(*box) ? same + 1 : 0;
          box = now;
          return same >= 5;
        },
        10s, 100ms))
        << "the About box did not stand still" << journal();

    const TargetSpot help{double(box->xPix + box->widthPix - kHelpFromRightPix),
                          double(box->yPix + box->heightPix - kHelpFromBottomPix)};
    const Step asked = person().lookUntil(
        help, {"the desktop to be asked to open a page", [&] { return !opener_.opened().empty(); }},
        30s);
    ASSERT_TRUE(asked) << asked.report() << "\nthe About box is "
                       << (ravix().untitledBoxRect() ? "still shown" : "gone") << "; Ravix's log "
                       << (ravix().logText().contains(QStringLiteral("  opening"))
                               ? "says it asked the desktop to open a page"
                               : "says nothing of opening a page")
                       << journal();
    EXPECT_EQ(opener_.opened(), QStringList{QUrl::fromLocalFile(page).toString()})
        << "the About box's Help asked for another page than the help pages of the locale";
  }

 private:
  RecordingOpener opener_;
};

TEST_F(AboutHelpJourney, InAGermanLocaleAboutsHelpOpensTheGermanHelpPages) {
  expectAboutsHelpOpensThePagesOf("about-help-de", QStringLiteral("de_DE.UTF-8"),
                                  QStringLiteral("de"));
}

TEST_F(AboutHelpJourney, InTheCLocaleAboutsHelpOpensTheEnglishHelpPages) {
  expectAboutsHelpOpensThePagesOf("about-help-c", QStringLiteral("C"), QStringLiteral("en"));
}

}  // namespace
}  // namespace ravix::journeys
