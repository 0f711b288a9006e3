#pragma once
// The application-wide mouse pointer, one setting as the old screen object
// had it (not a stack): the normal pointer, the hourglass or the hand.
namespace tavrin {

enum class ScreenPointer { Default, Hourglass, Hand };

void SetScreenPointer(ScreenPointer pointer);
ScreenPointer CurrentScreenPointer();

// The hourglass while one lives, around a step that keeps the window busy (a
// car install, removal or car folder change); the pointer shown before comes
// back when it ends, by an error or a refusal too.
class WaitPointer {
 public:
  WaitPointer() : before_(CurrentScreenPointer()) { SetScreenPointer(ScreenPointer::Hourglass); }
  ~WaitPointer() { SetScreenPointer(before_); }
  WaitPointer(const WaitPointer&) = delete;
  WaitPointer& operator=(const WaitPointer&) = delete;

 private:
  ScreenPointer before_;
};

}  // namespace tavrin
