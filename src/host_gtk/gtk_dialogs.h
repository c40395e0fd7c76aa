// Native dialogs on the main thread. Each runs without a nested main loop:
// it shows itself and answers through its callback when it is closed.
// Their texts and titles wrap Korean between words, never inside one
// (common/word_joiner.h).
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rasu::host {

// How a dialog's text wraps: at word boundaries, inside a word only when
// the whole word cannot fit a line.
inline constexpr PangoWrapMode kDialogTextWrap = PANGO_WRAP_WORD_CHAR;

struct MessageSpec {
  std::string title;
  std::string message;
  std::string kind = "info";  // "info", "warning", "error"
  // Button labels, the accepting one first and the cancelling one last.
  std::vector<std::string> buttons = {"확인"};
};

// `answer` gets the index of the chosen button; closing the dialog counts
// as the last (cancelling) button.
void ShowMessageDialog(GtkWindow* parent, const MessageSpec& spec, std::function<void(std::size_t)> answer);

// A question with a one-line text field (the page's prompt()). The field
// starts with `initial`; Enter accepts. `answer` gets the text when the
// first button was chosen, nothing when cancelled or closed.
struct PromptSpec {
  std::string title;
  std::string message;
  std::string initial;
  std::vector<std::string> buttons = {"확인", "취소"};
};
void ShowPromptDialog(GtkWindow* parent, const PromptSpec& spec,
                      std::function<void(std::optional<std::string>)> answer);

struct FileFilterSpec {
  std::string name;
  std::vector<std::string> extensions;  // without the dot; "*" for any
};

struct FileChooserSpec {
  enum class Mode { kOpen, kOpenFolder, kSave };
  Mode mode = Mode::kOpen;
  bool multiple = false;
  std::string title;
  std::string default_path;
  std::vector<FileFilterSpec> filters;
};

// `answer` gets the chosen paths, or nothing when the user cancelled.
void ShowFileChooser(GtkWindow* parent, const FileChooserSpec& spec,
                     std::function<void(std::optional<std::vector<std::string>>)> answer);

// Closes every dialog still open, each answering as if cancelled.
void CloseOpenDialogs();

// Case-insensitive glob for a file extension: "xlsx" -> "*.[xX][lL][sS][xX]".
std::string ExtensionPattern(const std::string& extension);

}  // namespace rasu::host
