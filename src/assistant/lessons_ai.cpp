// The checks and actions of the introductory AI tutorial.
#include "app/mainwindowstate.h"
#include "assistant/lessons.h"

namespace tavrin::assistant {

LessonHooks AITutorialHooks() { return {}; }

}  // namespace tavrin::assistant
