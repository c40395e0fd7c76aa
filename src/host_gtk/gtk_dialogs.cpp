/*
 * Shows message, prompt and file dialogs without blocking: each Show function returns once its
 * dialog is presented, and the answer comes later through a callback. All three pass their dialog
 * to Run, which keeps it in the OpenDialogs list until its response arrives. CloseOpenDialogs
 * sends a delete event to the dialogs in that list, and each callback turns it into its dismissing
 * answer: the last button's index, or nullopt.
 */
#include "host_gtk/gtk_dialogs.h"

#include <algorithm>
#include <cctype>

#include "common/word_joiner.h"

namespace rasu::host {
namespace {

constexpr char kOk[] = "확인";
constexpr char kCancel[] = "취소";

// Dialogs still open, main thread only.
std::vector<GtkWidget*>& OpenDialogs() {
  static std::vector<GtkWidget*> dialogs;
  return dialogs;
}

// Shows `dialog` and calls `on_response` once with its response id; the
// dialog is destroyed afterwards.
void Run(GtkWidget* dialog, std::function<void(GtkDialog*, int)> on_response) {
  using Handler = std::function<void(GtkDialog*, int)>;
  // On the heap because Run returns before the response comes. The signal connection owns it: the
  // destroy notify deletes it when the dialog goes.
  auto* handler = new Handler(std::move(on_response));
  g_signal_connect_data(
      dialog, "response",
      G_CALLBACK(+[](GtkDialog* d, int response, gpointer data) {
        auto& open = OpenDialogs();
        auto it = std::find(open.begin(), open.end(), GTK_WIDGET(d));
        if (it == open.end()) return;  // answered already
        // Taken off the list before the callback runs, so a second response, or a CloseOpenDialogs
        // called from inside the callback, finds nothing and cannot answer twice.
        open.erase(it);
        (*static_cast<Handler*>(data))(d, response);
        // Only after the callback, which may still read the dialog's entry or chosen files.
        gtk_widget_destroy(GTK_WIDGET(d));
      }),
      handler, +[](gpointer data, GClosure*) { delete static_cast<Handler*>(data); }, GConnectFlags(0));
  OpenDialogs().push_back(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
}

// A message dialog with `message` and `title`, Korean kept whole between
// spaces (common/word_joiner.h). Its labels wrap by word and by character
// only where a whole word cannot fit a line, so a long path or address
// still stays inside the dialog.
GtkWidget* NewMessageDialog(GtkWindow* parent, GtkMessageType type, const std::string& title,
                            const std::string& message) {
  std::string text = JoinKoreanWords(message);
  // The text is an argument to "%s", not the format itself, so a percent sign in a message is
  // shown as it is.
  GtkWidget* dialog = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             type, GTK_BUTTONS_NONE, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), JoinKoreanWords(title).c_str());
  GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
  GList* children = gtk_container_get_children(GTK_CONTAINER(area));
  for (GList* it = children; it != nullptr; it = it->next) {
    if (GTK_IS_LABEL(it->data)) gtk_label_set_line_wrap_mode(GTK_LABEL(it->data), kDialogTextWrap);
  }
  // Frees the list only; the labels still belong to the message area.
  g_list_free(children);
  return dialog;
}

}  // namespace

void ShowMessageDialog(GtkWindow* parent, const MessageSpec& spec, std::function<void(std::size_t)> answer) {
  std::vector<std::string> buttons = spec.buttons;
  if (buttons.empty()) buttons.push_back(kOk);
  GtkMessageType type = GTK_MESSAGE_INFO;
  if (spec.kind == "warning") type = GTK_MESSAGE_WARNING;
  if (spec.kind == "error") type = GTK_MESSAGE_ERROR;
  // A plain message with a choice becomes a question, while a warning or an error keeps its own
  // type.
  if (buttons.size() > 1 && type == GTK_MESSAGE_INFO) type = GTK_MESSAGE_QUESTION;
  GtkWidget* dialog = NewMessageDialog(parent, type, spec.title, spec.message);
  // Cancelling buttons to the left, the accepting one to the right.
  for (std::size_t i = buttons.size(); i-- > 0;) {
    // The button's index is its response id. GTK's own ids are negative, so the two never collide.
    gtk_dialog_add_button(GTK_DIALOG(dialog), buttons[i].c_str(), static_cast<int>(i));
  }
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), 0);
  std::size_t last = buttons.size() - 1;
  Run(dialog, [answer = std::move(answer), last](GtkDialog*, int response) {
    // Closing the window gives a negative id and counts as the last button: with two buttons the
    // answer is 1, with a single one 0.
    answer(response >= 0 && static_cast<std::size_t>(response) <= last ? static_cast<std::size_t>(response) : last);
  });
}

