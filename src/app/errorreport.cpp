/*
 * Turns a run-time error into message text and shows it in a box through the current dialogs
 * object. The form picks the separator, the title and the icon, so the text and the box must be
 * given the same one.
 */
#include "app/errorreport.h"

#include <QDir>

#include "app/globals.h"
#include "platform/dialogs.h"

namespace tavrin {

// For 76 and "Path not found" the Critical form gives "76 Path not found"; the other two forms put
// the description on a second line.
QString ErrorBoxText(const platform::vb::Error& e, ErrorBoxForm form) {
  const QString separator = form == ErrorBoxForm::Critical ? QStringLiteral(" ") : QStringLiteral("\n");
  QString text = QString::number(e.number()) + separator + e.description();
  // A file error names its file, so the user knows which one to look at.
  if (!e.path().isEmpty()) text += QStringLiteral("\n\n") + QDir::toNativeSeparators(e.path());
  return text;
}

void ShowErrorBox(const platform::vb::Error& e, ErrorBoxForm form) {
  switch (form) {
    case ErrorBoxForm::Plain:
      platform::dialogs::Current().MessageBox(ErrorBoxText(e, form), AppTitle + QStringLiteral("Error"),
                                              platform::dialogs::Icon::None);
      break;
    case ErrorBoxForm::Information:
      platform::dialogs::Current().MessageBox(ErrorBoxText(e, form), AppTitle, platform::dialogs::Icon::Information);
      break;
    case ErrorBoxForm::Critical:
      platform::dialogs::Current().MessageBox(ErrorBoxText(e, form), AppTitle, platform::dialogs::Icon::Critical);
      break;
  }
}

void ErrorReport(int number) { ErrorReport(platform::vb::Error(number)); }

}  // namespace tavrin
