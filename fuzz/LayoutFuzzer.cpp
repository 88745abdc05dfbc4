// libFuzzer entry point: a toolbar layout file as a person may have edited it, read into tabs,
// rows, buttons and hot spots; every hot spot left in must lie on the screen, and a scroll
// button's lines stay within the reader's bound.
#include <QApplication>
#include <QFile>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ActionWidgets.h"
#include "FuzzFile.h"
#include "HotSpot.h"
#include "RavixToolbarRow.h"
#include "RavixToolbarTab.h"
#include "ToolbarXmlReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_layouts";
  static char* argv[] = {name, nullptr};
  [[maybe_unused]] static QApplication* application = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return new QApplication(argc, argv);
  }();

  const auto file = morvane::fuzz::fuzzFolder().write("Layout.xml", data, size);
  const ravix::ToolbarLayout layout =
      ravix::ToolbarXmlReader().read(QFile::decodeName(file.c_str()));
  for (const auto& spot : layout.hotSpots) {
    for (const double value : {spot->posPercent(), spot->edgePercent(), spot->onScreenPercent(),
                               spot->offScreenPercent(), spot->opacity()}) {
      if (!(value >= 0.0 && value <= 1.0)) std::abort();
    }
    if (spot->posPercent() + spot->edgePercent() > 1.0 + 1e-9) std::abort();
  }
  for (const auto& tab : layout.tabs) {
    for (const ravix::RavixToolbarRow* row : tab->getRows()) {
      for (const ravix::RavixWidget* button : row->getWidgets()) {
        if (const auto* scroll = qobject_cast<const ravix::RavixSingleShotScrollWidget*>(button)) {
          if (!(std::abs(scroll->value()) <= ravix::ToolbarXmlReader::kMaxScrollLines))
            std::abort();
        }
      }
    }
  }
  return 0;
}
