// Turns the window-message client messages that reach this program into a Qt signal.
#include "platform/x11/WindowMessageFilter.h"

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtDebug>
#include <cstdlib>
#include <exception>
#include <memory>

#include "platform/x11/WindowMessage.h"

namespace platform {
namespace {

// The high bit of response_type marks events delivered through SendEvent. postWindowMessage sends
// its messages that way, so the bit is masked off before comparing.
constexpr std::uint8_t kSentEventFlag = 0x80;

// Gives 0 when Qt has no X11 connection or the intern request fails. The 0 flag (only_if_exists
// false) creates the atom if it does not exist yet. The reply is allocated with malloc, so it is
// released with std::free.
std::uint32_t internMessageAtom() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) return 0;
  xcb_connection_t* connection = x11->connection();
  const auto cookie =
      xcb_intern_atom(connection, 0, sizeof(kWindowMessageAtomName) - 1, kWindowMessageAtomName);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply ? reply->atom : 0;
}

}  // namespace

WindowMessageFilter::WindowMessageFilter(QObject* parent)
    : QObject(parent), messageAtom_(internMessageAtom()) {
  // With no atom, the filter is never installed, and nativeEventFilter also rejects everything
  // while the atom is 0.
  if (messageAtom_ != 0) QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowMessageFilter::~WindowMessageFilter() {
  if (messageAtom_ != 0 && QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->removeNativeEventFilter(this);
  }
}

// Consumes every matching message, even when a connected slot throws. Exceptions are caught and
// logged so they do not leave the native event filter into Qt's event loop.
bool WindowMessageFilter::nativeEventFilter(const QByteArray& eventType, void* message,
                                            qintptr* /*result*/) {
  if (messageAtom_ == 0 || eventType != "xcb_generic_event_t" || message == nullptr) {
    return false;
  }
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & ~kSentEventFlag) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = static_cast<const xcb_client_message_event_t*>(message);
  // Only format-32 messages carry the three data words that postWindowMessage writes.
  if (client->type != messageAtom_ || client->format != 32) return false;
  try {
    emit windowMessageReceived(client->window, client->data.data32[0], client->data.data32[1],
                               client->data.data32[2]);
  } catch (const std::exception& error) {
    qWarning() << "window message handler failed:" << error.what();
  } catch (...) {
    qWarning() << "window message handler failed";
  }
  return true;
}

}  // namespace platform
