#pragma once
#include <string>

namespace engine {

// Opens an http or https link in the system browser (xdg-open, given the link as one
// argument; no shell is involved). Other links are refused with an error line.
bool openLink(const std::string& url);
// True for http:// and https:// links with a plain host name (letters, digits, dots,
// hyphens, an optional port) and no spaces or control characters.
bool isOpenableLink(const std::string& url);

}  // namespace engine
