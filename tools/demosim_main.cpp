#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "demosim.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  return demosim::Run(app.arguments().mid(1), out, err);
}
