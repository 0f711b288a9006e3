// The two portrait boxes of the main window: img(1) of the individual driver
// page and img(11) of the overwrite / new-driver panel, in the run's tint.
#include "profiles/portraits.h"
#include "profiles/profiles.h"

namespace tavrin::profiles {

namespace {

void ShowIn(MainWindowState& w, PictureControl* box, const QString& name, int16_t scheme) {
  // Without the box nothing is looked up, so no image folder is made and no error reported either.
  if (!box) return;
  // The lists of folders and files already reported come from the main window's state, the same
  // ones the details window passes.
  PortraitReports reports{w.profiles.ReportedImageFolders, w.profiles.ReportedPortraitFiles};
  // A lookup that finds nothing gives a null image, so the box gets an empty picture instead of
  // keeping the previous portrait.
  box->setPicture(QPixmap::fromImage(LookUpPortrait(name, scheme, reports)));
}

QString TemplateName(MainWindowState& w) {
  const QComboBox* box = w.cbo.Find(12);
  return box ? box->currentText() : QString();
}

}  // namespace

void ShowDriverPortraitSepia(MainWindowState& w, const QString& name) { ShowIn(w, w.img.Find(1), name, 1); }
void ShowDriverPortraitBlue(MainWindowState& w, const QString& name) { ShowIn(w, w.img.Find(1), name, 2); }
void ShowDriverPortraitGreen(MainWindowState& w, const QString& name) { ShowIn(w, w.img.Find(1), name, 3); }
void ShowTemplatePortraitSepia(MainWindowState& w) { ShowIn(w, w.img.Find(11), TemplateName(w), 1); }
void ShowTemplatePortraitBlue(MainWindowState& w) { ShowIn(w, w.img.Find(11), TemplateName(w), 2); }
void ShowTemplatePortraitGreen(MainWindowState& w) { ShowIn(w, w.img.Find(11), TemplateName(w), 3); }

void ShowDriverPortrait(MainWindowState& w, const QString& name) {
  switch (w.profiles.PortraitScheme) {
    case 2:
      return ShowDriverPortraitBlue(w, name);
    case 3:
      return ShowDriverPortraitGreen(w, name);
    // Scheme 1 and a value outside 1 to 3 both come here, in step with SchemeWord and PortraitId,
    // which also fall back to sepia.
    default:
      return ShowDriverPortraitSepia(w, name);
  }
}

void ShowTemplatePortrait(MainWindowState& w) {
  switch (w.profiles.PortraitScheme) {
    case 2:
      return ShowTemplatePortraitBlue(w);
    case 3:
      return ShowTemplatePortraitGreen(w);
    default:
      return ShowTemplatePortraitSepia(w);
  }
}

}  // namespace tavrin::profiles
