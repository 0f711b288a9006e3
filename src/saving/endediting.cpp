#include "saving/endediting.h"

namespace tavrin {

namespace {
EndEditingHandler& Handler() {
  static EndEditingHandler handler;
  return handler;
}
}  // namespace

void SetEndEditingHandler(EndEditingHandler handler) { Handler() = std::move(handler); }

void EndEditing(bool aiFile, bool driverFile, bool sayGoodbye) {
  if (Handler()) Handler()(aiFile, driverFile, sayGoodbye);
}

}  // namespace tavrin
