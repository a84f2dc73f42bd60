#pragma once
#include <string>
#include <vector>

namespace Vexhold {

// `vexhold battle --level N [--army FILE] [--seed S] [--runs R] [--spread on|off] [--jitter M]
// [--content DIR]`, or --help or --version beside them:
// headless campaign battles, one JSON line each, and the win rate over the runs.
int runBattleCommand(const std::vector<std::string>& args, const char* argv0);

}  // namespace Vexhold
