// Large uploads in pieces and moves of stored files: save_document's
// stagedUpload and storedPath forms, the staging registry's refusals, and
// the upload route's address rule.

#include <algorithm>
#include <atomic>
#include <latch>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "commands/upload_staging.h"
#include "documents_fixture.h"
#include "host_gtk/upload_address.h"
#include "platform/os_error.h"
#include "support/failing_ops.h"

namespace rasu {
namespace {

using namespace testing_documents;
using testing_support::FailingOps;

// The id is 32 lowercase hex digits padded with zeros, so 10 ends in "0a"; the 33rd byte holds the
// closing NUL. The tests give each upload its own number, since the staging functions are not tied
// to one fixture object.
std::string NewId(int n) {
  char buf[33];
  std::snprintf(buf, sizeof buf, "%032x", n);
  return buf;
}

// A fixed seed gives the same bytes on each run, and different seeds keep the contents apart, so
// that mixed-up files show.
std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(gen());
  return out;
}

class StagedSaveTest : public DocumentsTest {
 protected:
  // Sends `content` in pieces of `piece` bytes; answers the last answer.
  Result<Json> Stage(const std::string& id, std::string_view content, std::size_t piece) {
    Result<Json> last = Json::object();
    std::uint64_t offset = 0;
    // The loop runs at least once because an empty file still needs one empty piece to start its
    // upload. For 3000 bytes in pieces of 1000 the offsets are 0, 1000 and 2000. The piece size
    // must be above zero, or the offset would never move.
    do {
      std::string_view part = content.substr(offset, piece);
      last = staging::AppendPiece(config.string(), id, offset, content.size(), part);
      // The first refusal ends the upload and is passed on unchanged, so later pieces cannot cover
      // it with another answer.
      if (!last.ok()) return last;
      offset += part.size();
    } while (offset < content.size());
    return last;
  }
  Reply SaveStaged(const std::string& id, const std::string& category, const std::string& filename) {
    return Call("save_document", {{"stagedUpload", id}, {"category", category}, {"filename", filename}});
  }
  // No file name is sent: the move takes it from the stored path.
  Reply Move(const fs::path& path, const std::string& category) {
    return Call("save_document", {{"storedPath", path.string()}, {"category", category}});
  }
  // The file is written straight to disk, so the name stays exactly as given and is not numbered.
  fs::path Place(const std::string& category, const std::string& name, std::string_view content) {
    fs::create_directories(root / category);
    WriteFile(root / category / name, content);
    return root / category / name;
  }
  // Every entry of the staging folder counts, not just staging files. A folder not yet made counts
  // as empty, because the iterator would throw on it.
  std::size_t StagingFiles() {
    fs::path dir = config / staging::kFolderName;
    if (!fs::exists(dir)) return 0;
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
};

TEST_F(StagedSaveTest, APiecewiseUploadAnswersWhatTheWholeUploadAnswers) {
  // The 17 extra bytes make a short fourth piece after three full ones.
  std::string content = RandomBytes(3 * 1024 * 1024 + 17, 1);
  auto last = Stage(NewId(1), content, 1024 * 1024);
  ASSERT_TRUE(last.ok()) << last.error();
  EXPECT_EQ(last.value()["received"], content.size());
  EXPECT_EQ(last.value()["sha256"], Sha256Hex(content));

  // The staged save has to come first: it takes the plain name and leaves the number to the whole
  // upload.
  Reply staged = SaveStaged(NewId(1), "회의록", "스캔.pdf");
  ASSERT_TRUE(staged.ok()) << staged.error();
  Reply whole = Call("save_document", {{"base64Data", Base64(content)}, {"category", "회의록"}, {"filename", "스캔.pdf"}});
  ASSERT_TRUE(whole.ok()) << whole.error();
  // Same keys in the same order, same size and content hash; the second is numbered.
  Json expected = whole.value();
  // Only the path and the name may differ, so these two are replaced in the second answer before
  // the texts are compared. Setting a key that is already there keeps its place.
  expected["local_path"] = (root / "회의록" / "스캔.pdf").string();
  expected["saved_filename"] = "스캔.pdf";
  EXPECT_EQ(staged.value().dump(), expected.dump());
  EXPECT_EQ(whole.value()["saved_filename"], "스캔 (1).pdf");
  EXPECT_EQ(ReadFile(root / "회의록" / "스캔.pdf"), content);
  EXPECT_EQ(StagingFiles(), 0u) << "the staging file was moved, not copied";
  // A finished save must also drop the upload from the registry, not only move its file.
  EXPECT_EQ(staging::OpenUploads(), 0u);
}

TEST_F(StagedSaveTest, EmptyAndLimitSizedUploads) {
  // A total of zero is complete with its first, empty piece, so the hash comes back at once.
  auto empty = staging::AppendPiece(config.string(), NewId(2), 0, 0, "");
  ASSERT_TRUE(empty.ok()) << empty.error();
  EXPECT_EQ(empty.value()["sha256"], Sha256Hex(""));
  Reply r = SaveStaged(NewId(2), "", "빈 파일");
  ASSERT_TRUE(r.ok()) << r.error();
  // An empty document has the same hash here as when it is sent as empty base64Data.
  EXPECT_EQ(r.value()["file_hash"], "bd60acb658c79e45");
  EXPECT_EQ(r.value()["file_type"], "");

  // One byte over the limit is refused at the first piece, before any byte is written.
  auto over = staging::AppendPiece(config.string(), NewId(3), 0, 100 * staging::kMiB + 1, "x");
  // The announced total decides, not the bytes at hand: this piece holds a single byte.
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error(), "파일 크기 초과: 100MB (최대 100MB)");
  auto way_over = staging::AppendPiece(config.string(), NewId(3), 0, 101 * staging::kMiB, "x");
  // Sizes are cut to whole mebibytes, so one byte over the limit reads as 100MB above and only a
  // full extra mebibyte reads as 101MB.
  EXPECT_EQ(way_over.error(), "파일 크기 초과: 101MB (최대 100MB)");
  EXPECT_EQ(StagingFiles(), 0u);

