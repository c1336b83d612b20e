#pragma once

#include <QProcessEnvironment>

#include <vector>

// Programs the desk starts that are not the desk itself (lp, an update's installer) get the
// desk's environment without its secrets: the config.txt key and the updater's descriptor.
// The desk's own copies (the updater, the program it restarts) keep them.

// The desk's environment without its secret variables.
QProcessEnvironment EntornoSinSecretos();

// The same as an environ-style list (pointers into environ, ended by nullptr), for posix_spawn.
// Valid until the environment changes.
std::vector<char*> EntornoSinSecretosPosix();
