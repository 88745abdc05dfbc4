// The vocabulary of button ids in toolbar layout files: which button each id makes, with which
// icon and object name, and which toolbar-manager signal its selection reaches. Ids are compared
// upper-cased (not trimmed); an id outside the vocabulary makes a custom key-stroke button whose
// keys the layout's CUSTOM_ACTION gives. GUI thread only.
#pragma once

#include <QString>
#include <memory>
#include <span>

#include "RavixWidget.h"

namespace ravix {

// One named id of the layout format.
struct ButtonIdEntry {
  const char* id;             // upper case, as the layout format writes it
  const char* className;      // the button class made when its conditions hold
  const char* iconFile;       // under "./images/"; for RESIZE_ACTIVE_WINDOW the name's start
  const char* objectName;     // null when the button's arguments make it
  const char* managerSignal;  // normalised signature of the manager signal (or slot) a
                              // selection reaches; null for the click kinds, whose requests
                              // go through the action queues
};

// The named ids, in the layout format's order. "OSK" and "ON_SCREEN_KEYBOARD" are two entries.
std::span<const ButtonIdEntry> namedButtonIds();
const ButtonIdEntry* findNamedButtonId(const QString& upperId);

// What the layout reader found in the BUTTON for the ids that take arguments.
struct ButtonArguments {
  QString url;        // OPEN_URL: the program or address, trimmed, case kept
  bool is64 = false;  // OPEN_URL: given as URL64
  QString alignmentText = QStringLiteral("Resize Active Window");  // RESIZE_ACTIVE_WINDOW
  Qt::Alignment alignment;                                         // RESIZE_ACTIVE_WINDOW
  double lines = 5.0;  // SCROLL_UP, _DOWN, _LEFT, _RIGHT: the LINES value
};

// What decides between a real button and a placeholder.
struct ButtonConditions {
  bool scrollingEnabled = false;  // the profile's Scrolling/enabled
  // The system scrolls horizontally (always here; the layout format ties it to the OS version).
  bool horizontalScrollingSupported = true;
};

// The alignment text and flags of an ALIGN text: lower-cased and trimmed, then matched word
// by word as substrings ("left", "top hcenter", "center", "left tall", ...). "tall" and "wide"
// give the layout format's vertical mask (top, bottom, vertical centre) and horizontal mask
// (left, right, horizontal centre, justify, absolute).
struct ParsedAlignment {
  QString text;
  Qt::Alignment alignment;
};
ParsedAlignment parseAlignment(const QString& alignText);

// The layout format's alignment masks, as literal flags (Qt's own vertical mask also holds the
// baseline flag).
inline constexpr int kLayoutVerticalMask = Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter;
inline constexpr int kLayoutHorizontalMask =
    Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify | Qt::AlignAbsolute;

// The title of a layout id: trimmed, lower case, every "_" a blank ("TASK_MANAGER" gives
// "task manager").
QString titleFromId(const QString& id);

// The icon path of a key-stroke id: "./images/kIcon_" + the id in lower case + ".png".
QString keyStrokeIconPath(const QString& id);
// The picture a key-stroke button of `id` shows: keyStrokeIconPath(id) where that file is beside
// the program, else the keyboard row's picture (a custom key's own picture seldom ships, and a
// button must never be blank), over which the button then writes its keys.
QString keyStrokePicture(const QString& id);

// Makes the button for `idText` (as written in the layout), without parent. Never null.
std::unique_ptr<RavixWidget> createButton(const QString& idText, const ButtonArguments& arguments,
                                          const ButtonConditions& conditions);

// True when the id takes arguments from elements after it in its BUTTON (OPEN_URL,
// RESIZE_ACTIVE_WINDOW and the four SCROLL_ ids).
bool takesArguments(const QString& upperId);

}  // namespace ravix