  // Exactly the limit must pass, sent in the largest pieces allowed.
  std::string limit(100 * staging::kMiB, 'a');
  auto full = Stage(NewId(4), limit, staging::kPieceLimit);
  ASSERT_TRUE(full.ok()) << full.error();
  Reply stored = SaveStaged(NewId(4), "재정 서류", "큰 파일.bin");
  ASSERT_TRUE(stored.ok()) << stored.error();
  EXPECT_EQ(stored.value()["file_size"], limit.size());
  EXPECT_EQ(fs::file_size(root / "재정 서류" / "큰 파일.bin"), limit.size());
}

TEST_F(StagedSaveTest, PiecesThatDoNotFitTheFileAreRefused) {
  const std::string id = NewId(5);
  // This leaves bytes 4 to 9 open, and the cases below that use this id are refused against that
  // state.
  ASSERT_TRUE(staging::AppendPiece(config.string(), id, 0, 10, "abcd").ok());
  // The seven bytes "efghijk" from offset 4 would end at 11, past the total of 10. Ids must be 32
  // lowercase hex digits, so a path and capital letters are both refused before they can name a
  // file.
  struct Case {
    std::string id;
    std::uint64_t offset, total;
    std::string bytes;
    const char* error;
  } cases[] = {
      {id, 0, 10, "abcd", staging::kOutOfOrder},          // the id is in use
      {id, 2, 10, "cd", staging::kOutOfOrder},            // overlaps
      {id, 3, 10, "x", staging::kOutOfOrder},             // overlaps the first
      {id, 4, 11, "efgh", staging::kOutOfOrder},          // another total
      {id, 4, 10, "efghijk", staging::kOutOfOrder},       // past the total
      {id, 4, 10, "", staging::kOutOfOrder},              // an empty piece in the middle
      {NewId(6), 4, 10, "efgh", staging::kUnknownUpload}, // never started
      {"../../etc/passwd", 0, 1, "x", staging::kBadUploadId},
      {"ABCDEF00000000000000000000000000", 0, 1, "x", staging::kBadUploadId},
      {NewId(7), 0, 100 * staging::kMiB, std::string(staging::kPieceLimit + 1, 'x'), staging::kPieceTooLarge},
  };
  for (const auto& c : cases) {
    auto r = staging::AppendPiece(config.string(), c.id, c.offset, c.total, c.bytes);
    ASSERT_FALSE(r.ok()) << c.id << " @" << c.offset;
    EXPECT_EQ(r.error(), c.error) << c.id << " @" << c.offset;
  }
  // Pieces after the first may come in any order; an incomplete upload
  // cannot be saved, and stays open for its missing pieces.
  auto late = staging::AppendPiece(config.string(), id, 7, 10, "hij");
  ASSERT_TRUE(late.ok()) << late.error();
  // Four bytes at offset 0 and three at 7 make 7, which also shows that the refused pieces were
  // not counted. With 4 to 6 still open there is no hash yet.
  EXPECT_EQ(late.value().dump(), "{\"received\":7}");
  // The two bytes would cover 6 and 7, and 7 is already held, so the piece is refused whole
  // although 6 is free.
  EXPECT_EQ(staging::AppendPiece(config.string(), id, 6, 10, "gh").error(), staging::kOutOfOrder);
  Reply early = SaveStaged(id, "회의록", "a.txt");
  EXPECT_EQ(early.error(), staging::kIncomplete);
  // These three bytes fill the gap exactly. The hash follows the order in the file, not the order
  // of arrival.
  auto last = staging::AppendPiece(config.string(), id, 4, 10, "efg");
  ASSERT_TRUE(last.ok()) << last.error();
  EXPECT_EQ(last.value()["sha256"], Sha256Hex("abcdefghij"));
  Reply done = SaveStaged(id, "회의록", "a.txt");
  ASSERT_TRUE(done.ok()) << done.error();
  EXPECT_EQ(ReadFile(root / "회의록" / "a.txt"), "abcdefghij");
  // Taken once: a second save of the same id finds nothing.
  EXPECT_EQ(SaveStaged(id, "회의록", "a.txt").error(), staging::kUnknownUpload);
}

TEST_F(StagedSaveTest, PiecesOfOneUploadWrittenSideBySideInAnyOrderMakeTheWholeFile) {
  const std::string id = NewId(12);
  constexpr std::size_t kPiece = 64 * 1024;
  std::string content = RandomBytes(40 * kPiece + 99, 12);
  // The piece at offset 0 starts the upload and must be in before the threads run, since a later
  // piece of an unknown id is refused.
  ASSERT_TRUE(staging::AppendPiece(config.string(), id, 0, content.size(), content.substr(0, kPiece)).ok());
  std::vector<std::uint64_t> offsets;
  // This gives 40 offsets, the last one for the 99 bytes left over.
  for (std::uint64_t at = kPiece; at < content.size(); at += kPiece) offsets.push_back(at);
  std::shuffle(offsets.begin(), offsets.end(), std::mt19937(3));
  // Each thread draws the next index from this counter, so a piece is sent once and each slot of
  // hashes has a single writer.
  std::atomic<std::size_t> next{0};
  std::vector<std::string> hashes(offsets.size());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (std::size_t i; (i = next++) < offsets.size();) {
        auto r = staging::AppendPiece(config.string(), id, offsets[i], content.size(), content.substr(offsets[i], kPiece));
        // A failed ASSERT leaves only this thread's lambda, so the other threads go on and the
        // joins below still happen.
        ASSERT_TRUE(r.ok()) << r.error();
        if (r.value().contains("sha256")) hashes[i] = r.value()["sha256"];
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::count_if(hashes.begin(), hashes.end(), [](const std::string& h) { return !h.empty(); }), 1)
      << "only the piece that completes the file answers the hash";
  // The one hash answered must also be that of the whole content in file order, whichever piece
  // came last.
  EXPECT_NE(std::find(hashes.begin(), hashes.end(), Sha256Hex(content)), hashes.end());
  Reply r = SaveStaged(id, "회의록", "조각.bin");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(ReadFile(root / "회의록" / "조각.bin"), content);
}

TEST_F(StagedSaveTest, ARefusedSaveRemovesTheStagingFile) {
  for (const auto& [category, name, error] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"회의록", "", "잘못된 파일명"}, {"..", "a.txt", "잘못된 카테고리 이름"}, {"회의록", "a:b", "잘못된 파일명"}}) {
    // The text is six bytes long, so the cut at 4 falls inside the second character: pieces are
    // bytes, not text. Using one id in each round works only because the refused save also forgot
    // the upload; otherwise its offset 0 would be out of order.
    ASSERT_TRUE(Stage(NewId(8), "내용", 4).ok());
    Reply r = SaveStaged(NewId(8), category, name);
    EXPECT_EQ(r.error(), error);
    EXPECT_EQ(StagingFiles(), 0u) << error;
  }
  EXPECT_EQ(Call("save_document", {{"stagedUpload", 5}, {"category", ""}, {"filename", "x"}}).error(),
            "invalid args `stagedUpload` for command `save_document`: invalid type: integer `5`, expected a string");
}

