// The two embedded browsers are a widget of web's own, placed by their design
// file once the frame that holds each is built (web(1)'s is file management's).
#include <span>

#include "app/windowdesign.h"
#include "web/webpages.h"
#include "web/webpane.h"

namespace tavrin::web {

void BuildWebPane(MainWindowState& w, int index) {
  const Design& design = PageDesign(QStringLiteral("webpanes"));
  const std::span<const ControlDesign> rows(design.controls);
  const ControlBinding bindings[] = {Bind(w.fra), BindCustom(w.web.web)};
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].index == index) BuildControls(w.form, rows.subspan(i, 1), bindings, &design);
  SetHostFilter(w, w.web.AllowedHosts);
}

}  // namespace tavrin::web
