#include <gtest/gtest.h>

#include <QStringList>

#include "app/mainwindowstate.h"

namespace {

using namespace tavrin;
using Place = MainWindowState::StepPlace;

// The load's steps run by their place whatever order the subsystems' routes
// add them in; those of one place in the order added.
TEST(LoadSteps, RunByPlaceWhateverTheOrderTheyWereAdded) {
  MainWindowState w;
  QStringList ran;
  const auto step = [&ran](const char* name) {
    return [&ran, name](MainWindowState&, FileSet) { ran << QString::fromLatin1(name); };
  };
  auto& steps = w.steps.afterFileReopened;
  steps.Add(Place::Viewer, step("viewer"));
  steps.Add(Place::Chart, step("chart"));
  steps.Add(Place::DriverPages, step("driver pages"));
  steps.Add(Place::Viewer, step("viewer again"));
  steps.Add(Place::DriverPages, step("driver pages again"));
  ASSERT_EQ(steps.size(), 5u);
  for (const auto& s : steps) s(w, FileKind::Driver);
  EXPECT_EQ(ran, (QStringList{QStringLiteral("driver pages"), QStringLiteral("driver pages again"),
                              QStringLiteral("chart"), QStringLiteral("viewer"), QStringLiteral("viewer again")}));
}

}  // namespace
