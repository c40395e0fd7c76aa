#include "host_gtk/document_printer.h"

#include <memory>
#include <utility>

namespace rasu::host {
namespace {

std::string& PdfFolder() {
  static std::string folder;
  return folder;
}

int NextPdfNumber() {
  static int n = 0;
  return ++n;
}

// One print in flight: the hidden view, the window holding it, the print
// operation and the answer still owed. Freed once answered.
struct Printing {
  GtkWindow* parent = nullptr;
  GtkWidget* holder = nullptr;
  WebKitWebView* view = nullptr;
  WebKitPrintOperation* operation = nullptr;
  PrintPaper paper;
  bool loaded = false;
  bool answered = false;
  std::string failure;
  std::function<void(Result<PrintOutcome>)> done;
};

// Destroys the view off its own signal handlers.
void Dispose(Printing* p) {
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* p = static_cast<Printing*>(data);
        if (p->operation != nullptr) g_object_unref(p->operation);
        if (p->holder != nullptr) gtk_widget_destroy(p->holder);
        delete p;
        return G_SOURCE_REMOVE;
      },
      p);
}

void Answer(Printing* p, Result<PrintOutcome> result) {
  if (p->answered) return;
  p->answered = true;
  if (p->operation != nullptr) g_signal_handlers_disconnect_by_data(p->operation, p);
  g_signal_handlers_disconnect_by_data(p->view, p);
  auto done = std::move(p->done);
  Dispose(p);
  done(std::move(result));
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer data) {
  auto* p = static_cast<Printing*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  // The document's own load is the only navigation; a refresh tag, a link or
  // a new window goes nowhere.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && !p->loaded) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

// A4 with the same margin on every side. The paper's own default margins
// (a quarter inch) would add to the document's and push a sheet drawn to the
// full page (a bulletin's 297 x 210 mm) onto a second page.
GtkPageSetup* A4(PrintPaper sheet) {
  GtkPageSetup* setup = gtk_page_setup_new();
  GtkPaperSize* paper = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  gtk_page_setup_set_paper_size(setup, paper);
  gtk_paper_size_free(paper);
  gtk_page_setup_set_orientation(setup, sheet.landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_page_setup_set_top_margin(setup, sheet.margin_mm, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup, sheet.margin_mm, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup, sheet.margin_mm, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup, sheet.margin_mm, GTK_UNIT_MM);
  return setup;
}

void OnPrintFailed(WebKitPrintOperation*, GError* error, gpointer data) {
  auto* p = static_cast<Printing*>(data);
  p->failure = error != nullptr && error->message != nullptr ? error->message : "printing failed";
}

void OnPrintFinished(WebKitPrintOperation*, gpointer data) {
  auto* p = static_cast<Printing*>(data);
  if (!p->failure.empty()) return Answer(p, Result<PrintOutcome>::Error("인쇄하지 못했습니다: " + p->failure));
  Answer(p, PrintOutcome::kPrinted);
}

// Runs from an idle source: the dialog runs its own loop, which must not
// nest inside a signal of the view.
gboolean StartPrint(gpointer data) {
  auto* p = static_cast<Printing*>(data);
  p->operation = webkit_print_operation_new(p->view);
  GtkPageSetup* setup = A4(p->paper);
  webkit_print_operation_set_page_setup(p->operation, setup);
  g_object_unref(setup);
  g_signal_connect(p->operation, "failed", G_CALLBACK(&OnPrintFailed), p);
  g_signal_connect(p->operation, "finished", G_CALLBACK(&OnPrintFinished), p);
  if (!PdfFolder().empty()) {
    GtkPrintSettings* settings = gtk_print_settings_new();
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    std::string path = PdfFolder() + "/print-" + std::to_string(NextPdfNumber()) + ".pdf";
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    webkit_print_operation_set_print_settings(p->operation, settings);
    g_object_unref(settings);
    webkit_print_operation_print(p->operation);
    return G_SOURCE_REMOVE;
  }
  if (webkit_print_operation_run_dialog(p->operation, p->parent) == WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL) {
    Answer(p, PrintOutcome::kCancelled);
  }
  return G_SOURCE_REMOVE;
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* p = static_cast<Printing*>(data);
  if (event != WEBKIT_LOAD_FINISHED || p->loaded || p->answered) return;
  p->loaded = true;
  g_idle_add(&StartPrint, p);
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
  auto* p = static_cast<Printing*>(data);
  if (p->loaded) return FALSE;
  p->loaded = true;  // load-changed still reports FINISHED; nothing is printed
  Answer(p, Result<PrintOutcome>::Error(std::string("인쇄할 문서를 열지 못했습니다: ") +
                                (error != nullptr && error->message != nullptr ? error->message : "")));
  return TRUE;
}

void OnProcessGone(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  Answer(static_cast<Printing*>(data), Result<PrintOutcome>::Error("인쇄하던 문서의 처리 과정이 끝나 버렸습니다."));
}

}  // namespace

void SetPrintToPdfFolder(std::string folder) { PdfFolder() = std::move(folder); }

void PrintDocument(GtkWindow* parent, WebKitWebView* like, PrintJob job,
                   std::function<void(Result<PrintOutcome>)> done) {
  auto* p = new Printing;
  p->parent = parent;
  p->paper = job.paper;
  p->done = std::move(done);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_javascript(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  p->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", webkit_web_view_get_context(like),
                                         "settings", settings, nullptr));
  g_object_unref(settings);
  // An offscreen window realises the view (sized like an A4 sheet) without
  // showing anything; destroying the window destroys the view.
  p->holder = gtk_offscreen_window_new();
  gtk_window_set_default_size(GTK_WINDOW(p->holder), 794, 1123);
  gtk_container_add(GTK_CONTAINER(p->holder), GTK_WIDGET(p->view));
  gtk_widget_show_all(p->holder);

  g_signal_connect(p->view, "decide-policy", G_CALLBACK(&OnDecidePolicy), p);
  g_signal_connect(p->view, "load-changed", G_CALLBACK(&OnLoadChanged), p);
  g_signal_connect(p->view, "load-failed", G_CALLBACK(&OnLoadFailed), p);
  // A print whose web process ends answers, instead of leaving the page waiting.
  g_signal_connect(p->view, "web-process-terminated", G_CALLBACK(&OnProcessGone), p);

  const gchar* page = webkit_web_view_get_uri(like);
  std::string base = page != nullptr ? page : "rasu://localhost/";
  webkit_web_view_load_html(p->view, job.html.c_str(), base.c_str());
}

}  // namespace rasu::host
