// The strict base64 decoder's results and messages, the upload payload
// rule, and the SipHash content hash.
#include <gtest/gtest.h>

#include <string>

#include "commands/documents_store.h"
#include "common/base64.h"
#include "common/siphash.h"
#include "documents_fixture.h"

namespace rasu {
namespace {

// The table covers the three ways a final group can end: "YQ==" leaves one byte, "YWI=" two and
// "YWJj" a full three. Comparing std::string values also checks embedded NUL bytes, as "AAAA" must
// give three of them.
TEST(Base64StrictTest, CanonicalInputDecodes) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"", ""},
      {"YQ==", "a"},
      {"YWI=", "ab"},
      {"YWJj", "abc"},
      {"YWJjZA==", "abcd"},
      {"YWJjZGVmZ2hpamtsbW5vcHFyc3R1dnd4eXo=", "abcdefghijklmnopqrstuvwxyz"},
      {"+/+/", "\xfb\xff\xbf"},
      {"AAAA", std::string(3, '\0')},
  };
  for (const auto& c : cases) {
    auto r = DecodeBase64Strict(c.in);
    ASSERT_TRUE(r.ok()) << c.in << ": " << r.error();
    EXPECT_EQ(r.value(), c.want) << c.in;
  }
  // 770 bytes in which each run of 256 holds every byte value once, since 7 is odd and so i * 7
  // does not repeat modulo 256 within the run.
  std::string all;
  for (int i = 0; i < 256 * 3 + 2; ++i) all.push_back(static_cast<char>(i * 7));
  // Lengths 770, 769 and 768 leave 2, 1 and 0 bytes after the last full group of three, so the
  // long input is tried with one '=', two and none.
  for (std::size_t len : {all.size(), all.size() - 1, all.size() - 2}) {
    auto r = DecodeBase64Strict(testing_documents::Base64(all.substr(0, len)));
    ASSERT_TRUE(r.ok()) << len;
    EXPECT_EQ(r.value(), all.substr(0, len));
  }
}

// Which fault is reported, and where, when the input is not canonical.
TEST(Base64StrictTest, NonCanonicalInputGivesTheFixedMessages) {
  // Symbols are reported as decimal byte values and offsets count bytes from 0, so 0xc3 must
  // appear as 195, not as a negative char. A last symbol is invalid when its unused low bits are
  // set: in "YWJ=", J stands for 9 (001001), whose low two bits are 01, hence symbol 74 at offset
  // 2.
  struct Case {
    std::string in, want;
  } cases[] = {
      {"YWJ", "Invalid padding"},
      {"YQ", "Invalid padding"},
      {"YQ=", "Invalid padding"},
      {"YWJjZA=", "Invalid padding"},
      {"YWJ=", "Invalid last symbol 74, offset 2."},
      {"YR==", "Invalid last symbol 82, offset 1."},
      {"YWJjYWK=", "Invalid last symbol 75, offset 6."},
      {"Y", "Invalid input length: 1"},
      {"YWJjZ", "Invalid input length: 5"},
      {"=YWJ", "Invalid symbol 61, offset 0."},
      {"Y=WJ", "Invalid symbol 61, offset 1."},
      {"YW=j", "Invalid symbol 61, offset 2."},
      {"====", "Invalid symbol 61, offset 0."},
      {"YW==YWJj", "Invalid symbol 61, offset 2."},
      {"YQ===", "Invalid symbol 61, offset 2."},
      {"YWJjZA===", "Invalid symbol 61, offset 6."},
      {"YWJj\nZGVm", "Invalid symbol 10, offset 4."},
      {"YW Jj", "Invalid symbol 32, offset 2."},
      {"YWJj-_8=", "Invalid symbol 45, offset 4."},
      {"YWJjZ!", "Invalid symbol 33, offset 5."},
      {"YWJj!", "Invalid symbol 33, offset 4."},
      // A stray last byte of a 4k+1 input is reported before earlier ones.
      {"Y Jj!", "Invalid symbol 33, offset 4."},
      {"\xc3\xa9YW", "Invalid symbol 195, offset 0."},
      {std::string("YW\0j", 4), "Invalid symbol 0, offset 2."},
  };
  for (const auto& c : cases) {
    auto r = DecodeBase64Strict(c.in);
    ASSERT_FALSE(r.ok()) << c.in;
    EXPECT_EQ(r.error(), c.want) << c.in;
  }
}

