#include "framework/careline/core/url_split.h"

#include <gtest/gtest.h>

#include <string>

namespace cb {
namespace {

TEST(SplitUrl, SplitsHostPortAndPath) {
  const struct {
    const char* url;
    const char* host_in;
    std::uint16_t port_in;
    const char* host;
    const char* path;
    std::uint16_t port;
  } cases[] = {
      {"http://h:1818/a/b?x=1", "", 0, "h", "a/b?x=1", 1818},
      {"HTTP://h:8080", "", 0, "h", "", 8080},
      {"https://h/x", "", 443, "h", "x", 80},  // requested as plain HTTP
      {"  hTtP://host.invalid/<qm><cc>  ", "", 0, "host.invalid", "<qm><cc>", 80},
      {"/x/y", "h", 1818, "h", "x/y", 1818},  // host given: the text is the path
      {"x/y", "h", 0, "h", "x/y", 80},
      {"h2:99/p", "", 0, "h2", "p", 99},         // no scheme, no host: split
      {"http://h:99999/p", "", 0, "h", "p", 0},  // not a port number
      {"http://h:/p", "", 0, "h", "p", 0},
      {"http://h:12ab/p", "", 0, "h", "p", 12},  // the leading number counts
      {"", "", 0, "", "", 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    std::string host = c.host_in;
    std::string path = "stale";
    std::uint16_t port = c.port_in;
    SplitUrl(c.url, host, path, port);
    EXPECT_EQ(host, c.host);
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(port, c.port);
  }
}

}  // namespace
}  // namespace cb
