// The checks and actions of the Track AI tutorial.
#include "app/mainwindowstate.h"
#include "assistant/lessons.h"

namespace tavrin::assistant {

LessonHooks TrackTutorialHooks() { return {}; }

}  // namespace tavrin::assistant
