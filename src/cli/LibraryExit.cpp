#include "LibraryExit.h"

namespace {

CommandState state = {false, nullptr, nullptr, nullptr, false};

} // namespace

const CommandState &CurrentCommand() {
    return state;
}

void CommandStarted(std::FILE *report, const std::vector<std::string> &args) {
    state.report = report;
    state.args = new std::vector<std::string>(args);
    state.started = true;
}

void CommandProgress(const Outcome *outcome) {
    state.progress = outcome;
}

void CommandDone() {
    state.done = true;
}
