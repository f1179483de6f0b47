// The one way the link speaks to the operator. The front end installs the
// function that shows a message (the window: a modal box; the console:
// standard error); it must return only once the operator has seen it.
#pragma once

#include <functional>
#include <string>

namespace signpad {

using MessageBoxFunction = std::function<void(const std::string &utf8Text)>;

// Installs the message box; an empty function restores the default, which
// writes the message to standard error.
void SetMessageBox(MessageBoxFunction show);

void ShowMessage(const std::string &utf8Text);

} // namespace signpad