TEST_F(StagedSaveTest, ParallelStagedSavesOfOneNameEachGetTheirOwnFile) {
  constexpr int kSaves = 8;
  std::vector<std::string> contents;
  for (int i = 0; i < kSaves; ++i) {
    // Each content has its own seed and length, so two files swapped between the saves cannot pass
    // as equal.
    contents.push_back(RandomBytes(200000 + i, 100 + i));
    // The uploads are complete before the threads start, so only the saves compete.
    ASSERT_TRUE(Stage(NewId(100 + i), contents.back(), 65536).ok());
  }
  std::latch go(kSaves);
  std::vector<Reply> replies(kSaves, Reply::Err(""));
  std::vector<std::thread> threads;
  for (int i = 0; i < kSaves; ++i) {
    threads.emplace_back([&, i] {
      // All eight threads wait here for one another, so that the saves run at the same time.
      go.arrive_and_wait();
      replies[i] = SaveStaged(NewId(100 + i), "통계 보고서", "x.pdf");
    });
  }
  for (auto& t : threads) t.join();
  std::set<std::string> names;
  for (int i = 0; i < kSaves; ++i) {
    ASSERT_TRUE(replies[i].ok()) << replies[i].error();
    std::string name = replies[i].value()["saved_filename"];
    names.insert(name);
    // The file is read under the name its own answer gave, which ties each upload to its content
    // whichever thread won the plain name.
    EXPECT_EQ(ReadFile(root / "통계 보고서" / name), contents[i]) << name;
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kSaves));
  // Eight saves counted up from the plain name end at x (7).pdf.
  EXPECT_TRUE(names.count("x.pdf") && names.count("x (7).pdf"));
}

