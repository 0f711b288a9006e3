#pragma once
// The application-wide mouse pointer, one setting as the old screen object
// had it (not a stack): the normal pointer, the hourglass or the hand.
namespace tavrin {

enum class ScreenPointer { Default, Hourglass, Hand };

void SetScreenPointer(ScreenPointer pointer);
ScreenPointer CurrentScreenPointer();

}  // namespace tavrin
