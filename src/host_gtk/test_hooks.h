// The app's hooks for the end-to-end tests and the start-up benchmark, read
// from the environment only in a build configured with -DRASU_TEST_HOOKS=ON
// (the test and benchmark builds):
//   RASU_BENCH_STARTUP=1      print the process's age when the dashboard
//                             frame is usable and when the home page's
//                             content is shown, then end (bench/startup.sh)
//   RASU_BENCH_STARTUP=pss    the same, but keep running once the home page
//                             is shown, so the benchmark can read the
//                             memory of the process tree and end it
//   RASU_PRINT_TO_PDF=folder  documents printed through print_document become
//                             PDF files in that folder, with no dialog
//                             (document_printer.h)
// The app as shipped is built without them and ignores both variables: no
// environment makes it end early or print to a file the user did not pick.
#pragma once

#include <string>

namespace rasu::host {

struct TestHooks {
  bool report_ready = false;
  bool report_memory = false;
  std::string print_to_pdf;  // empty: print through the dialog
};

// What this build honours of the two variables (nothing, unless built with
// RASU_TEST_HOOKS).
TestHooks ReadTestHooks();

}  // namespace rasu::host
