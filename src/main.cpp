#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "app/globals.h"
#include "app/qtdialogs.h"
#include "platform/vb.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vb::Randomize();
  tavrin::QtDialogs dialogs;
  dialogs::Install(&dialogs);

  QMainWindow window;
  window.setWindowTitle(tavrin::AppTitle);
  auto* label = new QLabel(QStringLiteral("Tavrin"), &window);
  label->setAlignment(Qt::AlignCenter);
  window.setCentralWidget(label);
  window.resize(625, 380);
  window.show();
  const int rc = app.exec();
  dialogs::Install(nullptr);
  return rc;
}
