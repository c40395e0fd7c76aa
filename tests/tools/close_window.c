/* Test tool: asks the top-level windows of one process to close, as a
 * window manager does when the user clicks the title bar's close button
 * (a WM_DELETE_WINDOW client message). Usage: close_window PID [TITLE];
 * with TITLE only the windows of that exact title (_NET_WM_NAME).
 * Exits 0 when at least one window got the request, 1 otherwise. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

#include <string.h>

#include "window_pid.h"

static Atom wm_protocols, wm_delete, net_wm_name, utf8_string;
static const char* wanted_title;

static int TitleMatches(Display* d, Window w) {
  if (wanted_title == NULL) return 1;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = NULL;
  int same = 0;
  if (XGetWindowProperty(d, w, net_wm_name, 0, 1024, False, utf8_string, &type, &format, &count, &after, &data) ==
          Success &&
      data != NULL) {
    same = strcmp((const char*)data, wanted_title) == 0;
  }
  if (data) XFree(data);
  return same;
}

static int CloseIn(Display* d, Window w, long pid) {
  int sent = 0;
  if (WindowPid(d, w) == pid && TitleMatches(d, w)) {
    XEvent ev = {0};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = wm_protocols;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)wm_delete;
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &ev);
    return 1;
  }
  Window root, parent, *children = NULL;
  unsigned int n = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n; ++i) sent += CloseIn(d, children[i], pid);
    if (children) XFree(children);
  }
  return sent;
}

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    fprintf(stderr, "usage: %s PID [TITLE]\n", argv[0]);
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (d == NULL) {
    fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  wm_protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  wm_delete = XInternAtom(d, "WM_DELETE_WINDOW", False);
  net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
  utf8_string = XInternAtom(d, "UTF8_STRING", False);
  wanted_title = argc == 3 ? argv[2] : NULL;
  int sent = CloseIn(d, DefaultRootWindow(d), atol(argv[1]));
  XSync(d, False);
  XCloseDisplay(d);
  return sent > 0 ? 0 : 1;
}
