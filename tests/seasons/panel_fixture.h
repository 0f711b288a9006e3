#pragma once
// The main window on its season import panel, over a demo simulation.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include "../drivers/driverpage_fixture.h"
#include "seasons/seasons.h"

namespace seasonstest {

class SeasonPanelTest : public driverstest::DriverPageTest {
 protected:
  tavrin::frmAI& OpenPanel() {
    tavrin::frmAI& w = Open();
    testsupport::ClickTab(w.tabDrivers(0), 2);
    testsupport::ClickTab(w.tabDrivers(4), 1);
    return w;
  }
  static QStringList Values(tavrin::frmAI& w) {
    QStringList out;
    for (int i = tavrin::seasons::kFirstValueLabel; i <= tavrin::seasons::kLastValueLabel; ++i)
      out.append(w.lbl(i)->text());
    return out;
  }
  // Pastes a text into a list's edit field: the edit raises no click.
  static void Paste(QComboBox* box, const QString& text) {
    QApplication::clipboard()->setText(text);
    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();
    if (text.isEmpty())
      box->lineEdit()->del();
    else
      box->lineEdit()->paste();
  }
};

}  // namespace seasonstest
