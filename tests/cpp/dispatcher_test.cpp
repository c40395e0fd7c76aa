// The dispatcher selects exactly the eleven command names and nothing else.
#include <gtest/gtest.h>

#include <future>

#include "common/args.h"
#include "core/core.h"
#include "host_stdio/test_ui.h"
#include "support/call.h"

namespace rasu {
namespace {

Reply Call(Core& core, const std::string& cmd, Json args = Json::object()) {
  return testing_support::CallAndWait(core, cmd, std::move(args));
}

// The core is built on an empty Environment, with neither a profile nor a configuration folder, so
// no command here can reach real files. `ui` has to stay above `core`: the core is given its
// address, and members are destroyed in reverse order.
class DispatcherTest : public ::testing::Test {
 protected:
  TestUi ui{[](const Json&) {}};
  Core core{Environment{}, &ui, 4};
};

TEST_F(DispatcherTest, NamesThatAreNoCommandAreNotFound) {
  // Near misses: wrong case, one byte too many or too few, and "open_document_foldeR", which has
  // the right length and differs only in its last byte.
  for (const char* name : {"", "foo", "Save_document", "SAVE_DOCUMENT", "save_documents", "save_documen",
                           "execute_sqlite_write_transactio", "open_document_folders", "open_document_foldeR"}) {
    Reply r = Call(core, name);
    ASSERT_FALSE(r.ok()) << name;
    // The name is echoed unchanged, so the empty name gives "Command  not found" with two spaces.
    EXPECT_EQ(r.error(), std::string("Command ") + name + " not found");
  }
}

TEST_F(DispatcherTest, TwentyByteNamesReachTheirOwnCommand) {
  // Both are 20 bytes long; each must reach its own body, which reads its own key.
  Reply open = Call(core, "open_document_folder", Json::object());
  Reply del = Call(core, "delete_document_file", Json::object());
  ASSERT_FALSE(open.ok());
  ASSERT_FALSE(del.ok());
  // An argument error names its command, so a mixed-up pair would show the other name. The missing
  // profile folder has an error without any command name, so this also pins that arguments are
  // read first.
  EXPECT_NE(open.error().find("open_document_folder"), std::string::npos);
  EXPECT_NE(del.error().find("delete_document_file"), std::string::npos);
}

TEST_F(DispatcherTest, SeventeenByteNamesReachTheirOwnCommand) {
  Reply scan = Call(core, "scan_folder_files", Json::object());
  Reply dropped = Call(core, "dropped_file_path", Json::object());
  ASSERT_FALSE(scan.ok());
  ASSERT_FALSE(dropped.ok());
  EXPECT_NE(scan.error().find("scan_folder_files"), std::string::npos);
  EXPECT_NE(dropped.error().find("dropped_file_path"), std::string::npos);
}

TEST(ArgsTest, MissingAndMistypedKeysGiveTheShellMessages) {
  struct Case {
    Json args;
    std::string want;
  } cases[] = {
      {Json::object(), "invalid args `filename` for command `save_document`: command save_document missing required key filename"},
      {Json{{"filename", 5}}, "invalid args `filename` for command `save_document`: invalid type: integer `5`, expected a string"},
      {Json{{"filename", nullptr}}, "invalid args `filename` for command `save_document`: invalid type: null, expected a string"},
      {Json{{"filename", true}}, "invalid args `filename` for command `save_document`: invalid type: boolean `true`, expected a string"},
      {Json{{"filename", Json::array()}}, "invalid args `filename` for command `save_document`: invalid type: sequence, expected a string"},
      {Json{{"filename", Json::object()}}, "invalid args `filename` for command `save_document`: invalid type: map, expected a string"},
      {Json{{"filename", 1.5}}, "invalid args `filename` for command `save_document`: invalid type: floating point `1.5`, expected a string"},
  };
  for (const auto& c : cases) {
    // Null counts as a present value of the wrong type, not as a missing key. Numbers and booleans
    // are quoted in the message, while arrays and objects are only named by kind.
    auto r = ReadStringArg(c.args, "save_document", "filename");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), c.want);
  }
  auto ok = ReadStringArg(Json{{"filename", "a.pdf"}}, "save_document", "filename");
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.value(), "a.pdf");
}

}  // namespace
}  // namespace rasu
