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

DropRecorder::~DropRecorder() { Forget(); }

void DropRecorder::Attach(GtkWidget* widget) {
  g_signal_connect(widget, "drag-data-received", G_CALLBACK(&DropRecorder::OnDataReceived), this);
  g_signal_connect(widget, "drag-drop", G_CALLBACK(&DropRecorder::OnDrop), this);
}

void DropRecorder::OnDataReceived(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint,
                                  guint, gpointer self) {
  if (data == nullptr || gtk_selection_data_get_length(data) < 0) return;
  gchar* type = gdk_atom_name(gtk_selection_data_get_target(data));
  bool uri_list = type != nullptr && std::strcmp(type, "text/uri-list") == 0;
  g_free(type);
  if (!uri_list) return;
  gchar** uris = gtk_selection_data_get_uris(data);
  static_cast<DropRecorder*>(self)->DataArrived(context, uris);
  g_strfreev(uris);
}

gboolean DropRecorder::OnDrop(GtkWidget*, GdkDragContext* context, gint, gint, guint, gpointer self) {
  static_cast<DropRecorder*>(self)->Dropped(context);
  return FALSE;  // WebKit's own handler goes on
}

void DropRecorder::Follow(GdkDragContext* context) {
  if (context == context_) return;
  Forget();
  context_ = context;
  if (context_ != nullptr) g_object_ref(context_);
}

void DropRecorder::Forget() {
  if (context_ != nullptr) g_object_unref(context_);
  context_ = nullptr;
  paths_.clear();
  have_data_ = false;
  dropped_ = false;
}

void DropRecorder::DataArrived(GdkDragContext* context, const char* const* uris) {
  Follow(context);
  paths_ = LocalPathsOfUris(uris);
  have_data_ = true;
  RecordIfComplete();
}

void DropRecorder::Dropped(GdkDragContext* context) {
  Follow(context);
  dropped_ = true;
  RecordIfComplete();
}

void DropRecorder::RecordIfComplete() {
  if (!have_data_ || !dropped_) return;
  for (const std::string& path : paths_) files_.Record(path);
  Forget();
}

}  // namespace rasu::host
