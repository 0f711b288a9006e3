#include "platform/eventyield.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

namespace platform::eventyield {

namespace {
QElapsedTimer& SinceLastYield() {
  static QElapsedTimer timer;
  return timer;
}
}  // namespace

void YieldToEventLoop() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  SinceLastYield().start();
}

void YieldNowAndThen() {
  QElapsedTimer& since = SinceLastYield();
  if (!since.isValid() || since.elapsed() >= kYieldIntervalMs) YieldToEventLoop();
}

}  // namespace platform::eventyield
