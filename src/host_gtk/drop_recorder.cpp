/*
 * Turns GTK's drag signals into at most one record for each drag followed. DataArrived and Dropped
 * both call Follow, which starts afresh when the context differs from the one held; each then sets
 * its own flag and lets RecordIfComplete decide. Whichever of the two signals comes second
 * therefore does the recording. Forget clears the paths and the three flags together.
 */
#include "host_gtk/drop_recorder.h"

#include <cstring>

#include "acl/dropped_files.h"

namespace rasu::host {

std::vector<std::string> LocalPathsOfUris(const char* const* uris) {
  std::vector<std::string> out;
  if (uris == nullptr) return out;
  for (const char* const* u = uris; *u != nullptr; ++u) {
    gchar* host = nullptr;
    gchar* path = g_filename_from_uri(*u, &host, nullptr);
    if (path != nullptr && (host == nullptr || std::strcmp(host, "localhost") == 0)) out.emplace_back(path);
    g_free(path);
    g_free(host);
  }
  return out;
}

DropRecorder::~DropRecorder() {
  // The hook belongs to the signal, not to the widget, so it is removed even when the widget went
  // first and the weak pointer set widget_ to null.
  if (drop_hook_ != 0) g_signal_remove_emission_hook(drop_signal_, drop_hook_);
  if (widget_ != nullptr && data_handler_ != 0) {
    g_signal_handler_disconnect(widget_, data_handler_);
    g_object_remove_weak_pointer(G_OBJECT(widget_), reinterpret_cast<gpointer*>(&widget_));
  }
  Forget();
}

void DropRecorder::Attach(GtkWidget* widget) {
  widget_ = widget;
  g_object_add_weak_pointer(G_OBJECT(widget_), reinterpret_cast<gpointer*>(&widget_));
  data_handler_ = g_signal_connect(widget, "drag-data-received", G_CALLBACK(&DropRecorder::OnDataReceived), this);
  drop_signal_ = g_signal_lookup("drag-drop", GTK_TYPE_WIDGET);
  drop_hook_ = g_signal_add_emission_hook(drop_signal_, 0, &DropRecorder::OnDropHook, this, nullptr);
}

void DropRecorder::OnDataReceived(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint,
                                  guint, gpointer self) {
  // A negative length means the data could not be fetched; an empty list still counts as arrived.
  if (data == nullptr || gtk_selection_data_get_length(data) < 0) return;
  gchar* type = gdk_atom_name(gtk_selection_data_get_target(data));
  bool uri_list = type != nullptr && std::strcmp(type, "text/uri-list") == 0;
  g_free(type);
  if (!uri_list) return;
  gchar** uris = gtk_selection_data_get_uris(data);
  static_cast<DropRecorder*>(self)->DataArrived(context, uris);
  g_strfreev(uris);
}

gboolean DropRecorder::OnDropHook(GSignalInvocationHint*, guint n, const GValue* values, gpointer self) {
  auto* recorder = static_cast<DropRecorder*>(self);
  // The hook sees this signal from every widget, so the emitter in values[0] is compared with
  // ours.
  if (n >= 2 && recorder->widget_ != nullptr && g_value_get_object(&values[0]) == recorder->widget_) {
    recorder->Dropped(GDK_DRAG_CONTEXT(g_value_get_object(&values[1])));
  }
  return TRUE;  // stays installed
}

void DropRecorder::Follow(GdkDragContext* context) {
  // The same context keeps its flags, recorded_ among them.
  if (context == context_) return;
  Forget();
  files_.BeginDrag();
  context_ = context;
  if (context_ != nullptr) g_object_ref(context_);
}

void DropRecorder::Forget() {
  if (context_ != nullptr) g_object_unref(context_);
  context_ = nullptr;
  paths_.clear();
  have_data_ = false;
  dropped_ = false;
  recorded_ = false;
}

void DropRecorder::DataArrived(GdkDragContext* context, const char* const* uris) {
  Follow(context);
  if (recorded_) return;
  // Until the drag is recorded, later data replaces the earlier paths.
  paths_ = LocalPathsOfUris(uris);
  have_data_ = true;
  RecordIfComplete();
}

void DropRecorder::Dropped(GdkDragContext* context) {
  Follow(context);
  dropped_ = true;
  RecordIfComplete();
}

// The drag stays followed after it was recorded, so that a repeated event
// of it neither records it again nor counts as a new drag.
void DropRecorder::RecordIfComplete() {
  if (!have_data_ || !dropped_ || recorded_) return;
  files_.RecordDrop(paths_);
  paths_.clear();
  recorded_ = true;
}

}  // namespace rasu::host
