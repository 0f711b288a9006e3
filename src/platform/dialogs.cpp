/*
 * Keeps one pointer to the seam in use and lets Current fall back to the headless seam while that
 * pointer is null. A Gathered puts itself in that place when built and puts the former seam back
 * when destroyed, so nested ones must end in the reverse order of their making.
 */
#include "platform/dialogs.h"

#include <cstdio>

namespace platform::dialogs {

namespace {

class HeadlessSeam : public Seam {
 public:
  void MessageBox(const QString& text, const QString& title, Icon) override {
    std::fprintf(stderr, "[%s] %s\n", qPrintable(title), qPrintable(text));
  }
  void SkinnedMessage(const QString& text, std::optional<SizeTwips>) override {
    std::fprintf(stderr, "%s\n", qPrintable(text));
  }
  bool SkinnedYesNo(const YesNoRequest& r) override {
    std::fprintf(stderr, "%s (answered No)\n", qPrintable(r.message));
    return false;
  }
  QString SelectFile(const QString&, const QString&, const QString&) override { return {}; }
};

HeadlessSeam& Headless() {
  static HeadlessSeam seam;
  return seam;
}

Seam*& Installed() {
  static Seam* seam = nullptr;
  return seam;
}

}  // namespace

Seam& Current() { return Installed() ? *Installed() : Headless(); }

void Install(Seam* seam) { Installed() = seam; }

Gathered::Gathered() : outer_(Installed()) { Install(this); }
Gathered::~Gathered() { Install(outer_); }

void Gathered::MessageBox(const QString& text, const QString&, Icon) { texts_.append(text); }
void Gathered::SkinnedMessage(const QString& text, std::optional<SizeTwips>) { texts_.append(text); }
// Asked of the outer seam directly: Current would return this object and recurse without end. A
// null outer_ means the headless seam was in use, which answers No.
bool Gathered::SkinnedYesNo(const YesNoRequest& request) {
  return (outer_ ? *outer_ : Headless()).SkinnedYesNo(request);
}
QString Gathered::SelectFile(const QString& startFolder, const QString& pattern, const QString& caption) {
  return (outer_ ? *outer_ : Headless()).SelectFile(startFolder, pattern, caption);
}
QString Gathered::ChooseTeam() { return (outer_ ? *outer_ : Headless()).ChooseTeam(); }

}  // namespace platform::dialogs
