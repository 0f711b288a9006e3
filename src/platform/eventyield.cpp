#include "platform/eventyield.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace platform::eventyield {

void YieldToEventLoop() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace platform::eventyield
