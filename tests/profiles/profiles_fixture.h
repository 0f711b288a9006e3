#pragma once
// The main window over a demo simulation with the default driver file, for
// the hold displays, the chart and the portraits.
#include <QRegularExpression>
#include <QTabWidget>

#include "../drivers/driverpage_fixture.h"
#include "profiles/profiles.h"

namespace profilestest {

using namespace tavrin;
using namespace mainwindowtest;

class ProfilesTest : public driverstest::DriverPageTest {
 protected:
  // Removes a key's line from one driver section of the simulation's driver file.
  void RemoveSimKey(int driver, const char* key) {
    const QString path = sim + QStringLiteral("driver.ini");
    QString text = QString::fromLatin1(testsupport::ReadBytes(path));
    const qsizetype from = text.indexOf(QRegularExpression(QStringLiteral("\\[ *driver_%1 *\\]").arg(driver)));
    ASSERT_GE(from, 0);
    const QRegularExpression line(QStringLiteral("\\r\\n%1 *=[^\\r]*").arg(QLatin1String(key)));
    const auto m = line.match(text, from);
    ASSERT_TRUE(m.hasMatch());
    text.remove(m.capturedStart(), m.capturedLength());
    testsupport::WriteBytes(path, text.toLatin1());
  }
  // Shows the page that holds the widget: every tab control above it on the right tab.
  static void ShowPageOf(QWidget* w) {
    for (QWidget* a = w->parentWidget(); a; a = a->parentWidget())
      if (auto* tabs = qobject_cast<QTabWidget*>(a))
        for (int i = 0; i < tabs->count(); ++i)
          if (tabs->widget(i)->isAncestorOf(w)) tabs->setCurrentIndex(i);
  }
  // The window opened on the Comparison Graphs page.
  frmAI& OpenChart() {
    frmAI& w = StartAndLoad();
    w.show();
    ShowPageOf(w.fra(38));
    return w;
  }
  static QString Name(const frmAI& w, int slot) { return w.drivers.DriverNames.value(slot - 1); }
};

}  // namespace profilestest
