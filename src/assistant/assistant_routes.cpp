#include "assistant/assistant_routes.h"

#include "app/mainwindowstate.h"
#include "routing/router.h"
#include "routing/wiring.h"

namespace tavrin::assistant {

void AddAssistantRoutes(routing::Router& router, MainWindowState& w) {
  MainWindowState* s = &w;
  routing::Router* r = &router;
  // A slot's press runs the button's case as a user's click does.
  w.assistant.PressButton = [s, r](int index) { routing::Press(*r, s->cmd, index); };
  auto& picture = router(w.pic.name(), routing::Event::Click);
  for (int i : {0, 2})
    picture.On(i, [s] {
      if (s->assistant.AssistantCharacter) s->assistant.AssistantCharacter->Show();
    });
}

}  // namespace tavrin::assistant
