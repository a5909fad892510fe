/*
 * Plays command scripts on the shared scene and compares the result and the report lines with what
 * is expected. A helper builds a new driver and scene for each script, so nothing carries over
 * from one case to the next, and returns the script's result with its output split into lines. A
 * run ends at the first command that fails, so the last line of the report is where the failure
 * cases look. The word splitter is tested directly, without a driver.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/testing/testing.hpp"
#include "engine/tween/tween.hpp"
#include "scene.hpp"

using namespace eng;
namespace et = eng::testing;
using et::CommandContext;
using et::Driver;
using et::DriverError;
using testing_test::Scene;

namespace {

// The outcome of one script together with its report, one entry per line.
struct Played {
    et::ScriptResult result;
    std::vector<std::string> lines;
};

// Runs a script on the test scene: tapping the door fades "sign" in over 0.5 s.
Played run(const std::string& text, const et::CommandRegistry& registry = et::commands(),
           const std::string& file = "t.txt") {
    Driver d;
    Scene s;
    d.setRoot(s.room);
    auto sign = testing_test::quad("sign", 200, 20, 80, 30);
    sign->setAlpha(0);
    s.room->addChild(sign);
    // Reacts to the release alone, so a tap starts one fade and not two.
    s.door->addTouchListener([&](display::TouchEvent& e) {
        if (e.getTouch(s.door.get(), display::TouchPhase::Ended))
            tween::juggler().tween(sign, 0.5, {{"alpha", 1}});
    });
    // Gives scripts a callback that fails, to show that the error ends up at the command that
    // caused it.
    s.lid->addTouchListener([](display::TouchEvent&) { throw std::runtime_error("lid stuck"); });
    // Hides the sign through its visible flag, whatever alpha the fade has reached.
    d.app().setKeyHandler([&](int k) {
        if (k == app::KEY_BACK) sign->setVisible(false);
    });
    std::istringstream in(text);
    std::ostringstream out;
    // The script runs to its end here; its output is complete before it is split below. The file
    // name prefixes each report line and also tells includes which folder they start from.
    Played r{et::runScript(d, in, out, file, registry), {}};
    std::istringstream lines(out.str());
    for (std::string l; std::getline(lines, l);) r.lines.push_back(l);
    return r;
}

}  // namespace

// The fade takes 0.5 s, so after 0.25 s the sign is half opaque and counts as visible. The drag
// ends on the door and starts another fade, yet the back key hides the sign all the same. An
// object that does not exist also passes as hidden, and the report marks it as absent.
TEST(Script, APassingScriptReportsEveryCommand) {
    const Played r =
        run("# the sign comes up when the door is tapped\n"
            "\n"
            "expect hidden sign\n"
            "tap door   # at its centre\n"
            "wait 0.25\n"
            "expect visible sign\n"
            "deactivate\n"
            "wait 3\n"
            "activate\n"
            "tap 10 10\n"
            "drag 100 150 120 170 0.1\n"
            "key back\n"
            "expect hidden sign\n"
            "expect hidden \"no such thing\"\n");
    EXPECT_TRUE(r.result.ok) << r.result.message;
    EXPECT_EQ(r.result.commands, 12);
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "t.txt:3: expect hidden sign ok",
                           "t.txt:4: tap door ok (at 100,200)",
                           "t.txt:5: wait 0.25 ok",
                           "t.txt:6: expect visible sign ok",
                           "t.txt:7: deactivate ok",
                           "t.txt:8: wait 3 ok",
                           "t.txt:9: activate ok",
                           "t.txt:10: tap 10 10 ok",
                           "t.txt:11: drag 100 150 120 170 0.1 ok",
                           "t.txt:12: key back ok",
                           "t.txt:13: expect hidden sign ok",
                           "t.txt:14: expect hidden \"no such thing\" ok (absent)",
                       }));
}

TEST(Script, StopsAtTheFailingLineAndSaysWhy) {
    struct Case {
        const char* script;
        int line;
        const char* report;
    };
    const Case cases[] = {
        {"wait 1\nfly away\nwait 1\n", 2, "t.txt:2: fly away FAILED: unknown command \"fly\""},
        {"wait soon\n", 1, "t.txt:1: wait soon FAILED: not a number: soon"},
        {"\ndrag 1 2 3\n", 2, "t.txt:2: drag 1 2 3 FAILED: expects 5 arguments, got 3"},
        {"tap door\nexpect visible sign\n", 2,
         "t.txt:2: expect visible sign FAILED: \"sign\" is not visible"},
        {"tap window\n", 1, "t.txt:1: tap window FAILED: no object \"window\""},
        {"key menu\n", 1, "t.txt:1: key menu FAILED: unknown key \"menu\""},
        {"tap \"door\n", 1, "t.txt:1: tap \"door FAILED: unclosed quote"},
        // A throw inside a callback fails the command that caused it.
        {"wait 0.1\ntap lid\n", 2, "t.txt:2: tap lid FAILED: error in touch: lid stuck"},
        {"tap door\nwait 1\nexpect hidden sign\n", 3,
         "t.txt:3: expect hidden sign FAILED: \"sign\" is visible"},
    };
    for (const Case& c : cases) {
        const Played r = run(c.script);
        EXPECT_FALSE(r.result.ok) << c.script;
        EXPECT_EQ(r.result.failedLine, c.line) << c.script;
        ASSERT_FALSE(r.lines.empty());
        EXPECT_EQ(r.lines.back(), c.report);
        // One report line per command run, the failing one included and those after it left out.
        EXPECT_EQ(r.lines.size(), static_cast<std::size_t>(r.result.commands));
    }
}

TEST(Script, GameCodeAddsCommandsAndTheLongestNameWins) {
    // A copy, so the commands added here do not reach the other tests.
    et::CommandRegistry registry = et::commands();
    int score = 0;
    // The returned text appears in brackets after "ok"; an empty one leaves a bare "ok".
    registry.add("score", "N", [&](CommandContext& c) {
        c.expectArgs(1, 1);
        score += static_cast<int>(c.number(0));
        return "now " + std::to_string(score);
    });
    // Begins with the same word as the built-in "expect". The longer name wins for "expect score
    // 5", and arguments count from behind it, so number(0) is 5; "expect visible door" still goes
    // to the built-in one. The DriverError text becomes the reason in the report.
    registry.add("expect score", "N", [&](CommandContext& c) {
        if (score != static_cast<int>(c.number(0))) throw DriverError("score is " + std::to_string(score));
        return std::string();
    });
    const Played r = run("score 2\nscore 3\nexpect score 5\nexpect visible door\nexpect score 6\n", registry);
    EXPECT_EQ(r.lines,
              (std::vector<std::string>{"t.txt:1: score 2 ok (now 2)", "t.txt:2: score 3 ok (now 5)",
                                        "t.txt:3: expect score 5 ok", "t.txt:4: expect visible door ok",
                                        "t.txt:5: expect score 6 FAILED: score is 5"}));
}

TEST(Script, SplitsWordsQuotesAndComments) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // Runs of blanks and tabs separate words once, a # inside quotes is an ordinary character, and
    // an empty pair of quotes is still a word.
    const Case cases[] = {
        {"tap  door\t", {"tap", "door"}},
        {"tap \"front door\" # the red one", {"tap", "front door"}},
        {"expect visible \"#1\"", {"expect", "visible", "#1"}},
        {"   # only a comment", {}},
        {"tap \"\"", {"tap", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(et::splitCommandLine(c.line), c.words) << c.line;
}

TEST(Script, ScreenshotIsSkippedWithoutPixels) {
    // The driver runs headless here; the command then counts as passed, so scripts with
    // screenshots can run there too.
    const Played r = run("screenshot shot.png\n");
    EXPECT_TRUE(r.result.ok);
    EXPECT_EQ(r.lines, std::vector<std::string>{"t.txt:1: screenshot shot.png ok (skipped: no GL renderer)"});
}

TEST(Script, IncludeRunsAnotherFileInPlaceAndFailsWithIt) {
    // The process id keeps test runs at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kest_script_include_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "parts");
    auto write = [&](const char* name, const char* text) { std::ofstream(dir / name) << text; };
    write("parts/door.txt", "tap door\nwait 0.5\n");
    write("parts/bad.txt", "wait 0.1\nexpect visible nothing\n");
    // Includes itself, and by a bare name: an include is looked up from the folder of the file
    // that holds it, not from the main script's.
    write("parts/loop.txt", "include loop.txt\n");
    // This file is never written. The script text comes from the case, and the path only supplies
    // the folder for includes and the name in reports.
    const std::string main = (dir / "main.txt").string();

    struct Case {
        const char* script;
        bool ok;
        const char* lastLine;  // substring of the last report line
    };
    // A failure inside an included file is reported at the include line, with the inner file and
    // line in the message. The file that includes itself ends at the nesting limit instead of
    // running forever.
    const Case cases[] = {
        {"include parts/door.txt\nexpect visible sign\n", true, "main.txt:2: expect visible sign ok"},
        {"include parts/bad.txt\nwait 1\n", false,
         "main.txt:1: include parts/bad.txt FAILED: bad.txt:2: no object \"nothing\""},
        {"include parts/none.txt\n", false, "FAILED: cannot read"},
        {"include parts/loop.txt\n", false, "includes nested deeper than 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Played r = run(c.script, et::commands(), main);
        EXPECT_EQ(r.result.ok, c.ok);
        ASSERT_FALSE(r.lines.empty());
        EXPECT_NE(r.lines.back().find(c.lastLine), std::string::npos) << r.lines.back();
        if (c.ok) {
            // The included lines report their own file and line.
            EXPECT_NE(r.lines[0].find("door.txt:1: tap door ok"), std::string::npos) << r.lines[0];
            // Two commands in door.txt, the include itself and the expect after it. The include
            // reports once its file is done, so the tap comes first in the output.
            EXPECT_EQ(r.result.commands, 4);
        }
    }
    std::filesystem::remove_all(dir);
}
