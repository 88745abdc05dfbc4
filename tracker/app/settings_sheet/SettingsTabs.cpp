// A tab control whose tabs all have one fixed size.
#include "SettingsTabs.h"

#include <QTabBar>

namespace vistrel {
namespace {

// Expanding is off so tabs keep the given width instead of filling the bar, long titles are cut at
// the right, and no scroll buttons appear.
class FixedSizeTabBar : public QTabBar {
 public:
  explicit FixedSizeTabBar(QWidget* parent) : QTabBar(parent) {
    setExpanding(false);
    setElideMode(Qt::ElideRight);
    setUsesScrollButtons(false);
  }

  void SetTabSize(QSize size) {
    size_ = size;
    updateGeometry();
    adjustSize();
  }

 protected:
  // A default QSize is invalid, so Qt's own hint applies until SetTabSize is called.
  QSize tabSizeHint(int index) const override {
    return size_.isValid() ? size_ : QTabBar::tabSizeHint(index);
  }
  // Tabs never shrink below the fixed size.
  QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

 private:
  QSize size_;
};

}  // namespace

SettingsTabs::SettingsTabs(QWidget* parent) : QTabWidget(parent) {
  setTabBar(new FixedSizeTabBar(this));
  setObjectName("IDC_tabSettings");
}

void SettingsTabs::SetTabSize(int widthPix, int heightPix) {
  // The cast holds because the constructor installs a FixedSizeTabBar.
  static_cast<FixedSizeTabBar*>(tabBar())->SetTabSize(QSize(widthPix, heightPix));
}

}  // namespace vistrel