// Only the ends are trimmed, after the cut at the comma. The newline inside "YW\nJj" stays in the
// payload, and the strict decoder refuses such a byte.
TEST(Base64PayloadTest, TakesTheTextAfterTheFirstCommaTrimmedOfUnicodeWhiteSpace) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"data:text/plain;base64,YWJj", "YWJj"},
      {"YWJj", "YWJj"},
      {"data:application/octet-stream;base64,", ""},
      {"a,b,c", "b,c"},
      {" \t\r\nYWJj \n", "YWJj"},
      {"data:x;base64, YWJj\n", "YWJj"},
      {"\u3000\u00a0YWJj\u2028\u0085", "YWJj"},
      {"YW\nJj", "YW\nJj"},
      {"\u200bYWJj", "\u200bYWJj"},  // zero width space is no white space
  };
  for (const auto& c : cases) EXPECT_EQ(documents::Base64Payload(c.in), c.want) << c.in;
}

TEST(SipHashTest, ReferenceVectorsOfSipHash24) {
  // The key is the bytes 00 to 0f read as two little-endian 64-bit words.
  std::uint64_t k0 = 0x0706050403020100ULL, k1 = 0x0f0e0d0c0b0a0908ULL;
  std::string msg;
  for (int i = 0; i < 15; ++i) msg.push_back(static_cast<char>(i));
  struct Case {
    std::size_t len;
    std::uint64_t want;
  } cases[] = {{0, 0x726fdb47dd0e0e31ULL}, {1, 0x74f839c593dc67fdULL}, {15, 0xa129ca6149be45e5ULL}};
  for (const auto& c : cases) {
    // A fresh hasher for each length, because Update adds to the state. The arguments 2 and 4 are
    // the compression and finalization rounds; length 15 exercises one full 8-byte word plus a
    // 7-byte tail.
    SipHasher h(k0, k1, 2, 4);
    h.Update(std::string_view(msg).substr(0, c.len));
    EXPECT_EQ(h.Finish(), c.want) << c.len;
  }
}

// file_hash: SipHash-1-3, zero keys, over the 8-byte little-endian length and
// the content, in lower-case hex without leading zeros.
TEST(SipHashTest, ContentHashVectors) {
  std::string bytes;
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  // Lengths 7, 8 and 15 sit around the 8-byte word size, where handling of the tail changes.
  struct Case {
    std::string content, want;
  } cases[] = {
      {"abc", "4aa3e4b34416e6c9"},
      {"", "bd60acb658c79e45"},
      {"doc3", "4ad54f85f187f38"},  // leading zero dropped: 15 digits
      {std::string(7, 'x'), "f9c97079baaefff1"},
      {std::string(8, 'x'), "803ba759ddbcf9a0"},
      {std::string(15, 'x'), "98372f9cde0b0633"},
      {bytes, "fbf3cb08b6532f64"},
  };
  for (const auto& c : cases) EXPECT_EQ(documents::ContentHash(c.content), c.want) << c.content.size();
}

TEST(SipHashTest, PiecewiseFeedingEqualsOneCall) {
  std::string data;
  for (int i = 0; i < 100; ++i) data.push_back(static_cast<char>(i * 31 + 5));
  std::uint64_t whole = SipHash13(1, 2, data);
  // Steps below, at and above the 8-byte word make pieces end inside words as well as on their
  // edges.
  for (std::size_t step : {1u, 3u, 7u, 8u, 9u, 64u}) {
    SipHasher h(1, 2, 1, 3);
    // substr shortens the last piece: step 64 feeds 64 bytes, then 36.
    for (std::size_t i = 0; i < data.size(); i += step) h.Update(std::string_view(data).substr(i, step));
    EXPECT_EQ(h.Finish(), whole) << step;
  }
}

}  // namespace
}  // namespace rasu