TEST_F(StagedSaveTest, ALinkInPlaceOfTheStagingFolderIsNotFollowed) {
  fs::create_directories(config);
  fs::create_directories(base / "elsewhere");
  // The link stands where the staging folder would be made, so following it would put the piece in
  // a folder outside the config directory.
  fs::create_directory_symlink(base / "elsewhere", config / staging::kFolderName);
  auto r = staging::AppendPiece(config.string(), NewId(9), 0, 1, "x");
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(fs::is_empty(base / "elsewhere"));
}

TEST_F(StagedSaveTest, LeftoverStagingFilesGoWhenANewUploadStarts) {
  fs::create_directories(config / staging::kFolderName);
  // The file has the name of a staging file but belongs to no open upload. Files of open uploads
  // must survive the clean-up: the parallel test above starts eight in a row and saves them all.
  WriteFile(config / staging::kFolderName / (NewId(10) + ".part"), "from an earlier run");
  WriteFile(config / staging::kFolderName / "keep.txt", "not a staging file");
  ASSERT_TRUE(staging::AppendPiece(config.string(), NewId(11), 0, 2, "ab").ok());
  EXPECT_FALSE(fs::exists(config / staging::kFolderName / (NewId(10) + ".part")));
  EXPECT_TRUE(fs::exists(config / staging::kFolderName / "keep.txt"));
  // The upload is complete but never saved, so it must be dropped by hand, which has to delete its
  // file too.
  staging::DiscardUpload(NewId(11));
  EXPECT_FALSE(fs::exists(config / staging::kFolderName / (NewId(11) + ".part")));
}

