/*
 * Holds two replaceable callbacks, one run when files are left and one asked about a working copy;
 * while they are empty, the first does nothing and the second answers false.
 */
#include "saving/endediting.h"

namespace tavrin {

namespace {
EndEditingHandler& Handler() {
  static EndEditingHandler handler;
  return handler;
}
WorkingCopyKeptQuery& Query() {
  static WorkingCopyKeptQuery query;
  return query;
}
}  // namespace

void SetWorkingCopyKeptQuery(WorkingCopyKeptQuery query) { Query() = std::move(query); }

bool WorkingCopyMustStay(bool aiFile) { return Query() && Query()(aiFile); }

void SetEndEditingHandler(EndEditingHandler handler) { Handler() = std::move(handler); }

void EndEditing(bool aiFile, bool driverFile, bool sayGoodbye) {
  if (Handler()) Handler()(aiFile, driverFile, sayGoodbye);
}

}  // namespace tavrin
