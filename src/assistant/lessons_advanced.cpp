// The checks and actions of the advanced AI and advanced driver tutorials.
#include "app/mainwindowstate.h"
#include "assistant/lessons.h"

namespace tavrin::assistant {

LessonHooks AdvancedTutorialHooks() { return {}; }

}  // namespace tavrin::assistant
