// The toolbar pictures as the program shows them: every picture the button ids, the key-stroke
// ids, the row kinds and the default layout name is drawn by the build into the images folder
// beside the program, and a toolbar built while the working directory is another folder (as a
// desktop launcher or the autostart entry starts the program) shows them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "ActionWidgets.h"
#include "ButtonIds.h"
#include "ProgramFiles.h"
#include "RavixKeyStrokeWidget.h"
#include "RavixToolbarRow.h"
#include "RavixToolbarTab.h"
#include "ToolbarLayoutTest.h"
#include "ToolbarManager.h"
#include "ToolbarRowIcon.h"
#include "ToolbarXmlReader.h"

namespace ravix {
namespace {

// The test runs from an empty folder, so a picture found through the working directory would
// be missing; the working directory is put back afterwards.
class ToolbarPicturesTest : public ToolbarLayoutTest {
 protected:
  void SetUp() override {
    ToolbarLayoutTest::SetUp();
    ASSERT_TRUE(elsewhere_.isValid());
    ASSERT_EQ(chdir(qPrintable(elsewhere_.path())), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(qPrintable(home_)), 0);
    ToolbarLayoutTest::TearDown();
  }

  // What is wrong with the picture a button or row names, or empty when it shows.
  static std::string problemWith(const QString& name) {
    if (name.isEmpty()) return "no picture named";
    if (!QFile::exists(programFile(name))) return "missing: " + programFile(name).toStdString();
    if (loadProgramPicture(name).isNull()) return "unreadable: " + programFile(name).toStdString();
    return {};
  }

