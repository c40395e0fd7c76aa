/* Test tool: drops files onto the app's window the way a file manager does,
 * through the X drag-and-drop protocol (XDND): the tool acts as the drag's
 * source, offers the files as "text/uri-list", moves over the point and
 * lets go there. Usage: drop_files PID X Y PATH...; X and Y are in the
 * coordinates of the process's top-level window (the web view fills it).
 * Prints "accepted" or "refused" and exits 0 when the window finished the
 * drop having accepted it, 1 when it refused it or did not answer, 2 on a
 * usage error. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/time.h>

#include "window_pid.h"

static Atom xdnd_aware, xdnd_selection, xdnd_enter, xdnd_position, xdnd_status, xdnd_drop, xdnd_finished,
    xdnd_leave, xdnd_action_copy, uri_list, targets_atom;

static int IsAware(Display* d, Window w) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = NULL;
  int aware = XGetWindowProperty(d, w, xdnd_aware, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                                 &data) == Success &&
              data != NULL && count == 1;
  if (data) XFree(data);
  return aware;
}

/* The first mapped window of the process that takes drops. */
static Window FindTarget(Display* d, Window w, long pid) {
  if (WindowPid(d, w) == pid && IsAware(d, w)) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
  }
  Window root, parent, *children = NULL, found = None;
  unsigned int n = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n && found == None; ++i) found = FindTarget(d, children[i], pid);
    if (children) XFree(children);
  }
  return found;
}

static void Send(Display* d, Window target, Atom type, long l1, long l2, long l3, long l4, Window source) {
  XEvent ev;
  memset(&ev, 0, sizeof ev);
  ev.xclient.type = ClientMessage;
  ev.xclient.display = d;
  ev.xclient.window = target;
  ev.xclient.message_type = type;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = (long)source;
  ev.xclient.data.l[1] = l1;
  ev.xclient.data.l[2] = l2;
  ev.xclient.data.l[3] = l3;
  ev.xclient.data.l[4] = l4;
  XSendEvent(d, target, False, NoEventMask, &ev);
  XFlush(d);
}

/* Answers a request for the offered data. */
static void Serve(Display* d, XSelectionRequestEvent* req, const char* uris) {
  XEvent reply;
  memset(&reply, 0, sizeof reply);
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = d;
  reply.xselection.requestor = req->requestor;
  reply.xselection.selection = req->selection;
  reply.xselection.target = req->target;
  reply.xselection.time = req->time;
  reply.xselection.property = None;
  Atom property = req->property != None ? req->property : req->target;
  if (req->target == uri_list) {
    XChangeProperty(d, req->requestor, property, uri_list, 8, PropModeReplace, (const unsigned char*)uris,
                    (int)strlen(uris));
    reply.xselection.property = property;
  } else if (req->target == targets_atom) {
    Atom offered[] = {targets_atom, uri_list};
    XChangeProperty(d, req->requestor, property, XA_ATOM, 32, PropModeReplace, (const unsigned char*)offered, 2);
    reply.xselection.property = property;
  }
  XSendEvent(d, req->requestor, False, NoEventMask, &reply);
  XFlush(d);
}

static double Now(void) {
  struct timeval tv;
  gettimeofday(&tv, NULL);
  return tv.tv_sec + tv.tv_usec / 1e6;
}

