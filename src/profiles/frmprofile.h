#pragma once
// The driver details window: one driver's portrait, name and team picture on
// the textured background, frameless, with a close and a details button.
// Made anew for every opening; only the close button closes it.
#include <QLabel>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/mainwindowstate.h"
#include "app/skinneddialog.h"

namespace tavrin::profiles {

class frmProfile : public SkinnedDialog {
  Q_OBJECT
 public:
  frmProfile(MainWindowState& w, QWidget* parent);

  // Set by the opener before the window is shown.
  QString ProfileDriverName;
  int16_t ProfileDriverNumber = 0;
  int16_t ProfilePortraitId = 0;  // kept for the caller; the portrait comes from the lookup by name
  int16_t ProfileTeamPictureId = 0;

  ControlArray<PictureControl> img{QStringLiteral("img")};
  ControlArray<QLabel> lbl{QStringLiteral("lbl")};

  void Form_Load();
  void img_Click(int index);
  // Whether the details card stands in place of the team picture.
  bool CardShown() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void ToggleCard();
  MainWindowState& w_;
  bool loaded_ = false;
};

// Opens the details window for a driver of the working copy: modal, unless a
// test has put its own opener in (which then owns the window).
void ShowDriverDetails(MainWindowState& w, const QString& name, int16_t number, int16_t portraitId,
                       int16_t teamPictureId);
using ProfileWindowOpener = std::function<void(std::unique_ptr<frmProfile>)>;
void SetProfileWindowOpener(ProfileWindowOpener opener);  // empty: modal

// The driver's card: "Car " and the car number, the team, the country and
// the home town of section driver_<number> of the driver working copy.
QString DriverCard(int16_t number);

}  // namespace tavrin::profiles