TEST_F(StagedSaveTest, AStagingFileThatCannotBeMadeOrWrittenLeavesNoUpload) {
  using Op = FailingOps::Op;
  // Later counts are compared with this one instead of zero, so that uploads left open elsewhere
  // do not matter.
  const std::size_t open_before = staging::OpenUploads();
  const std::string content = RandomBytes(3000, 5);
  // The cases fail the opening of the staging file, the opening of the staging folder, the first
  // write and the second write. In the last one a first write has already gone through, so there
  // is something to remove.
  struct Case {
    Op op;
    int nth;
    int err;
    const char* suffix;
  } cases[] = {{Op::kOpen, 1, ENOSPC, ".part"}, {Op::kOpen, 1, EACCES, staging::kFolderName},
               {Op::kPWrite, 1, EIO, ""}, {Op::kPWrite, 2, ENOSPC, ""}};
  for (const auto& c : cases) {
    Result<Json> staged = Json::object();
    {
      // The failing operations are declared before the scope that installs them, so the scope ends
      // first and never points to a destroyed object. Both are gone before the checks below use
      // the disk.
      FailingOps ops(c.op, c.nth, c.err, c.suffix);
      ScopedFileOps scoped(&ops);
      staged = Stage(NewId(40), content, 1000);
    }
    ASSERT_FALSE(staged.ok());
    EXPECT_EQ(staged.error(), OsErrorText(c.err));
    EXPECT_EQ(staging::OpenUploads(), open_before);
    EXPECT_EQ(StagingFiles(), 0u);
    // Later pieces of the failed upload find nothing to add to.
    EXPECT_EQ(staging::AppendPiece(config.string(), NewId(40), 2000, content.size(), content.substr(2000)).error(),
              staging::kUnknownUpload);
    // The refused late piece must not open a new upload under the id.
    EXPECT_EQ(staging::OpenUploads(), open_before);
  }
  // With the disk behaving again the same upload goes through whole.
  auto last = Stage(NewId(40), content, 1000);
  // The same id starts again from offset 0, which shows that the four failures left nothing
  // registered under it.
  ASSERT_TRUE(last.ok()) << last.error();
  Reply saved = SaveStaged(NewId(40), "회의록", "스캔.pdf");
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(ReadFile(root / "회의록" / "스캔.pdf"), content);
}

// ---- Moving a stored file ------------------------------------------------------

TEST_F(StagedSaveTest, AMoveNumbersPastEveryTakenNameAndAnswersTheNewPath) {
  // Both the plain name and number 1 are taken in the target folder, so the move has to go on to
  // 2.
  Place("통계 보고서", "보고서.pdf", "old");
  Place("통계 보고서", "보고서 (1).pdf", "old 1");
  fs::path file = Place("회의록", "보고서.pdf", "new");
  Reply r = Move(file, "통계 보고서");
  ASSERT_TRUE(r.ok()) << r.error();
  fs::path moved = root / "통계 보고서" / "보고서 (2).pdf";
  // The expected hash comes from saving the same three bytes, "new", as base64 under another
  // category, so a move must hash content just as a save does.
  EXPECT_EQ(r.value().dump(), "{\"local_path\":\"" + moved.string() +
                                  "\",\"file_size\":3,\"file_type\":\"pdf\",\"file_hash\":\"" +
                                  Call("save_document", {{"base64Data", "bmV3"}, {"category", "x"}, {"filename", "h"}})
                                      .value()["file_hash"]
                                      .get<std::string>() +
                                  "\",\"saved_filename\":\"보고서 (2).pdf\"}");
  EXPECT_EQ(ReadFile(moved), "new");
  // A move leaves nothing behind under the old path.
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(ReadFile(root / "통계 보고서" / "보고서.pdf"), "old");
}

