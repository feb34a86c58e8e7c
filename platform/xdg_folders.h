// The user's base folders by the XDG base-directory rules: a variable is
// used only when it holds an absolute path, else the folder under the home
// folder. Read anew on every call so tests can point them elsewhere. Any
// thread.
#pragma once

#include <string>

// $HOME, else the password database's home folder; empty when neither.
std::string HomeFolder();

// $XDG_CONFIG_HOME, else ~/.config.
std::string ConfigHomeFolder();

// $XDG_DATA_HOME, else ~/.local/share.
std::string DataHomeFolder();
