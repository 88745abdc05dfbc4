// The setting editor's pictures, read from the images folder beside the program.
#include "SettingsWidgetPictures.h"

namespace ravix {
namespace {

QPixmap image(const char* file) {
  return loadProgramPicture(QStringLiteral("./images/") + QLatin1String(file));
}

}  // namespace

void SettingsWidgetPictures::load() {
  greyBox = image("GreyBox.png");
  dialBorder = image("DialBorder.png");
  bevelShadow = image("BevelShadow.png");
  basicShape = image("BasicShape.png");
  greenStroke = image("GreenStroke.png");
  up = image("sIcon_up.png");
  doubleUp = image("sIcon_doubleUp.png");
  down = image("sIcon_down.png");
  doubleDown = image("sIcon_doubleDown.png");
  navBackground = image("sIcon_nav_bg.png");
  apply = image("sIcon_apply.png");
  cancel = image("sIcon_cancel.png");
  icon = image("smooth.png");
}

}  // namespace ravix
