// Bodies of the twelve application commands. Each reads its arguments by their
// camelCase keys, does its (blocking) work on the calling worker thread and
// answers one JSON value or one plain error text.
#pragma once

#include "common/json.h"
#include "core/reply.h"

namespace rasu {

class Core;

// Documents and photos.
Reply save_document(const Json& args, Core& core);
Reply scan_folder_files(const Json& args, Core& core);
Reply upload_local_photo(const Json& args, Core& core);
Reply delete_local_photo(const Json& args, Core& core);
Reply open_document_folder(const Json& args, Core& core);
Reply delete_document_file(const Json& args, Core& core);
Reply scan_document_folders(const Json& args, Core& core);
Reply create_category_folder(const Json& args, Core& core);
Reply ensure_document_folders(const Json& args, Core& core);
Reply dropped_files(const Json& args, Core& core);
Reply dropped_file_path(const Json& args, Core& core);

// Local database.
Reply execute_sqlite_write_transaction(const Json& args, Core& core);

}  // namespace rasu