  const QString home_ = QDir::currentPath();
  QTemporaryDir elsewhere_;
};

TEST_F(ToolbarPicturesTest, EveryButtonIdsPictureIsDrawnByTheBuild) {
  ButtonConditions conditions;
  // The factory loads a named id's icon from the table (a button may give its help another
  // picture's name) and a key-stroke id's from the id.
  for (const ButtonIdEntry& entry : namedButtonIds()) {
    if (QLatin1String(entry.id) == QLatin1String("RESIZE_ACTIVE_WINDOW")) continue;  // below
    EXPECT_EQ(problemWith(QStringLiteral("./images/") + QLatin1String(entry.iconFile)), "")
        << "button id " << entry.id;
  }
  for (const KeyStrokeId& keyStroke : keyStrokeIds()) {
    EXPECT_EQ(problemWith(keyStrokeIconPath(QString::fromLatin1(keyStroke.id))), "")
        << "key-stroke id " << keyStroke.id;
  }
  // The screen regions of the resize button: the halves, the quarters and the centre.
  for (const char* align : {"Left", "right", "top", "bottom", "center", "top left", "top right",
                            "bottom left", "BOTTOM RIGHT"}) {
    ButtonArguments arguments;
    arguments.alignmentText = parseAlignment(QString::fromLatin1(align)).text;
    const auto button = createButton(QStringLiteral("RESIZE_ACTIVE_WINDOW"), arguments, conditions);
    EXPECT_EQ(problemWith(button->getIconPath()), "") << "resize alignment " << align;
  }
}

TEST_F(ToolbarPicturesTest, ThePicturesAButtonSwitchesToAndTheFixedOnesAreDrawnByTheBuild) {
  RavixPausePlayActionWidget pause(QStringLiteral("./images/Icon_Pause_EyeTracking.png"), nullptr);
  pause.showPaused(true);
  EXPECT_EQ(problemWith(pause.getIconPath()), "") << "the pause button while paused";
  RavixDwellOrBlinkWidget clickKind(QStringLiteral("./images/Icon_dwell.png"), nullptr);
  clickKind.showBlinkIcon(true);
  EXPECT_EQ(problemWith(clickKind.getIconPath()), "") << "the click-kind button on blink";
  // The button frame, the lock badge of a locked click kind and a row icon's fold signs.
  for (const char* fixed :
       {"BasicShape.png", "BevelShadow.png", "WhiteStroke.png", "GreenStroke.png", "RedStroke.png",
        "Icon_SubLock.png", "plus.png", "minus.png"}) {
    EXPECT_EQ(problemWith(QStringLiteral("./images/") + QLatin1String(fixed)), "") << fixed;
  }
}

TEST_F(ToolbarPicturesTest, EveryRowKindsIconIsDrawnByTheBuild) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QByteArray layout = "<Toolbar><TAB>\n";
  for (const char* kind : {"ACTIVE", "WINDOWS", "SETTINGS", "KEYBOARD", "MOUSE", "EYE", "MEDIA",
                           "EDIT", "BROWSER", "SCROLLING"}) {
    layout += QByteArray("<ROW><ID>") + kind + "</ID><BUTTON><ID>LEFT_CLICK</ID></BUTTON></ROW>\n";
  }
  layout += "</TAB></Toolbar>\n";
  QFile file(folder.filePath(QStringLiteral("kinds.xml")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(layout);
  file.close();

  ToolbarXmlReader reader{ButtonConditions()};
  ToolbarLayout read = reader.read(file.fileName());
  ASSERT_EQ(read.tabs.size(), 1u);
  ASSERT_EQ(read.tabs.front()->getRows().size(), 10);
  for (const RavixToolbarRow* row : read.tabs.front()->getRows()) {
    ASSERT_NE(row->getRowIcon(), nullptr) << row->objectName().toStdString();
    // The reader names a row icon after the picture it shows.
    EXPECT_EQ(problemWith(row->getRowIcon()->objectName()), "")
        << "row " << row->objectName().toStdString();
  }
}

// Counts the pixels that differ between two renderings of the same size inside `area`.
int differingPixels(const QImage& a, const QImage& b, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
  }
  return count;
}

// A key-stroke button shows its own picture where one ships beside the program, and a custom
// key, whose picture seldom ships, the keyboard's: no key button is ever blank.
TEST_F(ToolbarPicturesTest, EveryKeyStrokeButtonShowsAPictureACustomKeyTheKeyboards) {
  const struct {
    const char* id;
    const char* picture;
  } cases[] = {
      {"find", "./images/kIcon_find.png"},
      {"KEY_H", "./images/keyboardRowIcon.png"},
      {" LEFT_CLICK ", "./images/keyboardRowIcon.png"},
  };
  constexpr int kSide = 128;
  RavixWidget frameOnly(QString(), nullptr);
  frameOnly.setFixedSize(kSide, kSide);
  const QImage frame = frameOnly.grab().toImage();
  const int inset = static_cast<int>(kSide / 4.5);
  const QRect iconArea = QRect(0, 0, kSide, kSide).adjusted(inset, inset, -inset, -inset);
  for (const auto& c : cases) {
    const auto button = createButton(QLatin1String(c.id), {}, ButtonConditions{});
    ASSERT_NE(qobject_cast<RavixKeyStrokeWidget*>(button.get()), nullptr) << c.id;
    EXPECT_EQ(button->getIconPath(), QLatin1String(c.picture)) << c.id;
    EXPECT_EQ(problemWith(button->getIconPath()), "") << c.id;
    button->setFixedSize(kSide, kSide);
    EXPECT_GT(differingPixels(button->grab().toImage(), frame, iconArea),
              iconArea.width() * iconArea.height() / 20)
        << c.id << " shows no picture";
  }
}

// Custom keys of a layout, read as the program reads it, share the keyboard's picture: each writes
// its keys over it (its title when it has none), so a person tells C, A, T and HELLO apart.
TEST_F(ToolbarPicturesTest, CustomKeyButtonsOfALayoutShowTheirKeys) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile file(folder.filePath(QStringLiteral("keys.xml")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"(<Toolbar><TAB><ROW><ID>KEYBOARD</ID>
    <BUTTON><ID>KEY_C</ID><CUSTOM_ACTION>C</CUSTOM_ACTION></BUTTON>
    <BUTTON><ID>KEY_A</ID><CUSTOM_ACTION>A</CUSTOM_ACTION></BUTTON>
    <BUTTON><ID>KEY_T</ID><CUSTOM_ACTION>T</CUSTOM_ACTION></BUTTON>
    <BUTTON><ID>GREETING</ID><CUSTOM_ACTION>HELLO</CUSTOM_ACTION></BUTTON>
    <BUTTON><ID>NO_KEYS_YET</ID></BUTTON>
    <BUTTON><ID>OWN_PICTURE</ID><CUSTOM_ACTION>B</CUSTOM_ACTION>
      <CUSTOM_ICON>./images/kIcon_find.png</CUSTOM_ICON></BUTTON>
  </ROW></TAB></Toolbar>)");
  file.close();
  ToolbarXmlReader reader{ButtonConditions()};
  ToolbarLayout read = reader.read(file.fileName());
  ASSERT_EQ(read.tabs.size(), 1u);
  ASSERT_EQ(read.tabs.front()->getRows().size(), 1);
  const QList<RavixWidget*> buttons = read.tabs.front()->getRows().front()->getWidgets();
  ASSERT_EQ(buttons.size(), 6);

  constexpr int kSide = 96;
  const int inset = static_cast<int>(kSide / 4.5);
  const QRect iconArea = QRect(0, 0, kSide, kSide).adjusted(inset, inset, -inset, -inset);
  const int enough = iconArea.width() * iconArea.height() / 50;
  std::vector<QImage> shown;
  for (RavixWidget* button : buttons) {
    button->setFixedSize(kSide, kSide);
    shown.push_back(button->grab().toImage());
  }
  // The keyboard's picture alone, as every custom key showed it before.
  RavixWidget keyboardOnly(QStringLiteral("./images/keyboardRowIcon.png"), nullptr);
  keyboardOnly.setFixedSize(kSide, kSide);
  const QImage keyboard = keyboardOnly.grab().toImage();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const std::string name = buttons[int(i)]->objectName().toStdString();
    EXPECT_GT(differingPixels(shown[i], keyboard, iconArea), enough)
        << name << " shows the bare keyboard picture";
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      EXPECT_GT(differingPixels(shown[i], shown[j], iconArea), enough)
          << name << " and " << buttons[int(j)]->objectName().toStdString() << " look alike";
    }
  }
  // A custom picture stands alone, as the layout's author drew it.
  RavixWidget findOnly(QStringLiteral("./images/kIcon_find.png"), nullptr);
  findOnly.setFixedSize(kSide, kSide);
  EXPECT_EQ(differingPixels(shown.back(), findOnly.grab().toImage(), iconArea), 0)
      << "text over a button's own picture";
}

