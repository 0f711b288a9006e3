#pragma once
// The main window over a demo simulation with the simulation's default
// driver file, its own parameter pages and driver pages, scripted boxes.
#include <gtest/gtest.h>

#include <QListWidget>
#include <span>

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

// One key of one driver as a write leaves its line: "key=value".
struct KeyLine {
  int driver;
  QByteArray key, value;
};

// The bytes a writer must leave: the given keys' lines rewritten in their
// drivers' sections, every other byte as it was.
inline QByteArray WithKeyLines(const QByteArray& bytes, const QList<KeyLine>& keys) {
  QList<QByteArray> lines = bytes.split('\n');  // each keeps its "\r"
  for (const KeyLine& k : keys) {
    const QByteArray section = "driver_" + QByteArray::number(k.driver);
    bool inSection = false, done = false;
    for (QByteArray& line : lines) {
      const bool cr = line.endsWith('\r');
      const QByteArray text = cr ? line.chopped(1) : line;
      const QByteArray trimmed = text.trimmed();
      if (trimmed.startsWith('[')) {
        inSection = trimmed.mid(1, trimmed.size() - 2).trimmed() == section;
        continue;
      }
      const qsizetype eq = text.indexOf('=');
      if (!inSection || done || trimmed.startsWith(';') || eq < 0 || text.left(eq).trimmed() != k.key) continue;
      line = k.key + '=' + k.value + (cr ? "\r" : "");
      done = true;
    }
    EXPECT_TRUE(done) << section.constData() << " has no " << k.key.constData();
  }
  return lines.join('\n');
}

inline QList<int> AllDrivers() {
  QList<int> out;
  for (int n = 1; n <= 19; ++n) out.append(n);
  return out;
}

class DriverPageTest : public MainWindowTest {
 protected:
  // Changes the simulation's driver file before the window opens it.
  void SetSimValue(int driver, const char* key, const QByteArray& value) {
    ASSERT_EQ(platform::ini::WriteValue(sim + QStringLiteral("driver.ini"), "driver_" + QByteArray::number(driver), key,
                                        value),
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
  // The working copy's present texts of these keys, as lines a write leaves.
  QList<KeyLine> PresentLines(const QList<int>& drivers, std::span<const char* const> keys) const {
    QList<KeyLine> out;
    for (int n : drivers)
      for (const char* key : keys) out.append({n, QByteArray(key), Copy(n, key).toLatin1()});
    return out;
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
