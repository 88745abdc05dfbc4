// Global hot keys from the profile's group "HotKeys": the key names a front-end function, the
// value a key combination ("calibration=Ctrl+Shift+F5"). HotKeyResolver reads the group once,
// registers each combination with the hook library through the hub, connects one MyHotKey per
// combination to the hub's slot for that function, and dispatches the hook thread's hot-key
// events to them. Invalid entries are collected and told to the person in one message. When the
// group changes later (another program's edit taken by the settings store), the hub unregisters
// these and makes a new resolver.
// All objects here live on the GUI thread.
#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "hakmar/HakmarVocabulary.h"

namespace ravix {

class UserNotices;

// A key combination read from a hot-key value. `modifiers` uses the low four bits of
// Hakmar_Flags (1 Alt, 2 Ctrl, 4 Shift, 8 Windows key); `key` is 0 when no key was found.
struct ParsedHotKey {
  int modifiers = 0;
  VKeyCode key = 0;
  bool ok = false;
  QString errorText;  // why the value is not a usable combination, when !ok
};

// Reads a value such as "Ctrl+Alt+S": parts split at every run of non-word characters, each
// read with keyCodeFromName; a value without a key read as a whole as a hexadecimal number, then
// as a decimal one of two digits or more (below 255). Pure; any thread.
ParsedHotKey parseHotKey(const QString& value);

// The hub slot's signature ("doZuntCal()") that the function `name` binds; the name is compared
// lower-cased, trimmed and with blanks as "_". Empty for a name no function has.
QByteArray hotKeyHubSlot(const QString& name);

// Who registers a combination with the hook library (the hub, through the hook thread).
class GlobalHotKeyRegistrar {
 public:
  virtual ~GlobalHotKeyRegistrar() = default;
  // False when the library refuses it (already registered, by this program or another).
  virtual bool addGlobalHotKey(int modifiers, VKeyCode key) = 0;
  // Gives back a combination added before.
  virtual void removeGlobalHotKey(int modifiers, VKeyCode key) = 0;
};

// The group "HotKeys" of the default Settings as it stands: each function's name with its value.
QMap<QString, QString> profileHotKeyValues();

// One registered combination; `selected` emits `doAction`, which is connected to a hub slot.
class MyHotKey : public QObject {
  Q_OBJECT

 public:
  MyHotKey(int modifiers, VKeyCode key) : modifiers_(modifiers), key_(key) {}
  int modifiers() const { return modifiers_; }
  VKeyCode key() const { return key_; }

 signals:
  void doAction();

 public slots:
  void selected() { emit doAction(); }

 private:
  int modifiers_;
  VKeyCode key_;
};

class HotKeyResolver : public QObject {
  Q_OBJECT

 public:
  // Reads group "HotKeys" of the default Settings (the current profile) and does all the work
  // above. `hub` receives the functions' slots; a function whose slot `hub` lacks is reported as
  // not available. The registrar and notices must outlive the constructor only.
  HotKeyResolver(QObject* hub, GlobalHotKeyRegistrar& registrar, UserNotices& notices,
                 QObject* parent = nullptr);
  ~HotKeyResolver() override;

  // The combinations kept, in the order they were read.
  const std::vector<std::unique_ptr<MyHotKey>>& hotKeys() const { return hotKeys_; }
  // The group as it was read (profileHotKeyValues).
  const QMap<QString, QString>& valuesRead() const { return valuesRead_; }
  // Gives every combination kept back to `registrar`: before a resolver of a changed group takes
  // its place.
  void unregister(GlobalHotKeyRegistrar& registrar) const;

 public slots:
  // Emits doAction of every kept hot key whose modifiers equal the low four bits of `flags` and
  // whose key is `vk`. Queued from the hook thread.
  void handleHotKey(Hakmar_Flags flags, VKeyCode vk);

 private:
  std::vector<std::unique_ptr<MyHotKey>> hotKeys_;
  QMap<QString, QString> valuesRead_;
};

}  // namespace ravix
