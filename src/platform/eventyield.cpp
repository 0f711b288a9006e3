#include "platform/eventyield.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace eventyield {

void YieldToEventLoop() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace eventyield
