// A catalogue of the embedded front end's kind over files kept in memory,
// brotli-compressed as the generator stores them, for the tests of what
// reads a catalogue.
#pragma once

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/catalog.h"

namespace rasu {

inline std::string Compress(std::string_view text) {
  std::string out(BrotliEncoderMaxCompressedSize(text.size()) + 16, '\0');
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                                    reinterpret_cast<std::uint8_t*>(out.data())));
  out.resize(size);
  return out;
}

// A catalogue over files kept in memory (the strings outlive the catalogue).
struct MemoryCatalog {
  struct File {
    std::string path;
    std::string content;
    std::vector<std::string> hashes;
  };
  std::list<std::string> storage;
  std::vector<std::string> globals;
  AssetCatalog catalog;

  MemoryCatalog(const std::vector<File>& files, std::vector<std::string> global_hashes)
      : globals(std::move(global_hashes)) {
    std::vector<AssetCatalog::Entry> entries;
    for (const File& f : files) {
      const std::string& key = storage.emplace_back(f.path);
      const std::string& packed = storage.emplace_back(Compress(f.content));
      AssetCatalog::Entry e{key, reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size(), {},
                            f.content.size()};
      for (const std::string& h : f.hashes) e.page_hashes.push_back(storage.emplace_back(h));
      entries.push_back(std::move(e));
    }
    std::vector<std::string_view> views(globals.begin(), globals.end());
    catalog = AssetCatalog(std::move(entries), std::move(views));
  }
};

}  // namespace rasu