TEST_F(StagedSaveTest, MoveCases) {
  // A folder of the same name is a clash; a missing target folder is made;
  // a file already in the target folder stays under its name.
  fs::create_directories(root / "소천보고서" / "명단.txt");
  fs::path a = Place("교적 명부", "명단.txt", "x");
  // The folder named 명단.txt takes the name just as a file would.
  EXPECT_EQ(Move(a, "소천보고서").value()["saved_filename"], "명단 (1).txt");
  fs::path b = Place("회의록", "계약서.hwp", "x");
  EXPECT_EQ(Move(b, "임대 계약").value()["local_path"], (root / "임대 계약" / "계약서.hwp").string());
  fs::path c = Place("회의록", "그대로.pdf", "x");
  // Here the name is taken only by the file itself, which must not count as a clash, or each
  // repeated move would add a number.
  EXPECT_EQ(Move(c, "회의록").value()["local_path"], c.string());
  EXPECT_TRUE(fs::exists(c));
  // Neither name has an extension to put the number before, so it goes at the end, as for a save.
  for (const char* name : {"README", ".profile"}) {
    Place("자산 대장", name, "there");
    fs::path f = Place("교적 명부", name, "moving");
    EXPECT_EQ(Move(f, "자산 대장").value()["saved_filename"], std::string(name) + " (1)");
  }
}

TEST_F(StagedSaveTest, AMoveThatCannotRenameKeepsTheFileOrCopiesItAcrossFileSystems) {
  using Op = FailingOps::Op;
  using Failure = FailingOps::Failure;
  const std::string content = RandomBytes(10000, 9);
  // rename cannot cross file systems and reports EXDEV. Only that error leads to a copy; EACCES
  // and EIO are answered as they are.
  struct Case {
    std::vector<Failure> failures;
    std::string error;  // empty: the move succeeds
  } cases[] = {
      {{{Op::kRename, 1, EACCES, ""}}, OsErrorText(EACCES)},
      {{{Op::kRename, 1, EIO, ""}}, OsErrorText(EIO)},
      // The two folders on different file systems: the content is copied.
      {{{Op::kRename, 1, EXDEV, ""}}, ""},
      // ... and the copy fails part-way, or cannot be made (the first open
      // of the name is the stored file's own).
      {{{Op::kRename, 1, EXDEV, ""}, {Op::kWrite, 2, ENOSPC, ""}}, OsErrorText(ENOSPC)},
      {{{Op::kRename, 1, EXDEV, ""}, {Op::kOpen, 2, EMFILE, "편지.pdf"}}, OsErrorText(EMFILE)},
  };
  fs::create_directories(root / "임대 계약");
  for (const auto& c : cases) {
    // The source is written anew in each round, because the successful case has moved it away.
    fs::path file = Place("회의록", "편지.pdf", content);
    Reply r = Reply::Err("not run");
    {
      FailingOps ops(c.failures);
      ScopedFileOps scoped(&ops);
      r = Move(file, "임대 계약");
    }
    if (c.error.empty()) {
      ASSERT_TRUE(r.ok()) << r.error();
      EXPECT_EQ(r.value()["local_path"], (root / "임대 계약" / "편지.pdf").string());
      EXPECT_EQ(r.value()["file_size"], content.size());
      EXPECT_EQ(ReadFile(root / "임대 계약" / "편지.pdf"), content);
      // Even when the content had to be copied, the stored file goes, so the result is still a
      // move.
      EXPECT_FALSE(fs::exists(file));
      // The target folder must be empty again, or the next cases would meet a taken name and fail
      // the check for leftovers.
      fs::remove(root / "임대 계약" / "편지.pdf");
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error(), c.error);
      // A failed move keeps the source whole, and the check after it shows that no partial copy
      // stays in the target folder.
      EXPECT_EQ(ReadFile(file), content) << c.error;
      EXPECT_TRUE(fs::is_empty(root / "임대 계약")) << c.error;
    }
  }
}

