#include "base/Url.h"

using namespace testing;

namespace quillmar {
namespace {

TEST(UrlTest, takesRealWorldUrlsApart) {
    struct Row {
        std::string text, scheme, host;
        std::optional<int> port;
        std::string path, query;
    };
    const std::vector<Row> rows = {
        {"https://quillmar.com", "https", "quillmar.com", {}, "", ""},
        {"HTTP://user:p%40ss@host.example:8080/a%20b/%zz?x=%20&y#f?g", "http", "host.example", 8080,
         "/a b/%zz", "x=%20&y"},
        {"http://[::1]:80/x", "http", "::1", 80, "/x", ""},
        {"https://h?q", "https", "h", {}, "", "q"},
        {"https://h/#a/b", "https", "h", {}, "/", ""},
        {"file:///tmp/a%3Fb", "file", "", {}, "/tmp/a?b", ""},
        {"mailto:a@b.c", "mailto", "", {}, "a@b.c", ""},
        {"about:blank", "about", "", {}, "blank", ""},
        {"images/one:two.jpg", "", "", {}, "images/one:two.jpg", ""},
        {"//cdn.example/x", "", "cdn.example", {}, "/x", ""},
        {"https://commons.example/Café_|_(1).jpg", "https", "commons.example", {}, "/Café_|_(1).jpg", ""},
        {"1http:x", "", "", {}, "1http:x", ""},
    };
    for (const Row& row : rows) {
        const auto url = Url::parse(row.text);
        ASSERT_TRUE(url) << row.text;
        EXPECT_EQ(url->string(), row.text);
        EXPECT_EQ(url->scheme(), row.scheme) << row.text;
        EXPECT_EQ(url->host(), row.host) << row.text;
        EXPECT_EQ(url->port(), row.port) << row.text;
        EXPECT_EQ(url->path(), row.path) << row.text;
        EXPECT_EQ(url->query(), row.query) << row.text;
    }
}

TEST(UrlTest, refusesWhatNoUrlCanHold) {
    for (const std::string text :
         {"", " ", "http://a b", "http://a/\tb", "http://a/\n", "http://a/\x7f", "http://\xff",
          "http://h/\u00a0", "http://[::1/x", "http://[::1]x/", "http://h:port/"}) {
        EXPECT_FALSE(Url::parse(text)) << text;
    }
    EXPECT_FALSE(Url::parse(std::string_view("a\0b", 3)));
}

TEST(UrlTest, filePathsSurviveTheWayThroughAUrl) {
    for (const std::string path :
         {"/", "/a b/ç ã.png", "/100%/#1?;x=y.jpg", "/q\"<>|\\^`{}[].txt", "/line\nfeed", "/\xff\xfe",
          "/a:b@c&d=e+f,g$h'(i)!*~", "/ends/with/slash/"}) {
        const Url url = Url::fromFilePath(path);
        EXPECT_EQ(url.filePath(), path) << url.string();
        EXPECT_EQ(Url::parse(url.string()), url);
    }
    EXPECT_EQ(Url::fromFilePath("/a b/ç.png").string(), "file:///a%20b/%C3%A7.png");
}

TEST(UrlTest, onlyAFileUrlOfThisMachineHasAFilePath) {
    EXPECT_EQ(Url::parse("file://localhost/tmp/x")->filePath(), "/tmp/x");
    for (const char* text :
         {"file://server/tmp/x", "https://h/tmp/x", "/tmp/x", "file:///tmp/a%00b", "file:relative"}) {
        EXPECT_EQ(Url::parse(text)->filePath(), std::nullopt) << text;
    }
    EXPECT_EQ(Url::parse("file:///tmp/a%20b")->displayPath(), "/tmp/a b");
    EXPECT_EQ(Url::parse("https://h/a%20b")->displayPath(), "https://h/a%20b");
}

TEST(UrlTest, standardizingResolvesTheTextOfAFileUrl) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"file:///a/./b/../c.png", "file:///a/c.png"},
        {"file:///a//b", "file:///a/b"},
        {"file:////a", "file:///a"},
        {"file:///../../etc", "file:///etc"},
        {"file:///a/b/..", "file:///a"},
        {"file:///a/b/", "file:///a/b/"},
        {"file:///a/%2e%2e/b%20c", "file:///b%20c"},
        {"file:///", "file:///"},
        {"https://h/a/../b", "https://h/a/../b"}};
    for (const auto& [from, to] : rows) EXPECT_EQ(Url::parse(from)->standardized().string(), to);
}

}  // namespace
}  // namespace quillmar
