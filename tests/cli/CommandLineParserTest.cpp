/*
 * Tests the command-line parser through its handlers: each option's callback records what it
 * received, so the order and values of the calls can be compared. Stdout and stderr are captured
 * to check the help text, the usage text and the error lines. One table covers options, values,
 * prefixes, "--" and mistakes. Other tests cover a mode handing the rest of the line to a second
 * parser, the help layout and number parsing.
 */
#include "cli/CommandLineParser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// What one parse did: the exit code it asked for, what it wrote, and the
// options in the order the handlers saw them.
struct ParseRun {
    // Empty when the parse ran to its end without asking for an exit, as the std::nullopt cases
    // show.
    std::optional<int> exitCode;
    std::string out;
    std::string err;
    std::vector<std::string> seen;
};

// A parser for a mode with every kind of argument, recording each in `seen`.
ParseRun RunTool(std::vector<std::string> args) {
    ParseRun run;
    CommandLineParser parser("tool", "--mode", "Does things.");
    // A handler that returns an empty string accepts the value. A non-empty string becomes the
    // error line, prefixed with the tool name, as the --wait handler shows.
    parser.Positional("FILE", "the file", [&run](const std::string& v) -> std::string {
        run.seen.push_back("file=" + v);
        return {};
    });
    parser.Flag("json", 0, "print JSON", [&run] { run.seen.push_back("json"); });
    parser.Flag("verbose", 'v', "say more", [&run] { run.seen.push_back("verbose"); });
    parser.Value("wait", 0, "SECONDS", "wait", [&run](const std::string& v) -> std::string {
        // The range here is 0 to 10 seconds. Text that is malformed or out of range gives nullopt,
        // and the handler then returns the error message.
        const std::optional<double> seconds = ParseDecimalNumber(v, 0, 10);
        if (!seconds) return "--wait takes seconds, not '" + v + "'";
        run.seen.push_back("wait=" + v);
        return {};
    });
    parser.Value(
        "probe", 'p', "ADDRESS", "probe",
        [&run](const std::string& v) -> std::string {
            run.seen.push_back("probe=" + v);
            return {};
        },
        true);
    parser.Value("wake", 0, "WHEN", "wake", [&run](const std::string& v) -> std::string {
        run.seen.push_back("wake=" + v);
        return {};
    });
    // No program name comes first, and the cases show that argv[0] is read as an argument. The
    // pointers go into the strings of the by-value args, which live until the function returns.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // Both streams are captured around the parse only, so the help text and error text can be
    // compared whole.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    run.exitCode = parser.Parse(static_cast<int>(argv.size()), argv.data());
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    return run;
}

