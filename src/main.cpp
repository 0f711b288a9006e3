#include <QApplication>

#include "app/controls.h"
#include "app/frmsplash.h"
#include "app/qtdialogs.h"
#include "app/startup.h"
#include "mainwindow/frmai.h"
#include "platform/dialogs.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  tavrin::InstallFocusMarks();
  tavrin::QtDialogs seam;
  platform::dialogs::Install(&seam);

  int rc = 0;
  if (tavrin::Main() == tavrin::StartupOutcome::ShowSplash) {
    // The splash opens the main window inside its unload: the splash stays on
    // screen until the main window's load has finished.
    auto* splash = new tavrin::frmSplash([] {
      auto* window = new tavrin::frmAI;
      window->setAttribute(Qt::WA_DeleteOnClose);
      window->Load();
      window->show();
    });
    splash->Load();
    splash->show();
    rc = app.exec();
  }
  platform::dialogs::Install(nullptr);
  return rc;
}
