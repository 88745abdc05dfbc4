// The key-stroke button: it sends a fixed key combination such as "Ctrl+F" to the active
// window. One class serves the built-in key-stroke layout ids (kKeyStrokeIds) and custom
// buttons whose keys the layout file gives. The button only emits the key string; the Hub
// presses and releases the keys through the hook library. GUI thread only.
#pragma once

#include <QString>
#include <span>

#include "RavixActionWidget.h"

namespace ravix {

// One built-in key-stroke layout id: the key string it sends and its help texts (null when the
// button has none).
struct KeyStrokeId {
  const char* id;       // the layout id, upper case: "SELECT_ALL"
  const char* keys;     // key names joined by "+", modifiers first: "Ctrl+A"
  const char* toolTip;  // untranslated, context "RavixKeyStrokeWidget"
  const char* help;
};

// The built-in key-stroke ids, in the layout format's order (FIND to RIGHT).
std::span<const KeyStrokeId> keyStrokeIds();
// The entry whose id is `upperId` exactly, or null.
const KeyStrokeId* findKeyStrokeId(const QString& upperId);

class RavixKeyStrokeWidget : public RavixActionWidget {
  Q_OBJECT

 public:
  // `name` is the id's title ("select all"); a title of the built-in table sets the tool tip and
  // help text, any other is logged as undocumented.
  RavixKeyStrokeWidget(const QString& keys, const QString& name, const QString& iconPath,
                       QWidget* parent);
  void setKeys(const QString& keys) {
    keys_ = keys;
    update();
  }
  QString keys() const { return keys_; }
  // performKeyStrokes(QString) to the manager's signal of that name.
  void connectToToolbar(QObject* manager) override;
  // Emits performKeyStrokes with the keys; a button without keys sends nothing and logs so.
  void select() override;
  // While the button shows `picture` (the keyboard's, for a key whose own picture does not
  // ship), it also shows its keys, or its title when it has none: custom keys all share that
  // picture and are told apart by their text.
  void captionOver(const QString& picture) { captionedPicture_ = picture; }

 protected:
  QString caption() const override;

 signals:
  void performKeyStrokes(QString keys);

 private:
  QString keys_;
  QString captionedPicture_;
};

}  // namespace ravix
