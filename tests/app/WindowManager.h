// A window manager (openbox) on the test display for the life of the object, so windows get a frame.
#pragma once

#include <xcb/xcb.h>

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <string_view>

class WindowManager {
 public:
  WindowManager() {
    // Started, it still has to take the display over: a window shown before that is done is mapped
    // while the manager takes in the windows there are, and may never be shown. It runs its start-up
    // command when it is done.
    const QString Ready = FFolder.filePath("ready");
    FProcess.start("openbox", {"--sm-disable", "--startup", "touch '" + Ready + "'"});
    const auto Done = [&] { return QFile::exists(Ready) || FProcess.state() != QProcess::Running; };
    FStarted = FProcess.waitForStarted(5000) && QTest::qWaitFor(Done, 10000) && QFile::exists(Ready);
  }
  ~WindowManager() {
    FProcess.terminate();
    if (!FProcess.waitForFinished(5000)) FProcess.kill();
    // The display lets go of it when it has seen the connection close: the next manager's start could
    // otherwise be taken for its own.
    (void)QTest::qWaitFor([] { return !Managing(); }, 5000);
  }
  bool Started() const { return FStarted; }

  // Asks the manager to make Window full screen or to end its full screen, as its own key or a pager
  // does: a _NET_WM_STATE message to the root window, which the program only sees the outcome of.
  static void SetFullScreen(const QWidget& Window, bool On) {
    xcb_connection_t* Connection = Display();
    if (!Connection) std::abort();  // the callers run on X11 only
    const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
    xcb_client_message_event_t Message{};
    Message.response_type = XCB_CLIENT_MESSAGE;
    Message.format = 32;
    Message.window = xcb_window_t(Window.winId());
    Message.type = Atom(Connection, "_NET_WM_STATE");
    Message.data.data32[0] = On ? 1 : 0;  // add, remove
    Message.data.data32[1] = Atom(Connection, "_NET_WM_STATE_FULLSCREEN");
    Message.data.data32[3] = 2;  // from a pager or the user, not the program
    xcb_send_event(Connection, 0, Root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&Message));
    xcb_flush(Connection);
  }

 private:
  static bool Managing() {
    xcb_connection_t* Connection = Display();
    if (!Connection) return false;
    const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
    xcb_get_window_attributes_reply_t* Reply =
        xcb_get_window_attributes_reply(Connection, xcb_get_window_attributes(Connection, Root), nullptr);
    const bool Redirected = Reply && (Reply->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
    std::free(Reply);
    return Redirected;
  }
  static xcb_connection_t* Display() {  // null off X11
    auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return X11 ? X11->connection() : nullptr;
  }
  static xcb_atom_t Atom(xcb_connection_t* Connection, std::string_view Name) {
    xcb_intern_atom_reply_t* Reply = xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, uint16_t(Name.size()), Name.data()), nullptr);
    const xcb_atom_t Result = Reply ? Reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(Reply);
    return Result;
  }

  QTemporaryDir FFolder;
  QProcess FProcess;
  bool FStarted = false;
};
