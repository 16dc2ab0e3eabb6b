#pragma once
// The one command-line parser of the program and its tools, over the C
// library's getopt_long: long options (`--name`, `--name VALUE`,
// `--name=VALUE`), optional one-letter forms, positional arguments in the
// order given, and modes (`scoutrel --list ...`) that take the rest of the
// line. It writes `--help` from its own table of options and reports every
// mistake in one form on stderr:
//
//   PROGRAM: MESSAGE
//   Usage: PROGRAM [MODE] SYNOPSIS
//   Try 'PROGRAM [MODE] --help' for more information.
//
// and the caller exits with 2; `--help` and `--version` print on stdout and
// exit with 0.
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CommandLineParser {
public:
    // A handler gets the value as written and returns an empty text when it
    // takes it, otherwise one sentence that says what is wrong with it.
    using ValueHandler = std::function<std::string(const std::string& value)>;
    using FlagHandler = std::function<void()>;
    // A mode gets the arguments after its own option and returns the exit code.
    using ModeRunner = std::function<int(int argc, char** argv)>;

    // `program` starts every message; `mode` (like "--list") names the mode
    // this parser reads the options of, or nothing for the program itself.
    // `description` is the first paragraph of the help.
    CommandLineParser(std::string program, std::string mode, std::string description);

    // An option without a value. `letter` is its one-letter form, or 0.
    void Flag(const std::string& name, char letter, const std::string& help, FlagHandler handle);
    // An option with a value, shown as `valueName` in the help. Given twice,
    // the handler is called twice: `repeatable` only tells the help so.
    void Value(const std::string& name, char letter, const std::string& valueName, const std::string& help,
               ValueHandler handle, bool repeatable = false);
    // A mode: from its option on, the arguments belong to `run`.
    void Mode(const std::string& name, const std::string& help, ModeRunner run);
    // An argument that is not an option, taken once, in the order declared.
    void Positional(const std::string& valueName, const std::string& help, ValueHandler handle);
    // Adds --version, which prints `text` and a line break.
    void Version(const std::string& text);
    // A heading in the help before the options declared after it, with an
    // optional paragraph under it.
    void Section(const std::string& title, const std::string& text = {});
    // Replaces the synopsis made from the options (for a tool with many).
    void Synopsis(const std::string& text);
    // A paragraph at the end of the help.
    void Epilogue(const std::string& text);

    // Reads `args` (the arguments after the program name or the mode's
    // option; getopt's own argv[0] is supplied here). Returns nothing when
    // the caller goes on; otherwise the exit code: 0 after --help or
    // --version, 2 after a mistake (already reported), or a mode's own.
    std::optional<int> Parse(int argc, char** args);

    // Reports a mistake found after Parse, in the same form; returns 2.
    int Fail(const std::string& message) const;

    std::string Help() const;
    std::string UsageLine() const;

private:
    // One of flag, value and mode is set.
    struct Option {
        std::string name{};
        char letter = 0;
        std::string valueName{};  // empty: a flag or a mode
        std::string help{};
        bool repeatable = false;
        FlagHandler flag{};
        ValueHandler value{};
        ModeRunner mode{};
        std::size_t section = 0;  // index into sections_
    };
    struct Positional_ {
        std::string valueName;
        std::string help;
        ValueHandler handle;
    };
    struct HelpSection {
        std::string title;
        std::string text;
    };

    // Appends `option` to the section declared last.
    void Add(Option option);
    std::string Command() const;
    std::string OptionText(const Option& option) const;
    int TakePositional(std::size_t& next, const std::string& value);
    int Apply(const Option& option, const char* value);

    std::string program_;
    std::string mode_;
    std::string description_;
    std::string synopsis_;
    std::string epilogue_;
    std::string version_;
    std::vector<Option> options_;
    std::vector<Positional_> positionals_;
    std::vector<HelpSection> sections_{HelpSection{}};
};

// A whole number from `min` to `max` written in decimal, and nothing else.
std::optional<long> ParseWholeNumber(const std::string& text, long min, long max);
// A decimal number (like "1.5") from `min` to `max`, and nothing else.
std::optional<double> ParseDecimalNumber(const std::string& text, double min, double max);
