#pragma once
// The main window's way to its character. Our bundled wizard stands for the
// character file the window names; a bundle that cannot be read raises
// platform::vb::Error.
#include <QString>
#include <functional>
#include <memory>

#include "assistant/agent.h"

namespace tavrin {
struct MainWindowState;
}

namespace tavrin::assistant {

// The agent with the offline voice when the system has a speech engine,
// silent otherwise.
std::unique_ptr<AssistantAgent> LoadAgent(const QString& identifier, const QString& characterFile,
                                          AssistantAgent::Timing timing = AssistantAgent::Timing::Real);

// What the main window's load calls: the agent, unless a test put its own
// character in for this window (an empty loader restores the agent).
using Loader = std::function<std::unique_ptr<Assistant>(const QString& identifier, const QString& characterFile)>;
std::unique_ptr<Assistant> Load(MainWindowState& w, const QString& identifier, const QString& characterFile);
void SetLoader(MainWindowState& w, Loader loader);

}  // namespace tavrin::assistant
