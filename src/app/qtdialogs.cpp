/*
 * Puts up modal boxes for the dialog seam. Apart from the file picker, which is handed on to a
 * free function, a box is built on the stack over the window that Owner picks, filled in and run
 * with exec. Where there is an answer, it is read after exec returns and before the box goes out
 * of scope.
 */
#include "app/qtdialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <algorithm>
#include <cstdint>

#include "app/frmfile.h"
#include "app/frmmsgbox.h"
#include "app/frmteamfolder.h"
#include "app/frmyesno.h"
#include "app/globals.h"
#include "app/skinneddialog.h"
#include "platform/vb.h"

namespace tavrin {

namespace {

QString DisplayText(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

QMessageBox::Icon ToQt(platform::dialogs::Icon icon) {
  switch (icon) {
    case platform::dialogs::Icon::Information:
      return QMessageBox::Information;
    case platform::dialogs::Icon::Exclamation:
      return QMessageBox::Warning;
    case platform::dialogs::Icon::Critical:
      return QMessageBox::Critical;
    case platform::dialogs::Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// The box sizes are 16-bit values in twips.
int16_t Twips16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// A box belongs to the window in front; when there is none (just after
// another box has gone) to the main window, so it still opens over it.
QWidget* Owner() {
  QWidget* active = QApplication::activeWindow();
  return active ? active : ShownMainWindow();
}

}  // namespace

void QtDialogs::MessageBox(const QString& text, const QString& title, platform::dialogs::Icon icon) {
  QMessageBox box(ToQt(icon), title, DisplayText(text), QMessageBox::Ok, Owner());
  // Left to itself, Qt guesses the format, and a text that looks like HTML would be rendered
  // instead of shown as written.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void QtDialogs::SkinnedMessage(const QString& text, std::optional<platform::dialogs::SizeTwips> size) {
  frmMsgBox box(Owner());
  if (size) box.SetSizeTwips(size->width, size->height);
  box.SetMessage(DisplayText(text));
  box.exec();
}

bool QtDialogs::SkinnedYesNo(const platform::dialogs::YesNoRequest& request) {
  frmYesNo box(Owner());
  // A width of 40000 goes in as 32767 rather than wrapping round to a negative number.
  box.SetMyWidth(Twips16(request.myWidth));
  box.SetMyHeight(Twips16(request.myHeight));
  box.SetYesTooltip(request.yesTooltip);
  box.SetNoTooltip(request.noTooltip);
  box.SetNoIsDefault(request.NoIsDefault());
  box.SetMessage(DisplayText(request.message));
  box.exec();
  return box.Yes();
}

QString QtDialogs::SelectFile(const QString& startFolder, const QString& pattern, const QString& caption) {
  // The qualifier is needed: the bare name would find this three-argument method first, and the
  // call with an owner would not compile.
  return tavrin::SelectFile(startFolder, pattern, caption, Owner());
}

QString QtDialogs::ChooseTeam() {
  frmTeamFolder chooser(Owner());
  chooser.exec();
  return chooser.Chosen();
}

}  // namespace tavrin
