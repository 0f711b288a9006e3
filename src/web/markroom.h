#pragma once
#include <QtGlobal>

namespace tavrin::web {

// Characters drawn with no width of their own (combining marks, joiners and
// other format characters) stack where they stand, and every paint of their
// line draws each of them: a paragraph keeps at most kMarksInARow of them in a
// row (the stream-safe limit of marks on one letter) and gains room for
// kMarksPerLetter more with each character that has a width, so that the
// marks of any line, and so of any screen, are bounded by its letters. The
// builder leaves out those past the room; the window refuses an answer with
// them.
inline constexpr int kMarksInARow = 30;
inline constexpr int kMarksPerLetter = 2;
class MarkRoom {
 public:
  // Whether the character (a whole code point) is kept, counting it.
  bool Take(char32_t c);

 private:
  int room_ = kMarksInARow;
};

}  // namespace tavrin::web
