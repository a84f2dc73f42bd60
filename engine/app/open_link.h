#pragma once
#include <string>

namespace engine {

// Opens an http or https link in the system browser (xdg-open, given the link as one
// argument; no shell is involved) and returns at once, without waiting for the browser.
// Other links are refused with an error line.
bool openLink(const std::string& url);
// True for http:// and https:// links to a host name or address (optionally with a port),
// without spaces or control characters.
bool isOpenableLink(const std::string& url);

}  // namespace engine
