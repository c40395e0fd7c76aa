// Placeholder bodies until the document store lands: a clear error, never a
// fake success.
#include "commands/commands.h"

namespace rasu {
namespace {
Reply NotYet(const char* name) { return Reply::Err(std::string(name) + " is not available in this build"); }
}  // namespace

Reply save_document(const Json&, Core&) { return NotYet("save_document"); }
Reply scan_folder_files(const Json&, Core&) { return NotYet("scan_folder_files"); }
Reply upload_local_photo(const Json&, Core&) { return NotYet("upload_local_photo"); }
Reply open_document_folder(const Json&, Core&) { return NotYet("open_document_folder"); }
Reply delete_document_file(const Json&, Core&) { return NotYet("delete_document_file"); }
Reply scan_document_folders(const Json&, Core&) { return NotYet("scan_document_folders"); }
Reply create_category_folder(const Json&, Core&) { return NotYet("create_category_folder"); }
Reply ensure_document_folders(const Json&, Core&) { return NotYet("ensure_document_folders"); }

}  // namespace rasu
