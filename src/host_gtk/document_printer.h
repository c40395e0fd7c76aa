// Printing a document the page hands over as HTML, in a hidden web view of
// its own instead of the page's.
//
// Why: window.print() in the page lays out and paginates the document in the
// page's own web process, and a register of thousands of rows holds the page
// (typing, scrolling, the spinner) for a second or more, and for as long as
// the print dialog is open. A separate web view gets its own web process, so
// the page keeps answering while this one parses, paginates and prints.
//
// The hidden view:
//   - shares the main view's web context, so the app's own addresses (fonts,
//     style sheets under the base URI, the page's current address) resolve;
//   - runs no JavaScript and has no bridge to the core: it cannot call a
//     command, whatever the HTML holds;
//   - loads the given HTML once and refuses every later navigation (a
//     refresh tag, a link), and opens no windows;
//   - is destroyed once the print has finished, failed or been cancelled.
//
// The print: A4 (landscape when asked) with the margin asked for on every
// side, set on the paper itself: WebKitGTK lays the pages out in the paper's
// printable area and does not apply a page rule's margin. It goes through
// GTK's print dialog on the main window; or, when a folder is set (the
// end-to-end tests), straight to a PDF file "print-<n>.pdf" in that folder
// with no dialog. `done` answers printed or cancelled, or an error when the
// document cannot be loaded or printed or its web process ends; it is called
// once, on the main thread.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "common/status.h"
#include "core/ui_backend.h"

namespace rasu::host {

struct PrintJob {
  std::string html;
  PrintPaper paper;
};

// Main thread. `like` is the main web view (its context and address are
// used), `parent` the window the dialog belongs to.
void PrintDocument(GtkWindow* parent, WebKitWebView* like, PrintJob job,
                   std::function<void(Result<PrintOutcome>)> done);

// Main thread, before any print: print to PDF files in `folder` instead of
// opening the dialog (empty: the dialog).
void SetPrintToPdfFolder(std::string folder);

}  // namespace rasu::host
