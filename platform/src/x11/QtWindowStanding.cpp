// Asking where a window of this program stands, and putting it back on the desktop, on Qt's own
// connection (see QtWindowStanding.h). The requests are checked: an error (a window gone) comes
// back here as an answer and never reaches the toolkit's error log.
#include "platform/x11/QtWindowStanding.h"

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <cstdlib>
#include <memory>

#include "QtConnection.h"

namespace platform {
namespace {

template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

}  // namespace

WindowStanding qtWindowStanding(std::uint32_t window) {
  xcb_connection_t* connection = qtXcbConnection();
  if (connection == nullptr) return WindowStanding::Unknown;
  xcb_generic_error_t* rawError = nullptr;
  const XcbReply<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(connection, xcb_query_tree(connection, window), &rawError), &std::free);
  const XcbReply<xcb_generic_error_t> error(rawError, &std::free);
  if (error)
    return error->error_code == XCB_WINDOW ? WindowStanding::Gone : WindowStanding::Unknown;
  if (!tree) return WindowStanding::Unknown;
  return tree->parent == tree->root ? WindowStanding::OnTheDesktop
                                    : WindowStanding::InAnotherWindow;
}

bool qtPutWindowOnDesktop(std::uint32_t window, int xPix, int yPix) {
  xcb_connection_t* connection = qtXcbConnection();
  if (connection == nullptr) return false;
  // The root window of the window's own screen.
  xcb_generic_error_t* treeError = nullptr;
  const XcbReply<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(connection, xcb_query_tree(connection, window), &treeError), &std::free);
  std::free(treeError);
  if (!tree) return false;
  const XcbReply<xcb_generic_error_t> error(
      xcb_request_check(connection, xcb_reparent_window_checked(connection, window, tree->root,
                                                                static_cast<std::int16_t>(xPix),
                                                                static_cast<std::int16_t>(yPix))),
      &std::free);
  return !error;
}

}  // namespace platform
