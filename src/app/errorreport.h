#pragma once
// The error boxes of the program: a run-time error's number, a line break and
// its description, in the form that each procedure uses.
#include "platform/vb.h"

namespace tavrin {

enum class ErrorBoxForm {
  Plain,        // OK, no icon, title AppTitle + "Error" (ErrorReport)
  Information,  // information icon, title AppTitle
  Critical,     // critical icon, title AppTitle, number + blank + description
};

void ShowErrorBox(const platform::vb::Error& e, ErrorBoxForm form);
QString ErrorBoxText(const platform::vb::Error& e, ErrorBoxForm form);

// The common error handling of the program's procedures.
inline void ErrorReport(const platform::vb::Error& e) { ShowErrorBox(e, ErrorBoxForm::Plain); }
void ErrorReport(int number);

}  // namespace tavrin
