#include "app/errorreport.h"

#include "app/globals.h"
#include "platform/dialogs.h"

namespace tavrin {

QString ErrorBoxText(const vb::Error& e, ErrorBoxForm form) {
  const QString separator = form == ErrorBoxForm::Critical ? QStringLiteral(" ") : QStringLiteral("\n");
  return QString::number(e.number()) + separator + e.description();
}

void ShowErrorBox(const vb::Error& e, ErrorBoxForm form) {
  switch (form) {
    case ErrorBoxForm::Plain:
      dialogs::Current().MessageBox(ErrorBoxText(e, form), AppTitle + QStringLiteral("Error"), dialogs::Icon::None);
      break;
    case ErrorBoxForm::Information:
      dialogs::Current().MessageBox(ErrorBoxText(e, form), AppTitle, dialogs::Icon::Information);
      break;
    case ErrorBoxForm::Critical:
      dialogs::Current().MessageBox(ErrorBoxText(e, form), AppTitle, dialogs::Icon::Critical);
      break;
  }
}

void ErrorReport(int number) { ErrorReport(vb::Error(number)); }

}  // namespace tavrin
