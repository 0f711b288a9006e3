#include "assistant/assistant_routes.h"

#include "app/mainwindowstate.h"
#include "assistant/assistant.h"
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
  // A page's help picture is a new choice as a command is: the character
  // drops what it was doing before it announces the help, which then opens
  // as soon as that line is said.
  picture.OnBefore([s](int index, int) {
    if (index == 1 || index == 3 || index == 4 || index == 5) EndRunningWork(*s);
  });
}

}  // namespace tavrin::assistant
