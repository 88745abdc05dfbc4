// The tips panel on a screen of no size (a display that reports 0 x 0): the picture area and
// the buttons get no size, and paging still works without scaling a picture to nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include "EventLoopWaits.h"
#include "SettingsTestFolder.h"
#include "TipWidget.h"

namespace ravix {
namespace {

void ensureApplication() {
  static int argc = 1;
  static char name[] = "ravix_tips_no_screen_size_test";
  static char* argv[] = {name, nullptr};
  [[maybe_unused]] static QApplication* application = new QApplication(argc, argv);
}

class TipWidgetNoScreenSize : public SettingsTestFolder {
 protected:
  void SetUp() override {
    ensureApplication();
    SettingsTestFolder::SetUp();
  }
};

TEST_F(TipWidgetNoScreenSize, ThePanelHasNoPictureAreaAndStillPages) {
  QTemporaryDir help;
  ASSERT_TRUE(help.isValid());
  for (const char* name : {"Tip1.jpg", "Tip2.jpg"}) {
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(help.filePath(QLatin1String(name)), "JPG"));
  }
  TipWidget tips(QStringList{QStringLiteral("Tip*.jpg")}, false, QStringLiteral("Hub/tip_index"),
                 nullptr, QString(), help.path());
  tips.show();
  EXPECT_EQ(tips.pictureAreaSize(), QSize(0, 0));
  EXPECT_EQ(tips.buttonSize(), QSize(0, 0));
  EXPECT_TRUE(tips.currentPicture()->pixmap().isNull());
  tips.advance();
  tips.setOrientation(Qt::Vertical);
  tips.previous();
  EXPECT_EQ(tips.pageIndex(), 0);
  EXPECT_TRUE(processEventsUntil([&] { return !tips.isSliding(); }, 15000))
      << "the slides did not end";
  EXPECT_EQ(tips.pictureAreaSize(), QSize(0, 0));
}

}  // namespace
}  // namespace ravix
