// A long Korean message laid out by Pango as the native dialogs lay it out
// (their wrap mode, a Korean font, the widths a dialog in a 900-wide window
// takes): prepared with word joiners it breaks only at spaces, while the
// same text unprepared breaks inside words at some of those widths; a word
// wider than the dialog still breaks rather than run out of it.
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "common/utf8.h"
#include "common/word_joiner.h"
#include "host_gtk/gtk_dialogs.h"

namespace rasu {
namespace {

const std::string kMessage =
    "백업 파일을 복원하지 못했습니다. 파일이 손상되었거나 다른 암호로 잠겨 있습니다. 암호를 확인한 뒤 다시 "
    "시도해 주세요. 같은 문제가 계속되면 자동 백업 폴더에서 이전 파일을 골라 복원해 주십시오.";

bool IsHangulSyllable(char32_t c) { return c >= 0xAC00 && c <= 0xD7A3; }

// The character that ends at byte `end` of `text`.
char32_t CharBefore(const std::string& text, std::size_t end) {
  std::size_t start = end - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  return DecodeUtf8At(text, start).code;
}

struct Laid {
  std::vector<int> starts;  // byte index of every line after the first
  std::vector<int> widths;  // logical width of every line, in pixels
};

Laid Lay(const std::string& text, int width_px) {
  PangoFontMap* fonts = pango_cairo_font_map_get_default();
  PangoContext* context = pango_font_map_create_context(fonts);
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK KR 11");
  pango_layout_set_font_description(layout, font);
  pango_layout_set_wrap(layout, host::kDialogTextWrap);
  pango_layout_set_width(layout, width_px * PANGO_SCALE);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  Laid laid;
  bool first = true;
  for (GSList* it = pango_layout_get_lines_readonly(layout); it != nullptr; it = it->next) {
    auto* line = static_cast<PangoLayoutLine*>(it->data);
    if (!first) laid.starts.push_back(line->start_index);
    first = false;
    PangoRectangle logical;
    pango_layout_line_get_pixel_extents(line, nullptr, &logical);
    laid.widths.push_back(logical.width);
  }
  pango_font_description_free(font);
  g_object_unref(layout);
  g_object_unref(context);
  return laid;
}

TEST(DialogWrapTest, KoreanBreaksOnlyAtSpacesAtEveryDialogWidth) {
  const std::string joined = JoinKoreanWords(kMessage);
  int split_plain = 0;
  for (int width = 160; width <= 480; width += 8) {
    Laid plain = Lay(kMessage, width);
    for (int start : plain.starts) {
      if (IsHangulSyllable(CharBefore(kMessage, start)) && IsHangulSyllable(DecodeUtf8At(kMessage, start).code)) {
        ++split_plain;
      }
    }
    Laid laid = Lay(joined, width);
    EXPECT_GE(laid.starts.size(), 2u) << width;
    for (int start : laid.starts) {
      char32_t before = CharBefore(joined, start);
      EXPECT_TRUE(before == U' ' || before == U'\n') << "at " << width << " px a line starts after U+" << std::hex
                                                     << static_cast<unsigned>(before);
    }
  }
  // The widths are narrow enough that unprepared text is split in words.
  EXPECT_GT(split_plain, 0);
}

TEST(DialogWrapTest, AWordWiderThanTheDialogStillBreaksInsideIt) {
  std::string word;
  for (int i = 0; i < 40; ++i) word += "가나";
  const int width = 200;
  Laid laid = Lay(JoinKoreanWords("파일 " + word + " 없음"), width);
  EXPECT_GE(laid.starts.size(), 3u);
  for (int w : laid.widths) EXPECT_LE(w, width);
}

}  // namespace
}  // namespace rasu
