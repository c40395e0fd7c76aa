/* The process id an X window names in _NET_WM_PID (-1 when it names none),
 * for the test tools that look for the app's own window among all others. */
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

static long WindowPid(Display* d, Window w) {
  Atom net_wm_pid = XInternAtom(d, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = NULL;
  long pid = -1;
  if (XGetWindowProperty(d, w, net_wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data != NULL && count == 1 && format == 32) {
    pid = (long)*(unsigned long*)data;
  }
  if (data) XFree(data);
  return pid;
}
