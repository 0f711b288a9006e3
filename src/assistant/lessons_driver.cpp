// The checks and actions of the driver tutorial.
#include "app/mainwindowstate.h"
#include "assistant/lessons.h"

namespace tavrin::assistant {

LessonHooks DriverTutorialHooks() { return {}; }

}  // namespace tavrin::assistant
