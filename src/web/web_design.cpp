// The two embedded browsers are a widget of web's own, placed by their design
// file once the frames that hold them (one of file management's) are built.
#include "app/windowdesign.h"
#include "web/webpages.h"
#include "web/webpane.h"

namespace tavrin::web {

void BuildWebPanes(MainWindowState& w) {
  BuildPage(w, QStringLiteral("webpanes"), {BindCustom(w.web.web)});
  SetHostFilter(w, w.web.AllowedHosts);
}

}  // namespace tavrin::web
