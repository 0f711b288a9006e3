/*
 * Opens a frameless details window for one driver and fills it when it is first shown.
 * ShowDriverDetails makes the window, sets its Profile fields and then runs it modally or hands it
 * to an installed opener. The fields must be set before the window is shown, because showEvent
 * calls Form_Load, which reads them only once. Button 1 ends the dialog, and button 2 swaps the
 * team picture for a text card, which DriverCard reads afresh from the driver working copy each
 * time it appears.
 */
#include "profiles/frmprofile.h"

#include <QShowEvent>

#include "app/errorreport.h"
#include "app/globals.h"
#include "app/inifile.h"
#include "app/regions.h"
#include "app/resources.h"
#include "app/windowdesign.h"
#include "drivers/drivereditor.h"
#include "drivers/drivertables.h"
#include "platform/vb.h"
#include "profiles/portraits.h"

namespace tavrin::profiles {

namespace {

constexpr int kWidth = 2730, kHeight = 4800;
constexpr int kFirstTeamPicture = 139, kLastTeamPicture = 145;

ProfileWindowOpener& Opener() {
  static ProfileWindowOpener opener;
  return opener;
}

}  // namespace

frmProfile::frmProfile(MainWindowState& w, QWidget* parent)
    : SkinnedDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), w_(w) {
  BuildWindow(this, {kWidth, kHeight, ReadDesign(QStringLiteral("profiles_details")).controls},
              {Bind(pic), Bind(img), Bind(lbl)});
  setFixedSize(size());
  // The buttons' pictures belong to the window's design.
  img(1)->setPicture(QPixmap::fromImage(DetailsButtonPicture(false)));
  img(2)->setPicture(QPixmap::fromImage(DetailsButtonPicture(true)));
  img.Connect(&PictureControl::clicked, this, [this](int index) { img_Click(index); });
}

void frmProfile::showEvent(QShowEvent* e) {
  Form_Load();
  SkinnedDialog::showEvent(e);
}

void frmProfile::Form_Load() {
  // A show event can come again, as after hiding, so the fill runs once. The flag is set before
  // the work, so a failed load is not tried again.
  if (loaded_) return;
  loaded_ = true;
  try {
    setWindowIcon(LoadResIcon(res::ProgramIcon));
    PaintBackground(*this, res::GraniteTile);
    lbl(0)->setText(ProfileDriverName);
    // The portrait by name in the run's tint, as the driver page shows it.
    PortraitReports reports{w_.profiles.ReportedImageFolders, w_.profiles.ReportedPortraitFiles};
    img(0)->setPicture(QPixmap::fromImage(LookUpPortrait(ProfileDriverName, w_.profiles.PortraitScheme, reports)));
    // A team number outside the table names no team picture: none is shown.
    const bool team = ProfileTeamPictureId >= kFirstTeamPicture && ProfileTeamPictureId <= kLastTeamPicture;
    pic(1)->setPicture(team ? LoadResPicture(ProfileTeamPictureId) : QPixmap());
    int32_t transparent = 0;
    // The region is made from the picture just set, so this must follow it.
    SetWindowRgn(pic(1), MakeRegionFromPicture(*pic(1), transparent));
    const QCursor hand = LoadResCursor(res::HandCursor);
    img(1)->setCursor(hand);
    img(2)->setCursor(hand);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void frmProfile::img_Click(int index) {
  if (index == 1)
    done(QDialog::Accepted);
  else if (index == 2)
    ToggleCard();
}

// isVisible would say false whenever the window itself is off screen; isHidden looks at the
// label's own state.
bool frmProfile::CardShown() const { return !lbl(1)->isHidden(); }

void frmProfile::ToggleCard() {
  if (CardShown()) {
    lbl(1)->hide();
    pic(1)->show();
    return;
  }
  lbl(1)->setText(DriverCard(ProfileDriverNumber));
  pic(1)->hide();
  lbl(1)->show();
  lbl(1)->raise();
}

QString DriverCard(int16_t number) {
  const QString section = QStringLiteral("driver_%1").arg(number);
  const auto read = [&](const char* key) { return GetIniValue(section, QLatin1String(key), DriverWorkingCopy); };
  QStringList lines;
  lines << QStringLiteral("Car ") + read("car_number");
  const QString team = read("team_number");
  const drivers::TeamRow* row =
      platform::vb::IsNumeric(team) ? drivers::FindTeam(int(platform::vb::Val(team))) : nullptr;
  // A team that is not numeric or not found leaves an empty line, so the card keeps its four
  // lines.
  lines << (row ? row->name : QString());
  const QString nationality = read("nationality");
  // The limit keeps the cast to int16_t in range: "40000" gives an empty line instead of a wrapped
  // number.
  lines << (platform::vb::IsNumeric(nationality) && std::abs(platform::vb::Val(nationality)) < 32768
                ? drivers::GetCountry(int16_t(platform::vb::Val(nationality)), nullptr, false, false)
                : QString());
  lines << read("home_town");
  return lines.join(QLatin1Char('\n'));
}

void ShowDriverDetails(MainWindowState& w, const QString& name, int16_t number, int16_t portraitId,
                       int16_t teamPictureId) {
  auto window = std::make_unique<frmProfile>(w, w.form);
  window->ProfileDriverName = name;
  window->ProfileDriverNumber = number;
  window->ProfilePortraitId = portraitId;
  window->ProfileTeamPictureId = teamPictureId;
  // An installed opener takes over the window; otherwise it lives until exec returns and is then
  // destroyed.
  if (Opener()) return Opener()(std::move(window));
  window->exec();
}

void SetProfileWindowOpener(ProfileWindowOpener opener) { Opener() = std::move(opener); }

}  // namespace tavrin::profiles
