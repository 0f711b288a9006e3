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

// One step of a longer sequence: a run-time error it raises is shown in the
// box of `form` and the sequence goes on with its next step.
template <class F>
void RunStep(ErrorBoxForm form, F&& step) {
  try {
    step();
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, form);
  }
}

}  // namespace tavrin
