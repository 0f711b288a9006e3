#pragma once
// The main window over a demo simulation with the simulation's default
// driver file, its own parameter pages and driver pages, scripted boxes.
#include <gtest/gtest.h>

#include <QListWidget>

#include "../mainwindow/mainwindow_fixture.h"
#include "app/inifile.h"
#include "app/resources.h"
#include "drivers/drivereditor.h"
#include "drivers/driverfile.h"
#include "platform/ini.h"
#include "support/input.h"

namespace driverstest {

using namespace tavrin;
using namespace mainwindowtest;

class DriverPageTest : public MainWindowTest {
 protected:
  // Changes the simulation's driver file before the window opens it.
  void SetSimValue(int driver, const char* key, const QByteArray& value) {
    ASSERT_EQ(platform::ini::WriteValue(sim + QStringLiteral("driver.ini"), "driver_" + QByteArray::number(driver),
                                        key, value),
              0);
  }
  frmAI& Open() {
    frmAI& w = StartAndLoad();
    w.show();
    testsupport::ClickTab(w.tabDrivers(0), 1);
    return w;
  }
  // Chooses a driver in the selector as the user does.
  void Show(frmAI& w, int driver) {
    ASSERT_TRUE(testsupport::Choose(w.cbo(0), w.drivers.DriverNames[driver - 1]));
    ASSERT_EQ(w.drivers.SelectedDriverSection, QStringLiteral("driver_%1").arg(driver));
  }
  QString Copy(int driver, const char* key) const {
    return GetIniValue(drivers::DriverSection(driver), QString::fromLatin1(key), DriverWorkingCopy);
  }
  QByteArray CopyBytes() const { return testsupport::ReadBytes(DriverWorkingCopy); }
  QString Texts() const { return dialogs_->Texts().join(QStringLiteral(" | ")); }
  void ChooseRow(frmAI& w, int row) {
    QListWidget* list = w.lst(0);
    testsupport::Click(list->viewport(), Qt::LeftButton, list->visualItemRect(list->item(row)).center());
    ASSERT_EQ(list->currentRow(), row);
  }
};

}  // namespace driverstest
