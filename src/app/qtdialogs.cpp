#include "app/qtdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "app/globals.h"
#include "platform/vb.h"

namespace tavrin {

namespace {

QString DisplayText(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

QMessageBox::Icon ToQt(dialogs::Icon icon) {
  switch (icon) {
    case dialogs::Icon::Information: return QMessageBox::Information;
    case dialogs::Icon::Exclamation: return QMessageBox::Warning;
    case dialogs::Icon::Critical: return QMessageBox::Critical;
    case dialogs::Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

void QtDialogs::MessageBox(const QString& text, const QString& title, dialogs::Icon icon) {
  QMessageBox box(ToQt(icon), title, DisplayText(text), QMessageBox::Ok, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void QtDialogs::SkinnedMessage(const QString& text, std::optional<dialogs::SizeTwips>) {
  QMessageBox box(QMessageBox::NoIcon, AppTitle, DisplayText(vb::Trim(text)), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

bool QtDialogs::SkinnedYesNo(const dialogs::YesNoRequest& request) {
  QMessageBox box(QMessageBox::Question, AppTitle, DisplayText(vb::Trim(request.message)),
                  QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.button(QMessageBox::Yes)->setToolTip(request.yesTooltip);
  box.button(QMessageBox::No)->setToolTip(request.noTooltip);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

QString FileDialogFilter(const QString& pattern) {
  QStringList parts = pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (QString& p : parts) p = p.trimmed();
  if (parts.isEmpty()) parts << QStringLiteral("*");
  return QStringLiteral("Files (%1)").arg(parts.join(QLatin1Char(' ')));
}

QString QtDialogs::SelectFile(const QString& startFolder, const QString& pattern, const QString& caption) {
  return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, startFolder, FileDialogFilter(pattern));
}

}  // namespace tavrin
