#pragma once
#include <string>

namespace engine {

// Opens an http or https link in the system browser (xdg-open, given the link as one
// argument; no shell is involved). Other links are refused with an error line.
bool openLink(const std::string& url);
// True for well-formed http:// and https:// links without control characters.
bool isOpenableLink(const std::string& url);

}  // namespace engine
