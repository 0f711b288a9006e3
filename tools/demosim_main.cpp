#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "demosim.h"
#include "findsim.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  const QStringList args = app.arguments().mid(1);
  // --find prints the simulation's AI file as start-up would find it, and fails when there is none.
  if (args == QStringList{QStringLiteral("--find")}) {
    const QString found = demosim::FindInstalledSimulation();
    if (found.isEmpty()) return 1;
    out << found << "\n";
    return 0;
  }
  return demosim::Run(args, out, err);
}
