#include "host_gtk/channel_answer.h"

#include <algorithm>
#include <cstring>

#include "common/json.h"
#include "common/utf8.h"
#include "host_gtk/page_scripts.h"

namespace rasu::host {

namespace {

// Where `json` (an array) may be cut between its top-level elements: the
// offsets of commas at depth 1, the first at least `first` bytes in, each
// other at least `gap` bytes after the one before. The text is valid JSON
// written by our own code.
std::vector<std::size_t> ElementCuts(std::string_view json, std::size_t first, std::size_t gap) {
  std::vector<std::size_t> cuts;
  const char* begin = json.data();
  const char* end = begin + json.size();
  std::size_t last = 0;
  int depth = 0;
  for (const char* p = begin; p < end; ++p) {
    switch (*p) {
      case '"':
        // To the closing quote: one not preceded by an odd run of backslashes.
        for (;;) {
          const char* q = static_cast<const char*>(std::memchr(p + 1, '"', static_cast<std::size_t>(end - p - 1)));
          if (q == nullptr) return cuts;
          const char* b = q;
          while (*(b - 1) == '\\') --b;
          p = q;
          if ((q - b) % 2 == 0) break;
        }
        break;
      case '[':
      case '{':
        ++depth;
        break;
      case ']':
      case '}':
        --depth;
        break;
      case ',':
        if (depth == 1 && static_cast<std::size_t>(p - begin) - last >= (cuts.empty() ? first : gap)) {
          last = static_cast<std::size_t>(p - begin);
          cuts.push_back(last);
        }
        break;
      default:
        break;
    }
  }
  return cuts;
}

// Piece `index` of an answer: the first as bare JSON (its header is made
// when it is sent), every later one as its whole pull reply.
std::string AsciiPiece(std::size_t index, std::string_view json, bool array) {
  std::string out;
  if (index > 0) out = std::string(kReplyTag) + 'c' + std::to_string(index) + '\n';
  out.reserve(out.size() + json.size() + json.size() / 8 + 2);
  if (array) out += '[';
  AppendAsciiJson(out, json);
  if (array) out += ']';
  return out;
}

}  // namespace

std::string ChannelReplyText(Reply reply) { return ChannelAnswerFor(std::move(reply), std::string::npos).text; }

ChannelAnswer ChannelAnswerFor(Reply reply, std::size_t piece_bytes) {
  ChannelAnswer answer;
  std::string& out = answer.text;
  out = kReplyTag;
  if (!reply.ok()) {
    // Error texts may quote stray bytes (a file name, program output); the
    // text travels as a C string, so a NUL, which would cut it short, reads
    // U+FFFD like any other byte that cannot be shown.
    const std::string error = ValidUtf8(reply.error());
    out.reserve(out.size() + 1 + error.size());
    out += 'e';
    for (char c : error) {
      if (c == '\0') {
        out += "\xEF\xBF\xBD";
      } else {
        out += c;
      }
    }
    return answer;
  }
  std::string json =
      reply.json_text() ? reply.take_json_text() : reply.value().dump(-1, ' ', false, Json::error_handler_t::replace);
  if (json.size() > piece_bytes) {
    out.clear();
    const std::size_t size = std::max(piece_bytes, json.size() / (kMaxPieces - 1) + 1);
    const std::string_view text(json);
    if (text.size() > 2 && text.front() == '[' && text.back() == ']') {
      // Between elements, so that every piece is an array of its own.
      // A short first piece: the page asks for the others once it has it.
      const std::vector<std::size_t> cuts = ElementCuts(text, size / 8, size);
      if (!cuts.empty()) {
        answer.array = true;
        std::size_t from = 1;
        for (std::size_t cut : cuts) {
          answer.pieces.push_back(AsciiPiece(answer.pieces.size(), text.substr(from, cut - from), true));
          from = cut + 1;
        }
        answer.pieces.push_back(AsciiPiece(answer.pieces.size(), text.substr(from, text.size() - 1 - from), true));
        return answer;
      }
    }
    // Slices of the text, never inside a character's UTF-8 bytes.
    for (std::size_t from = 0; from < text.size();) {
      std::size_t to = std::min(text.size(), from + size);
      while (to < text.size() && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) ++to;
      answer.pieces.push_back(AsciiPiece(answer.pieces.size(), text.substr(from, to - from), false));
      from = to;
    }
    return answer;
  }
  // The exact size of the ASCII text: a character outside ASCII becomes one
  // \u escape (6 bytes) or two (above U+FFFF, 12 bytes).
  std::size_t size = json.size();
  for (char ch : json) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) continue;
    size += c >= 0xF0 ? 11 : c >= 0xC0 ? 5 : static_cast<std::size_t>(-1);
  }
  out += 'o';
  if (size == json.size()) {  // ASCII already: no second copy
    json.insert(0, out);
    out = std::move(json);
    return answer;
  }
  out.reserve(out.size() + size);
  AppendAsciiJson(out, json);
  return answer;
}

}  // namespace rasu::host
