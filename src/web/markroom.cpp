#include "web/markroom.h"

#include <QChar>
#include <algorithm>

namespace tavrin::web {

bool MarkRoom::Take(char32_t c) {
  // The builder's own places to break are not counted: one in every run of
  // kMaxUnbrokenCharacters at most, drawn as nothing.
  if (c == 0x200b) return true;
  switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
      if (room_ == 0) return false;
      --room_;
      return true;
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
      // No room gained: a blank may stand past the line's end, and these may show as nothing.
      return true;
    default:
      room_ = std::min(kMarksInARow, room_ + kMarksPerLetter);
      return true;
  }
}

}  // namespace tavrin::web