TEST(CommandLineParser, ReadsOptionsAndArgumentsInOrderAndRefusesMistakesInOneForm) {
    struct Case {
        std::vector<std::string> args;
        std::optional<int> exitCode;
        std::vector<std::string> seen;
        std::string message;  // the first line on stderr, when there is a mistake
    };
    const std::vector<Case> cases = {
        {{}, std::nullopt, {}, ""},
        {{"--json", "a.txt", "--wait", "1.5", "-v"},
         std::nullopt,
         {"json", "file=a.txt", "wait=1.5", "verbose"},
         ""},
        {{"--wait=2", "--probe", "x", "-p", "y", "--probe=z"},
         std::nullopt,
         {"wait=2", "probe=x", "probe=y", "probe=z"},
         ""},
        // A value is taken as written, even one that looks like an option.
        {{"--probe", "--json"}, std::nullopt, {"probe=--json"}, ""},
        // After "--" nothing is an option.
        {{"--", "--json"}, std::nullopt, {"file=--json"}, ""},
        // A unique beginning of a long name stands for it.
        {{"--js", "--verb"}, std::nullopt, {"json", "verbose"}, ""},
        {{"--wa", "1"}, 2, {}, "tool: ambiguous option '--wa' (--wait, --wake)"},
        {{"--bogus"}, 2, {}, "tool: unknown option '--bogus' for --mode"},
        {{"-x"}, 2, {}, "tool: unknown option '-x' for --mode"},
        {{"--json", "--wait"}, 2, {"json"}, "tool: --wait needs a value"},
        {{"-p"}, 2, {}, "tool: --probe needs a value"},
        {{"--json=yes"}, 2, {}, "tool: --json takes no value"},
        {{"--wait", "soon"}, 2, {}, "tool: --wait takes seconds, not 'soon'"},
        {{"a.txt", "b.txt"}, 2, {"file=a.txt"}, "tool: unexpected argument 'b.txt'"},
        // Help comes first and ends the parse: what follows is not read.
        {{"--help", "--bogus"}, 0, {}, ""},
        {{"--json", "-h"}, 0, {"json"}, ""},
    };
    // Handlers already called before a mistake keep their entries in seen. For example, "json" is
    // recorded before "--wait" is found to have no value, so parsing stops at the mistake and not
    // before.
    for (const Case& c : cases) {
        const std::string label = testing::PrintToString(c.args);
        const ParseRun run = RunTool(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << label;
        EXPECT_EQ(run.seen, c.seen) << label;
        // Every mistake prints three lines on stderr: its own line, the synopsis built from the
        // registered options in registration order, and a pointer to --help. Stdout stays empty.
        if (c.exitCode == 2) {
            EXPECT_EQ(run.err, c.message + "\n" +
                                   "Usage: tool --mode FILE [--json] [--verbose] [--wait SECONDS] "
                                   "[--probe ADDRESS]... [--wake WHEN]\n"
                                   "Try 'tool --mode --help' for more information.\n")
                << label;
            EXPECT_EQ(run.out, "") << label;
        } else if (c.exitCode == 0) {
            // rfind at position 0 checks that the help text on stdout starts with the synopsis.
            EXPECT_EQ(run.out.rfind("Usage: tool --mode FILE [--json]", 0), 0u) << run.out;
            EXPECT_EQ(run.err, "") << label;
        } else {
            // A parse that runs through prints nothing on either stream.
            EXPECT_EQ(run.out + run.err, "") << label;
        }
    }
}

TEST(CommandLineParser, AModeTakesTheRestOfTheLineAndParsesItAfresh) {
    std::vector<std::string> seen;
    CommandLineParser inner("tool", "--run", "Runs.");
    inner.Flag("json", 0, "json", [&seen] { seen.push_back("inner json"); });
    inner.Value("wait", 0, "SECONDS", "wait", [&seen](const std::string& v) -> std::string {
        seen.push_back("inner wait=" + v);
        return {};
    });
    CommandLineParser outer("tool", {}, "The tool.");
    outer.Flag("json", 0, "json", [&seen] { seen.push_back("outer json"); });
    // The mode handler receives the arguments after "--run", so the trailing --json reaches the
    // inner parser and not the outer one.
    outer.Mode("run", "run", [&](int argc, char** argv) {
        // The inner parse starts over, although the outer one stopped midway.
        return inner.Parse(argc, argv).value_or(7);
    });
    std::vector<std::string> args = {"--json", "--run", "--wait", "3", "--json"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // Two rounds check that both parsers can be run again and give the same result.
    for (int round = 0; round < 2; ++round) {
        seen.clear();
        // The 7 comes from value_or: the inner parse asks for no exit, and the outer Parse returns
        // the mode handler's result.
        EXPECT_EQ(outer.Parse(static_cast<int>(argv.size()), argv.data()), 7);
        EXPECT_EQ(seen, (std::vector<std::string>{"outer json", "inner wait=3", "inner json"}));
    }
}

TEST(CommandLineParser, HelpListsEveryOptionWithItsTextInOneColumn) {
    CommandLineParser parser("tool", {}, "The tool.");
    parser.Section("Modes");
    parser.Mode("run", "run the thing", [](int, char**) { return 0; });
    parser.Section("Output", "What comes out.");
    parser.Value("a-rather-long-option", 'l', "VALUE", "first line\nsecond line",
                 [](const std::string&) { return std::string(); });
    parser.Version("tool 1.0");
    parser.Synopsis("[MODE]");
    parser.Epilogue("See also the manual.");
    // Option texts start after 30 characters. An option too long to leave room moves its text to
    // the following lines, one line for each line of its description. --help and --version follow
    // the registered options.
    EXPECT_EQ(parser.Help(),
              "Usage: tool [MODE]\n"
              "The tool.\n"
              "\n"
              "Modes:\n"
              "  --run                       run the thing\n"
              "\n"
              "Output:\n"
              "What comes out.\n"
              "  -l, --a-rather-long-option VALUE\n"
              "                              first line\n"
              "                              second line\n"
              "  -h, --help                  show this text and exit\n"
              "  --version                   show the version and exit\n"
              "\n"
              "See also the manual.\n");
}

// Whole numbers are accepted from -5 to 300 and decimals from 0 to 300. A leading space, trailing
// text, nan, inf, empty text and overflow are all refused, and 1.5 is no whole number.
TEST(CommandLineParser, NumbersAreReadWholeAndWithinTheirRange) {
    struct Case {
        std::string text;
        std::optional<long> whole;      // from -5 to 300
        std::optional<double> decimal;  // from 0 to 300
    };
    const std::vector<Case> cases = {
        {"0", 0, 0.0},
        {"300", 300, 300.0},
        {"-5", -5, std::nullopt},
        {"1.5", std::nullopt, 1.5},
        {"301", std::nullopt, std::nullopt},
        {"12x", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {" 7", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseWholeNumber(c.text, -5, 300), c.whole) << c.text;
        EXPECT_EQ(ParseDecimalNumber(c.text, 0, 300), c.decimal) << c.text;
    }
}

}  // namespace
