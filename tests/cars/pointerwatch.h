#pragma once
// The mouse pointer a car operation shows: what the pointer was at each file
// step under the cars folder (asked by the file layer's fault rule, which can
// also fail a step) and at each box or question, shown through the scripted
// dialogs it forwards to.
#include <QList>
#include <QString>
#include <functional>

#include "app/mousepointer.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "support/scripteddialogs.h"

namespace carstest {

class PointerWatch : public platform::dialogs::Seam {
 public:
  using Fail = std::function<bool(platform::files::Op, const QString&)>;
  PointerWatch(testsupport::ScriptedDialogs& dialogs, Fail fail = {}) : dialogs_(dialogs) {
    platform::files::SetFaultRule([this, fail](platform::files::Op op, const QString& path) {
      if ((op == platform::files::Op::Rename || op == platform::files::Op::Copy) && path.contains("/cars/"))
        atSteps << tavrin::CurrentScreenPointer();
      return fail && fail(op, path);
    });
    platform::dialogs::Install(this);
  }
  ~PointerWatch() override {
    platform::dialogs::Install(&dialogs_);
    platform::files::SetFaultRule({});
  }

  void MessageBox(const QString& text, const QString& title, platform::dialogs::Icon icon) override {
    atDialogs << tavrin::CurrentScreenPointer();
    dialogs_.MessageBox(text, title, icon);
  }
  void SkinnedMessage(const QString& text, std::optional<platform::dialogs::SizeTwips> size) override {
    atDialogs << tavrin::CurrentScreenPointer();
    dialogs_.SkinnedMessage(text, size);
  }
  bool SkinnedYesNo(const platform::dialogs::YesNoRequest& request) override {
    atDialogs << tavrin::CurrentScreenPointer();
    return dialogs_.SkinnedYesNo(request);
  }
  QString SelectFile(const QString& startFolder, const QString& pattern, const QString& caption) override {
    atDialogs << tavrin::CurrentScreenPointer();
    return dialogs_.SelectFile(startFolder, pattern, caption);
  }
  QString ChooseTeam() override {
    atDialogs << tavrin::CurrentScreenPointer();
    return dialogs_.ChooseTeam();
  }

  // The hourglass at every step (and at least one step), the normal pointer at every box.
  bool WaitedWhileWorking() const { return !atSteps.isEmpty() && All(atSteps, tavrin::ScreenPointer::Hourglass); }
  bool BoxesShowTheNormalPointer() const { return All(atDialogs, tavrin::ScreenPointer::Default); }

  QList<tavrin::ScreenPointer> atSteps, atDialogs;

 private:
  static bool All(const QList<tavrin::ScreenPointer>& seen, tavrin::ScreenPointer pointer) {
    return seen.count(pointer) == seen.size();
  }
  testsupport::ScriptedDialogs& dialogs_;
};

}  // namespace carstest
