// Splitting the URL of an HTTP request into host, path and port.
// Window-free; nothing throws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cb {

// Trims blanks from `url`; an "http://" or "https://" start (any case) is
// removed and sets the port to 80 (https is requested as plain HTTP); with
// neither, the port becomes 80 only when it is 0. With a scheme, or an empty
// `host` on entry: the host is the text before the first "/" and the path the
// text after it ("" without one). Otherwise `host` is kept and the whole text
// is the path, less one leading "/". A ":" in the host moves the number after
// it to `port` (0 when that is not a port number 0..65535).
void SplitUrl(std::string_view url, std::string& host, std::string& path, std::uint16_t& port);

}  // namespace cb
