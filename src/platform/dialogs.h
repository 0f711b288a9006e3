#pragma once
// Every message box, question and file picker of the program goes through this
// one seam: the program shows real dialogs, the tests answer from a script.
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace platform::dialogs {

enum class Icon { None, Information, Exclamation, Critical };

// What Enter answers in a question. Where Yes deletes, replaces or overwrites
// a file or a driver it is No; elsewhere Yes.
enum class EnterAnswers { Yes, No };

// Sizes are twips, as the window designs give them. There is no default for
// what Enter answers: every question states it where it is asked.
struct YesNoRequest {
  explicit YesNoRequest(EnterAnswers enterAnswers) : enter(enterAnswers) {}
  YesNoRequest(EnterAnswers enterAnswers, QString text, int width, int height, QString yesTip, QString noTip)
      : message(std::move(text)),
        myWidth(width),
        myHeight(height),
        yesTooltip(std::move(yesTip)),
        noTooltip(std::move(noTip)),
        enter(enterAnswers) {}
  QString message;
  int myWidth = 4300;
  int myHeight = 1700;
  QString yesTooltip;
  QString noTooltip;
  EnterAnswers enter;
  bool NoIsDefault() const { return enter == EnterAnswers::No; }
};

struct SizeTwips {
  int width = 0;
  int height = 0;
};

class Seam {
 public:
  virtual ~Seam() = default;
  // The standard box with an OK button.
  virtual void MessageBox(const QString& text, const QString& title, Icon icon) = 0;
  // The skinned message box.
  virtual void SkinnedMessage(const QString& text, std::optional<SizeTwips> size) = 0;
  // The skinned yes/no box; true for Yes.
  virtual bool SkinnedYesNo(const YesNoRequest& request) = 0;
  // The file picker: the chosen full path, or empty when cancelled.
  virtual QString SelectFile(const QString& startFolder, const QString& pattern, const QString& caption) = 0;
  // The team chooser of the car installer: the chosen team's name, or empty when closed.
  virtual QString ChooseTeam() { return {}; }
};

// The seam in use. Until one is installed, a headless seam writes the
// messages to the error stream and answers No and nothing.
Seam& Current();
void Install(Seam* seam);  // not owned; nullptr restores the headless seam

// While it lives, the boxes that only tell (message boxes, skinned messages)
// are gathered instead of shown, so that one box can say them all; questions,
// pickers and choosers still reach the seam it stands in for.
class Gathered : public Seam {
 public:
  Gathered();
  ~Gathered() override;
  Gathered(const Gathered&) = delete;
  Gathered& operator=(const Gathered&) = delete;

  const QStringList& texts() const { return texts_; }

  void MessageBox(const QString& text, const QString& title, Icon icon) override;
  void SkinnedMessage(const QString& text, std::optional<SizeTwips> size) override;
  bool SkinnedYesNo(const YesNoRequest& request) override;
  QString SelectFile(const QString& startFolder, const QString& pattern, const QString& caption) override;
  QString ChooseTeam() override;

 private:
  Seam* outer_;
  QStringList texts_;
};

}  // namespace platform::dialogs
