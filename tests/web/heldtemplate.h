#pragma once
// A worker program whose template and workers hold back what a busy machine
// may hold back (heldtemplate.cpp, preloaded): a script around the worker the
// tests run, written into `folder`, for SetWorkerProgram.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "app/workerprocess.h"

namespace webtest {

struct Held {
  int repliesMs = 0;  // each of the template's replies after its first waits so long
  int answerMs = 0;   // a worker's answer waits so long after its first byte
  bool stoppedProbe = false;  // the template's probe stops itself at once
};

inline QString HeldWorker(const QTemporaryDir& folder, const Held& held) {
  const QString path = folder.filePath(QStringLiteral("held-worker.sh"));
  QFile script(path);
  if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
  // A sanitized worker would refuse a library loaded ahead of its runtime.
  script.write("#!/bin/sh\nexport LD_PRELOAD='" TAVRIN_HELD_TEMPLATE_LIBRARY "'\n"
               "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\"\n"
               "export TAVRIN_HELD_REPLIES_MS=" + QByteArray::number(held.repliesMs) + "\n"
               "export TAVRIN_HELD_ANSWER_MS=" + QByteArray::number(held.answerMs) + "\n" +
               (held.stoppedProbe ? "export TAVRIN_STOPPED_PROBE=1\n" : "unset TAVRIN_STOPPED_PROBE\n") +
               "exec '" + tavrin::WorkerProgram().toUtf8() + "' \"$@\"\n");
  script.close();
  script.setPermissions(script.permissions() | QFile::ExeOwner);
  return path;
}

}  // namespace webtest
