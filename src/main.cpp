#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>

#include "app/frmsplash.h"
#include "app/globals.h"
#include "app/qtdialogs.h"
#include "app/resources.h"
#include "app/startup.h"

namespace {

// Stands in for the main window until its pages exist: shows what start-up found.
QMainWindow* ShowPlaceholderMainWindow() {
  auto* window = new QMainWindow;
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(tavrin::AppTitle);
  window->setWindowIcon(tavrin::LoadResIcon(tavrin::res::ProgramIcon));
  auto* label = new QLabel(window);
  label->setTextFormat(Qt::PlainText);
  label->setText(QStringLiteral("Simulation folder: %1\nAI file: %2\nDriver file: %3")
                     .arg(tavrin::SimFolder, tavrin::AIFilePath, tavrin::DriverFilePath));
  label->setAlignment(Qt::AlignCenter);
  window->setCentralWidget(label);
  window->resize(625, 380);
  window->show();
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  tavrin::QtDialogs seam;
  dialogs::Install(&seam);

  int rc = 0;
  if (tavrin::Main() == tavrin::StartupOutcome::ShowSplash) {
    auto* splash = new tavrin::frmSplash([] { ShowPlaceholderMainWindow(); });
    splash->Load();
    splash->show();
    rc = app.exec();
  }
  dialogs::Install(nullptr);
  return rc;
}