TEST_F(StagedSaveTest, AMoveOfAnythingButAStoredFileIsRefusedAndTouchesNothing) {
  fs::path outside = home / "secret.txt";
  WriteFile(outside, "x");
  // This file is inside the root but one folder too deep: only files directly in a category can be
  // moved, and the refusal is the one for paths outside.
  fs::path deep = Place("회의록/하위", "깊이.txt", "x");
  fs::create_directories(root / "회의록");
  fs::create_symlink(outside, root / "회의록" / "링크.txt");
  // The path made of the root plus "x/a.txt" begins with the same text as the root but names a
  // neighbouring folder, so a bare comparison of prefixes would accept it. The link is refused as
  // such, with the system's error for links, instead of being followed to its target.
  struct Case {
    std::string path, category, error;
  } cases[] = {
      {outside.string(), "회의록", documents::kOutsideRoot},
      {(root / ".." / "secret.txt").string(), "회의록", documents::kOutsideRoot},
      {root.string() + "x/a.txt", "회의록", documents::kOutsideRoot},
      {deep.string(), "재정 서류", documents::kOutsideRoot},
      {(root / "회의록" / "..").string(), "재정 서류", "잘못된 파일명"},
      {(root / "회의록" / "링크.txt").string(), "재정 서류", "Too many levels of symbolic links (os error 40)"},
      {(root / "회의록" / "없음.txt").string(), "재정 서류", "No such file or directory (os error 2)"},
      {(root / "회의록" / "그대로.txt").string(), "../밖", "잘못된 카테고리 이름"},
  };
  // This file must exist so that the last case is refused for its category and not for a missing
  // file.
  WriteFile(root / "회의록" / "그대로.txt", "x");
  for (const auto& c : cases) {
    Reply r = Move(c.path, c.category);
    ASSERT_FALSE(r.ok()) << c.path;
    EXPECT_EQ(r.error(), c.error) << c.path;
  }
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_TRUE(fs::exists(deep));
  EXPECT_TRUE(fs::exists(root / "회의록" / "그대로.txt"));
  // The link itself must not have been moved either.
  EXPECT_FALSE(fs::exists(root / "재정 서류" / "링크.txt"));
}

// ---- The upload route's address ---------------------------------------------------

TEST(UploadAddress, OnlyTheExactRouteWithItsThreeKeysNamesAPiece) {
  const std::string id = NewId(1);
  // The two flags are separate: route without piece means the address is the upload route but its
  // query is not usable. The keys may come in any order, but a missing, extra or repeated one is
  // refused, and so are a sign and an exponent. The twenty-digit total is above
  // 18446744073709551615, the largest 64-bit value, and must be refused instead of wrapping round.
  struct Case {
    std::string uri;
    bool route;
    bool piece;
    // These are compared only when a piece is expected, so the refused cases leave them at zero.
    std::uint64_t offset = 0, total = 0;
  } cases[] = {
      {"rasu://localhost/.rasu/upload?id=" + id + "&offset=0&total=5", true, true, 0, 5},
      {"rasu://localhost/.rasu/upload?total=9&offset=4&id=" + id, true, true, 4, 9},
      {"rasu://localhost/.rasu/upload?id=" + id + "&offset=0", true, false},
      {"rasu://localhost/.rasu/upload?id=" + id + "&offset=0&total=5&x=1", true, false},
      {"rasu://localhost/.rasu/upload?id=" + id + "&offset=-1&total=5", true, false},
      {"rasu://localhost/.rasu/upload?id=" + id + "&offset=1e3&total=5", true, false},
      {"rasu://localhost/.rasu/upload?id=" + id + "&offset=0&offset=0&total=5", true, false},
      {"rasu://localhost/.rasu/upload?id=" + id + "&offset=0&total=99999999999999999999", true, false},
      {"rasu://localhost/.rasu/upload", true, false},
      {"rasu://localhost/.rasu/uploads?id=" + id + "&offset=0&total=5", false, false},
      {"rasu://localhost/dashboard/.rasu/upload?id=" + id + "&offset=0&total=5", false, false},
      {"rasu://localhost.evil/.rasu/upload?id=" + id + "&offset=0&total=5", false, false},
      {"rasu-asset://localhost/.rasu/upload?id=" + id + "&offset=0&total=5", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host::IsUploadRoute(c.uri), c.route) << c.uri;
    auto parsed = host::ParseUploadAddress(c.uri);
    // This has to be an ASSERT: after a mismatch the fields below would be compared with values
    // the case never set.
    ASSERT_EQ(parsed.has_value(), c.piece) << c.uri;
    if (parsed) {
      EXPECT_EQ(parsed->id, id);
      EXPECT_EQ(parsed->offset, c.offset);
      EXPECT_EQ(parsed->total, c.total);
    }
  }
}

}  // namespace
}  // namespace rasu
