// The floor for the program's start: built against Qt alone, it makes the
// main window's first page the cheapest way Qt allows (floorbuild.h) and ends
// right after its first paint.
#include <QApplication>

#include "firstpaint.h"
#include "floorbuild.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::unique_ptr<QWidget> window = floorpage::MakeFirstPage();
  freshstart::AfterFirstPaint end(window.get(), {});
  window->show();
  return app.exec();
}
