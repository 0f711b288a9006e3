// The scale a run of the window walk or the window placement is named for
// (its CTest row passes --expect-scale=N), checked against the scale the
// application runs at: a row named for scale 2 that ran at 1 tested nothing new.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>

namespace tavrin {

inline void ExpectTheScaleTheRunIsNamedFor() {
  const QString prefix = QStringLiteral("--expect-scale=");
  for (const QString& argument : QCoreApplication::arguments()) {
    if (!argument.startsWith(prefix)) continue;
    bool ok = false;
    const double named = argument.mid(prefix.size()).toDouble(&ok);
    ASSERT_TRUE(ok) << argument.toStdString();
    EXPECT_DOUBLE_EQ(qApp->devicePixelRatio(), named) << "QT_SCALE_FACTOR did not reach the run";
    return;
  }
  GTEST_SKIP() << "run by hand: no --expect-scale given";
}

}  // namespace tavrin
