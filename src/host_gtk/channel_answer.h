// How an answer's text is written for the page (see message_channel.h for
// the channel and page_scripts.h for what the page makes of it): the JSON
// with every character outside ASCII as a \u escape, so the page receives a
// one-byte-per-character string, which WebKit copies and JSON.parse reads at
// far less cost than a two-byte one; a large answer as pieces.
//
// Pure text work, done on the thread that answers, without WebKit.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/reply.h"

namespace rasu::host {

// An answer as it goes to the page: either one text (`pieces` empty), or
// pieces of about `piece_bytes` each, ASCII JSON texts: the first bare (its
// header names the answer's key, made when it is sent), every later one as
// its whole pull reply, kReplyTag + "c" + index + "\n" + its JSON. When
// `array`, the answer is a JSON array and each piece an array of its
// consecutive elements, which the page parses one by one as they arrive and
// joins; otherwise the pieces are slices of one JSON text, joined and then
// parsed (never cut inside a character).
struct ChannelAnswer {
  std::string text;
  std::vector<std::string> pieces;
  bool array = false;
};
// At most this many pieces: a larger answer gets larger pieces.
inline constexpr std::size_t kMaxPieces = 16;
ChannelAnswer ChannelAnswerFor(Reply reply, std::size_t piece_bytes);

// The whole reply text for an answer: kReplyTag + "o" + the ASCII JSON, or
// kReplyTag + "e" + the error text (valid UTF-8 without NUL).
std::string ChannelReplyText(Reply reply);

}  // namespace rasu::host
