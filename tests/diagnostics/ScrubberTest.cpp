#include "diagnostics/Scrubber.h"

#include <gmock/gmock.h>

namespace quillmar {
namespace {

using testing::ElementsAre;
using testing::Pair;

const Scrubber& scrubber() {
    static const Scrubber instance(
        {"/srv/people/Zoë Aldridge", "/srv/people/Zoë Aldridge/.config/", "/data/xdg", ""});
    return instance;
}

TEST(ScrubberTest, whatIsPersonalLeavesALineAndTheRestStays) {
    const std::vector<std::pair<std::string, std::string>> lines{
        // Web addresses
        {"GET https://api.example.org/v1/day?key=abc&q=cats failed", "GET [url] failed"},
        {"http://10.0.0.7:8080/x", "[url]"},
        {"see (https://example.org/a(b)c) for more", "see ([url](b)c) for more"},
        {"\"url\":\"https://example.org/a b\"", "\"url\":\"[url] b\""},
        {"<https://example.org>", "<[url]>"},
        {"ftp://example.org/pub", "ftp://example.org/pub"},
        {"https:// is the scheme", "https:// is the scheme"},
        {"https://user:secret@example.org/ twice https://example.org/", "[url] twice [url]"},
        {"HTTPS://EXAMPLE.ORG/A", "HTTPS://EXAMPLE.ORG/A"},
        // Paths
        {"open(/Users/ana/Pictures/a.png): No such file", "open([path]): No such file"},
        {"/private/var/folders/zz/T", "[path]"},
        {"/tmp", "[path]"},
        {"cannot write '/tmp/quillmar-x/settings.json'", "cannot write '[path]'"},
        {"/Volumes/Backup of Ana/x", "[path] of Ana/x"},
        {"/Library/Fonts and /Applications/A.app", "[path] and [path]"},
        {"a/tmp/b stays, 7/var/x too", "a/tmp/b stays, 7/var/x too"},
        {"-/var/x goes, _/var/x too", "-[path] goes, _[path] too"},
        {"/usr/share/backgrounds/a.png", "/usr/share/backgrounds/a.png"},
        {"/etc/os-release", "/etc/os-release"},
        // Home folders of this system
        {"/home/ana/Imagens/férias.jpg: Permission denied", "[path] Permission denied"},
        {"file:///home/ana/a%20b.png", "file://[path]"},
        {"/root/.config", "[path]"},
        {"/run/user/1000/bus", "[path]"},
        {"unix:path=/run/user/1000/bus,guid=1", "unix:path=[path]"},
        {"/mnt/home/ana", "/mnt/home/ana"},
        {"/run/dbus/system_bus_socket", "/run/dbus/system_bus_socket"},
        // The folders that the environment names
        {"/srv/people/Zoë Aldridge/Pictures/x.png is gone", "[path] is gone"},
        {"/srv/people/Zoë Aldridge/.config/quillmar/a.json", "[path]"},
        {"file:///srv/people/Zo%C3%AB%20Aldridge/x.png", "file://[path]"},
        {"/data/xdg", "[path]"},
        {"/srv/people/Other/x", "/srv/people/Other/x"},
        {"/srv/peopleXZoë Aldridge", "/srv/peopleXZoë Aldridge"},
        // Addresses of people
        {"ANA@EXAMPLE.ORG wrote", "[email] wrote"},
        {"from ana.maria+x@mail.example.co.uk, today", "from [email], today"},
        {"ana@localhost", "ana@localhost"},
        {"layout@2x.png", "[email]"},
        {"@media and a @ b", "@media and a @ b"},
        // Secrets
        {"token: abc123, next", "token=[redacted], next"},
        {"token=abc123;next", "token=[redacted];next"},
        {"API_KEY=0123 api-key:4567 apikey = 89", "API_KEY=[redacted] api-key=[redacted] apikey=[redacted]"},
        {"Password:\thunter2", "Password=[redacted]"},
        {"secret :x", "secret=[redacted]"},
        {"Authorization: Basic", "Authorization=[redacted]"},
        {"the token expired", "the token expired"},
        {"tokens: 3", "tokens: 3"},
        {"access_token=abc", "access_token=abc"},
        // Everything at once, and nothing at all
        {"https://a.b/c /tmp/d e@f.pt token=g", "[url] [path] [email] token=[redacted]"},
        {"", ""},
        {"A live wallpaper could not recover its presentation.",
         "A live wallpaper could not recover its presentation."},
    };
    for (const auto& [line, scrubbed] : lines) EXPECT_EQ(scrubber().text(line), scrubbed) << line;
}

TEST(ScrubberTest, bytesThatAreNoTextAreRepairedAndNothingBehindThemIsMissed) {
    EXPECT_EQ(scrubber().text("\xff\xfe /home/ana"), "\xef\xbf\xbd\xef\xbf\xbd [path]");
    EXPECT_EQ(scrubber().text(std::string("a\0/home/ana token=b", 20)),
              "a\xef\xbf\xbd[path] token=[redacted]");
    EXPECT_EQ(scrubber().text("/home/an\xc3"), "[path]");
}

TEST(ScrubberTest, textsMadeToBeSearchedForeverAreSearchedOnce) {
    std::string many;
    for (int i = 0; i < 32768; ++i) many += "A.";
    EXPECT_EQ(scrubber().text(many + " x@"), many + " x@");
    EXPECT_EQ(scrubber().text("token" + std::string(60000, ' ')), "token" + std::string(60000, ' '));
    EXPECT_EQ(scrubber().text("a@" + std::string(60000, '.')), "a@" + std::string(60000, '.'));
}

TEST(ScrubberTest, metadataLosesTheValuesOfSensitiveKeysAndKeepsEveryKey) {
    EXPECT_THAT(scrubber().metadata({{"API-Key", "k"},
                                     {"provider_API_KEY_v2", "k"},
                                     {"Set-Cookie", "c"},
                                     {"sentryDSN", "d"},
                                     {"tokenizer", "t"},
                                     {"status", "401"},
                                     {"path", "/home/ana/x"},
                                     {"error", "Cancelled by ana@example.org"}}),
                ElementsAre(Pair("API-Key", "[redacted]"), Pair("Set-Cookie", "[redacted]"),
                            Pair("error", "Cancelled by [email]"), Pair("path", "[path]"),
                            Pair("provider_API_KEY_v2", "[redacted]"), Pair("sentryDSN", "[redacted]"),
                            Pair("status", "401"), Pair("tokenizer", "[redacted]")));
}

TEST(ScrubberTest, theEnvironmentNamesTheUsersOwnFoldersOnly) {
    const char* const environment[] = {"HOME=/home/ana",
                                       "XDG_DATA_HOME=/data/ana",
                                       "XDG_RUNTIME_DIR=/run/user/1000",
                                       "XDG_DATA_DIRS=/usr/share",
                                       "HOMEDRIVE=C:",
                                       "XDG_MUSIC_DIR=",
                                       "PATH=/usr/bin",
                                       nullptr};
    EXPECT_THAT(personalDirectories(environment),
                ElementsAre("/home/ana", "/data/ana", "/run/user/1000", ""));
}

}  // namespace
}  // namespace quillmar