void ShowPromptDialog(GtkWindow* parent, const PromptSpec& spec,
                      std::function<void(std::optional<std::string>)> answer) {
  std::vector<std::string> buttons = spec.buttons;
  if (buttons.empty()) buttons = {kOk, kCancel};
  GtkWidget* dialog = NewMessageDialog(parent, GTK_MESSAGE_QUESTION, spec.title, spec.message);
  for (std::size_t i = buttons.size(); i-- > 0;) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), buttons[i].c_str(), static_cast<int>(i));
  }
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), 0);
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(entry), spec.initial.c_str());
  // Enter in the entry triggers the default response, 0, just as the first button does.
  gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
  GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
  gtk_box_pack_end(GTK_BOX(area), entry, FALSE, FALSE, 0);
  // Presenting the dialog does not show children added later, so the entry is shown by itself.
  gtk_widget_show(entry);
  gtk_widget_grab_focus(entry);
  Run(dialog, [answer = std::move(answer), entry](GtkDialog*, int response) {
    // Button 0 alone answers with the text, which may be empty; nullopt means that the prompt was
    // dismissed.
    if (response != 0) {
      answer(std::nullopt);
      return;
    }
    answer(std::string(gtk_entry_get_text(GTK_ENTRY(entry))));
  });
}

// Builds a file pattern that ignores the case of letters by giving each one a set of both forms:
// "mp3" becomes "*.[mM][pP]3". An empty extension or "*" matches every name.
std::string ExtensionPattern(const std::string& extension) {
  if (extension.empty() || extension == "*") return "*";
  std::string pattern = "*.";
  // Unsigned because std::isalpha is undefined for negative values, which a plain char can hold
  // for bytes outside ASCII.
  for (unsigned char c : extension) {
    if (std::isalpha(c)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(c));
      pattern += static_cast<char>(std::toupper(c));
      pattern += ']';
    } else if (c == '[' || c == ']' || c == '*' || c == '?') {
      // A character with a meaning in patterns becomes a set of one, so that it stands for itself:
      // "a*b" gives "*.[aA][*][bB]".
      pattern += '[';
      pattern += static_cast<char>(c);
      pattern += ']';
    } else {
      pattern += static_cast<char>(c);
    }
  }
  return pattern;
}

void ShowFileChooser(GtkWindow* parent, const FileChooserSpec& spec,
                     std::function<void(std::optional<std::vector<std::string>>)> answer) {
  GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
  const char* accept = "열기";
  if (spec.mode == FileChooserSpec::Mode::kOpenFolder) {
    action = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    accept = "선택";
  } else if (spec.mode == FileChooserSpec::Mode::kSave) {
    action = GTK_FILE_CHOOSER_ACTION_SAVE;
    accept = "저장";
  }
  GtkWidget* dialog = gtk_file_chooser_dialog_new(JoinKoreanWords(spec.title).c_str(), parent, action, kCancel, GTK_RESPONSE_CANCEL,
                                                  accept, GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_create_folders(chooser, TRUE);
  if (spec.mode == FileChooserSpec::Mode::kSave) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  // GTK allows several choices only when opening files or selecting folders, not when saving.
  if (spec.mode != FileChooserSpec::Mode::kSave) gtk_file_chooser_set_select_multiple(chooser, spec.multiple);
  for (const auto& f : spec.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const auto& ext : f.extensions) gtk_file_filter_add_pattern(filter, ExtensionPattern(ext).c_str());
    // The chooser takes over the new filter's floating reference, so there is nothing to release
    // here.
    gtk_file_chooser_add_filter(chooser, filter);
  }
  if (!spec.default_path.empty()) {
    const std::string& p = spec.default_path;
    // An existing folder is simply opened. Any other path is split: when saving, "/home/u/a.pdf"
    // opens "/home/u" if that exists and fills in the name "a.pdf".
    if (g_file_test(p.c_str(), G_FILE_TEST_IS_DIR)) {
      gtk_file_chooser_set_current_folder(chooser, p.c_str());
    } else {
      gchar* dir = g_path_get_dirname(p.c_str());
      gchar* base = g_path_get_basename(p.c_str());
      // A bare "a.pdf" has the folder ".", which exists; without the absolute test the chooser
      // would be sent to the process's working directory.
      if (g_path_is_absolute(p.c_str()) && g_file_test(dir, G_FILE_TEST_IS_DIR)) {
        gtk_file_chooser_set_current_folder(chooser, dir);
      }
      if (spec.mode == FileChooserSpec::Mode::kSave) {
        // The suggested name need not exist yet, whereas a file to open is preselected only if it
        // does.
        gtk_file_chooser_set_current_name(chooser, base);
      } else if (g_file_test(p.c_str(), G_FILE_TEST_EXISTS)) {
        gtk_file_chooser_set_filename(chooser, p.c_str());
      }
      g_free(dir);
      g_free(base);
    }
  }
  Run(dialog, [answer = std::move(answer)](GtkDialog* d, int response) {
    if (response != GTK_RESPONSE_ACCEPT) {
      answer(std::nullopt);
      return;
    }
    std::vector<std::string> paths;
    // The caller owns both the list and the names in it: each name is freed once copied, then the
    // list.
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(d));
    for (GSList* it = names; it != nullptr; it = it->next) {
      paths.emplace_back(static_cast<char*>(it->data));
      g_free(it->data);
    }
    g_slist_free(names);
    // Accepting without a file name counts as cancelling, so an answer that holds a list has at
    // least one path.
    if (paths.empty()) {
      answer(std::nullopt);
    } else {
      answer(std::move(paths));
    }
  });
}

void CloseOpenDialogs() {
  // A copy, because each response makes Run's handler erase from the real list during the loop.
  // Dialogs that a callback opens meanwhile are not in the copy and stay open.
  std::vector<GtkWidget*> open = OpenDialogs();
  for (GtkWidget* d : open) gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_DELETE_EVENT);
}

}  // namespace rasu::host