QImage transparentLike(const QImage& image) {
  QImage empty(image.size(), image.format());
  empty.fill(Qt::transparent);
  return empty;
}

TEST_F(ToolbarPicturesTest, AToolbarBuiltFromAnotherWorkingDirectoryShowsItsPictures) {
  // The default layout, written into the profile's own layout folder as the program writes it.
  SilentNotices notices;
  ToolbarManager manager(true, nullptr, notices, layoutFolder());
  ASSERT_FALSE(manager.getTabs().isEmpty()) << "the default layout built no tab";

  constexpr int kSide = 128;
  const QRect whole(0, 0, kSide, kSide);
  RavixWidget frameOnly(QString(), nullptr);
  frameOnly.setFixedSize(kSide, kSide);
  const QImage frame = frameOnly.grab().toImage();
  EXPECT_GT(differingPixels(frame, transparentLike(frame), whole), kSide * kSide / 4)
      << "the button frame's pictures are missing";

  // A button's icon is drawn inset by a 4.5th of its side, a row icon's in its middle half; each
  // must change a good part of that area.
  const int inset = static_cast<int>(kSide / 4.5);
  const QRect iconArea = whole.adjusted(inset, inset, -inset, -inset);
  const int enough = iconArea.width() * iconArea.height() / 20;
  int buttons = 0;
  for (RavixToolbarTab* tab : manager.getTabs()) {
    for (RavixToolbarRow* row : tab->getRows()) {
      ToolbarRowIcon* rowIcon = row->getRowIcon();
      ASSERT_NE(rowIcon, nullptr) << row->objectName().toStdString();
      rowIcon->setFixedSize(kSide, kSide);
      const QImage rowPicture = rowIcon->grab().toImage();
      EXPECT_GT(differingPixels(rowPicture, transparentLike(rowPicture), whole), enough)
          << "row " << row->objectName().toStdString() << " shows no picture";
      for (RavixWidget* button : row->getWidgets()) {
        ++buttons;
        button->setFixedSize(kSide, kSide);
        const QImage shown = button->grab().toImage();
        EXPECT_GT(differingPixels(shown, frame, iconArea), enough)
            << button->objectName().toStdString() << " (" << button->getIconPath().toStdString()
            << ") shows no picture";
      }
    }
  }
  EXPECT_GT(buttons, 0);
}

// A picture is decoded once and handed out again while its file is unchanged; a file replaced
// while the program runs (a new icon copied over the old one) is shown as it is now.
TEST_F(ToolbarPicturesTest, APictureReplacedOnDiskIsShownAsItIsNow) {
  const QString file = elsewhere_.filePath(QStringLiteral("own.png"));
  const auto write = [&](QSize size, QColor colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture.save(file, "PNG");
  };
  ASSERT_TRUE(write({10, 10}, Qt::red));
  const QPixmap first = loadProgramPicture(file);
  EXPECT_EQ(first.size(), QSize(10, 10));
  EXPECT_EQ(loadProgramPicture(file).toImage().pixelColor(5, 5), QColor(Qt::red));

  ASSERT_TRUE(write({20, 16}, Qt::blue));
  const QPixmap replaced = loadProgramPicture(file);
  EXPECT_EQ(replaced.size(), QSize(20, 16));
  EXPECT_EQ(replaced.toImage().pixelColor(5, 5), QColor(Qt::blue));
  EXPECT_EQ(first.toImage().pixelColor(5, 5), QColor(Qt::red)) << "a picture handed out earlier";

  ASSERT_TRUE(QFile::remove(file));
  EXPECT_TRUE(loadProgramPicture(file).isNull()) << "a picture whose file is gone";
  QFile garbage(file);
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write("not a picture");
  garbage.close();
  EXPECT_TRUE(loadProgramPicture(file).isNull()) << "a file that holds no picture";
}

}  // namespace
}  // namespace ravix