/* Waits up to `seconds` for the next event; 0 when none came. */
static int NextEvent(Display* d, XEvent* ev, double seconds) {
  double end = Now() + seconds;
  while (!XPending(d)) {
    double left = end - Now();
    if (left <= 0) return 0;
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(ConnectionNumber(d), &fds);
    struct timeval tv = {(time_t)left, (suseconds_t)((left - (time_t)left) * 1e6)};
    select(ConnectionNumber(d) + 1, &fds, NULL, NULL, &tv);
  }
  XNextEvent(d, ev);
  return 1;
}

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: %s PID X Y PATH...\n", argv[0]);
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (d == NULL) {
    fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  xdnd_aware = XInternAtom(d, "XdndAware", False);
  xdnd_selection = XInternAtom(d, "XdndSelection", False);
  xdnd_enter = XInternAtom(d, "XdndEnter", False);
  xdnd_position = XInternAtom(d, "XdndPosition", False);
  xdnd_status = XInternAtom(d, "XdndStatus", False);
  xdnd_drop = XInternAtom(d, "XdndDrop", False);
  xdnd_finished = XInternAtom(d, "XdndFinished", False);
  xdnd_leave = XInternAtom(d, "XdndLeave", False);
  xdnd_action_copy = XInternAtom(d, "XdndActionCopy", False);
  uri_list = XInternAtom(d, "text/uri-list", False);
  targets_atom = XInternAtom(d, "TARGETS", False);

  Window target = FindTarget(d, DefaultRootWindow(d), atol(argv[1]));
  if (target == None) {
    fprintf(stderr, "no window of process %s takes drops\n", argv[1]);
    return 1;
  }
  int rx = 0, ry = 0;
  Window child;
  XTranslateCoordinates(d, target, DefaultRootWindow(d), atoi(argv[2]), atoi(argv[3]), &rx, &ry, &child);

  /* The offered list: file:// addresses, the path's bytes escaped where needed. */
  size_t cap = 16;
  for (int i = 4; i < argc; ++i) cap += strlen(argv[i]) * 3 + 16;
  char* uris = malloc(cap);
  size_t at = 0;
  for (int i = 4; i < argc; ++i) {
    at += (size_t)sprintf(uris + at, "file://");
    for (const unsigned char* p = (const unsigned char*)argv[i]; *p; ++p) {
      if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || strchr("/-_.~", *p)) {
        uris[at++] = (char)*p;
      } else {
        at += (size_t)sprintf(uris + at, "%%%02X", *p);
      }
    }
    at += (size_t)sprintf(uris + at, "\r\n");
  }
  uris[at] = '\0';

  /* The source window; a property change gives the server's time. */
  Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(d, source, PropertyChangeMask);
  XChangeProperty(d, source, XA_WM_NAME, XA_STRING, 8, PropModeReplace, (const unsigned char*)"drop", 4);
  XEvent ev;
  Time now = CurrentTime;
  while (NextEvent(d, &ev, 5)) {
    if (ev.type == PropertyNotify) {
      now = ev.xproperty.time;
      break;
    }
  }
  XSetSelectionOwner(d, xdnd_selection, source, now);

  Send(d, target, xdnd_enter, 5L << 24, (long)uri_list, 0, 0, source);
  int accepted = -1, finished = 0, dropped = 0, positions = 0;
  double deadline = Now() + 20;
  double next_position = 0;
  while (!finished && Now() < deadline) {
    if (!dropped && Now() >= next_position) {
      /* Moves a little each time, as a pointer does, until the window accepts. */
      Send(d, target, xdnd_position, 0, ((long)rx << 16) | (ry + (positions % 2)), (long)now, (long)xdnd_action_copy,
           source);
      ++positions;
      next_position = Now() + 0.2;
    }
    if (!NextEvent(d, &ev, 0.05)) continue;
    if (ev.type == SelectionRequest) {
      if (getenv("DROP_FILES_DEBUG")) {
        char* name = XGetAtomName(d, ev.xselectionrequest.target);
        fprintf(stderr, "request %s\n", name);
        XFree(name);
      }
      Serve(d, &ev.xselectionrequest, uris);
    } else if (ev.type == ClientMessage && ev.xclient.message_type == xdnd_status) {
      accepted = (ev.xclient.data.l[1] & 1) != 0;
      if (getenv("DROP_FILES_DEBUG")) fprintf(stderr, "status %d after %d\n", accepted, positions);
      if (accepted && !dropped && positions >= 5) {
        Send(d, target, xdnd_drop, 0, (long)now, 0, 0, source);
        dropped = 1;
      }
    } else if (ev.type == ClientMessage && ev.xclient.message_type == xdnd_finished) {
      finished = 1;
      if (ev.xclient.data.l[1] & 1) accepted = 1;
    }
  }
  if (!dropped) Send(d, target, xdnd_leave, 0, 0, 0, 0, source);
  /* Serve late requests for a moment: the page may read the data after the finish. */
  double linger = Now() + 0.5;
  while (Now() < linger) {
    if (NextEvent(d, &ev, 0.05) && ev.type == SelectionRequest) Serve(d, &ev.xselectionrequest, uris);
  }
  int ok = dropped && finished && accepted == 1;
  printf("%s\n", ok ? "accepted" : dropped ? "unfinished" : "refused");
  free(uris);
  XDestroyWindow(d, source);
  XCloseDisplay(d);
  return ok ? 0 : 1;
}
