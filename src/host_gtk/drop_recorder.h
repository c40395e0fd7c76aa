// Records the local files the user drops onto the web view, so that the page
// can have them copied natively (DroppedFiles, acl/dropped_files.h) instead
// of reading and sending their bytes.
//
// GTK hands a drop to the web view as a widget drag: the data ("text/uri-list"
// of file:// addresses, among other types WebKit asks for) may arrive while
// the pointer merely passes over the window, before any drop or without one,
// and the "drag-drop" signal comes when the user lets go. Only the files of
// a drag that was really dropped are recorded: the addresses of the current
// drag are held (with a reference on its context, so that a later drag is
// never mistaken for it) and recorded once both its data and its drop have
// come, in whichever order. A new drag ends the previous drop's turn as the
// latest (DroppedFiles::BeginDrag).
//
// WebKit handles the view's drag signals with handlers of its own, connected
// when the view is made, and its "drag-drop" handler ends that signal's
// emission; the drop is therefore seen through an emission hook, which runs
// before any handler. Nothing here changes what WebKit does, so the page
// still gets its drop event as before.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace rasu {
class DroppedFiles;
}

namespace rasu::host {

// The local paths of a "text/uri-list" drop: file:// addresses of this
// machine only (no host, or "localhost"); anything else is left out.
std::vector<std::string> LocalPathsOfUris(const char* const* uris);

class DropRecorder {
 public:
  explicit DropRecorder(DroppedFiles& files) : files_(files) {}
  ~DropRecorder();
  DropRecorder(const DropRecorder&) = delete;
  DropRecorder& operator=(const DropRecorder&) = delete;

  // Listens to the widget's drags until the recorder is destroyed.
  void Attach(GtkWidget* widget);

  // What the handlers do, apart from GTK's types: `uris` of the drag
  // `context` arrived; the drag `context` was dropped.
  void DataArrived(GdkDragContext* context, const char* const* uris);
  void Dropped(GdkDragContext* context);

 private:
  static void OnDataReceived(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint,
                             gpointer self);
  static gboolean OnDropHook(GSignalInvocationHint*, guint n, const GValue* values, gpointer self);
  void Follow(GdkDragContext* context);
  void Forget();
  void RecordIfComplete();

  DroppedFiles& files_;
  GtkWidget* widget_ = nullptr;
  guint drop_signal_ = 0;
  gulong drop_hook_ = 0;
  gulong data_handler_ = 0;
  GdkDragContext* context_ = nullptr;  // referenced while followed
  std::vector<std::string> paths_;
  bool have_data_ = false;
  bool dropped_ = false;
  bool recorded_ = false;
};

}  // namespace rasu::host
