/*
 * Lets a command declare its flags, value options, mode subcommands and positional arguments, then
 * drives getopt_long from those declarations and builds the usage and help text from the same
 * data. Each declaration appends an Option tagged with the section declared last. Parse turns the
 * options into a getopt long-option table and a string of letters, then sends each result to its
 * handler. Handlers return an empty string on success and a message otherwise. Parse returns an
 * exit status when the command has to stop (0 after help or version, 2 on any failure, or whatever
 * a mode returns) and nothing when the program should go on.
 */
#include "cli/CommandLineParser.h"

#include <getopt.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// getopt_long returns this plus an option's index for a long option, above
// every one-letter option's character.
constexpr int kFirstOption = 256;
// The column where the help of each option starts.
constexpr std::size_t kHelpColumn = 30;

// `text` with every line after the first indented to the help column.
std::string IndentContinuation(const std::string& text) {
    // After each newline, 30 spaces follow, so a help text given with several lines stays in the
    // help column.
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '\n') out.append(kHelpColumn, ' ');
    }
    return out;
}

}  // namespace

CommandLineParser::CommandLineParser(std::string program, std::string mode, std::string description)
    : program_(std::move(program)), mode_(std::move(mode)), description_(std::move(description)) {}

void CommandLineParser::Flag(const std::string& name, char letter, const std::string& help,
                             FlagHandler handle) {
    // An empty valueName is what makes Parse register this option as taking no argument.
    Add({.name = name, .letter = letter, .help = help, .flag = std::move(handle)});
}

void CommandLineParser::Value(const std::string& name, char letter, const std::string& valueName,
                              const std::string& help, ValueHandler handle, bool repeatable) {
    Add({.name = name,
         .letter = letter,
         .valueName = valueName,
         .help = help,
         .repeatable = repeatable,
         .value = std::move(handle)});
}

// A mode has no letter and no valueName, so it is only reachable as a long option that takes no
// value.
void CommandLineParser::Mode(const std::string& name, const std::string& help, ModeRunner run) {
    Add({.name = name, .help = help, .mode = std::move(run)});
}

void CommandLineParser::Add(Option option) {
    // An option joins the section declared last before it, so calls to Section and to the option
    // declarations interleave to group the help output.
    option.section = sections_.size() - 1;
    options_.push_back(std::move(option));
}

void CommandLineParser::Positional(const std::string& valueName, const std::string& help,
                                   ValueHandler handle) {
    // Positionals are taken in the order they are declared here, one argument each.
    positionals_.push_back(Positional_{valueName, help, std::move(handle)});
}

void CommandLineParser::Version(const std::string& text) {
    version_ = text;
}

void CommandLineParser::Section(const std::string& title, const std::string& text) {
    // A heading declared before any option names the first section.
    const bool firstIsEmpty = options_.empty() && sections_.size() == 1 && sections_.front().title.empty();
    if (firstIsEmpty)
        sections_.front() = HelpSection{title, text};
    else
        sections_.push_back(HelpSection{title, text});
}

void CommandLineParser::Synopsis(const std::string& text) {
    synopsis_ = text;
}

void CommandLineParser::Epilogue(const std::string& text) {
    epilogue_ = text;
}

std::string CommandLineParser::Command() const {
    // Names the command as the user types it, for example the program name followed by a mode, in
    // every message.
    return mode_.empty() ? program_ : program_ + " " + mode_;
}

std::string CommandLineParser::UsageLine() const {
    std::string synopsis = synopsis_;
    if (synopsis.empty()) {
        // Without an explicit synopsis, one is built: positionals first, then each non-mode option
        // in brackets. A positional FILE and a repeatable count option with value N give "FILE
        // [--count N]...".
        for (const Positional_& p : positionals_) synopsis += (synopsis.empty() ? "" : " ") + p.valueName;
        for (const Option& o : options_) {
            if (o.mode) continue;
            synopsis += synopsis.empty() ? "[--" : " [--";
            synopsis += o.name;
            if (!o.valueName.empty()) synopsis += " " + o.valueName;
            synopsis += o.repeatable ? "]..." : "]";
        }
    }
    return "Usage: " + Command() + (synopsis.empty() ? "" : " " + synopsis);
}

std::string CommandLineParser::OptionText(const Option& option) const {
    // Gives "-c, --count N" when there is a letter, otherwise just "--count N".
    std::string text = option.letter ? std::string("-") + option.letter + ", --" : "--";
    text += option.name;
    if (!option.valueName.empty()) text += " " + option.valueName;
    return text;
}

std::string CommandLineParser::Help() const {
    const auto line = [](const std::string& left, const std::string& help) {
        std::string out = "  " + left;
        if (help.empty()) return out + "\n";
        // The help starts at column 30. "  -c, --count N" is 15 characters and is padded with 15
        // spaces; a left part longer than 26 characters pushes the help onto the next line
        // instead.
        if (out.size() + 2 > kHelpColumn)
            out += "\n" + std::string(kHelpColumn, ' ');
        else
            out.append(kHelpColumn - out.size(), ' ');
        return out + IndentContinuation(help) + "\n";
    };
    std::string out = UsageLine() + "\n" + description_ + "\n";
    for (const Positional_& p : positionals_)
        out += (&p == &positionals_.front() ? "\nArguments:\n" : "") + line(p.valueName, p.help);
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        out += "\n" + (sections_[s].title.empty() ? std::string("Options") : sections_[s].title) + ":\n";
        if (!sections_[s].text.empty()) out += sections_[s].text + "\n";
        // Options are written under their section in declaration order; help and version come
        // last, outside every section.
        for (const Option& o : options_)
            if (o.section == s) out += line(OptionText(o), o.help);
    }
    out += line("-h, --help", "show this text and exit");
    if (!version_.empty()) out += line("--version", "show the version and exit");
    if (!epilogue_.empty()) out += "\n" + epilogue_ + "\n";
    return out;
}

int CommandLineParser::Fail(const std::string& message) const {
    std::fprintf(stderr, "%s: %s\n%s\nTry '%s --help' for more information.\n", program_.c_str(),
                 message.c_str(), UsageLine().c_str(), Command().c_str());
    // 2 is the status every parse failure returns.
    return 2;
}

int CommandLineParser::TakePositional(std::size_t& next, const std::string& value) {
    // Arguments beyond the declared positionals are an error, not ignored.
    if (next >= positionals_.size()) return Fail("unexpected argument '" + value + "'");
    const std::string problem = positionals_[next++].handle(value);
    return problem.empty() ? 0 : Fail(problem);
}

int CommandLineParser::Apply(const Option& option, const char* value) {
    // A flag calls its handler and cannot fail; a value option passes its argument to its handler
    // and fails with whatever message comes back.
    if (option.flag) {
        option.flag();
        return 0;
    }
    const std::string problem = option.value(value);
    return problem.empty() ? 0 : Fail(problem);
}

std::optional<int> CommandLineParser::Parse(int argc, char** args) {
    // getopt_long reads argv[1] on; argv[0] names the command.
    std::string command = Command();
    // argv[0] is the command text, followed by the argc given arguments and a null terminator, so
    // args must not include the program name.
    std::vector<char*> argv = {command.data()};
    argv.insert(argv.end(), args, args + argc);
    argv.push_back(nullptr);
    const int count = argc + 1;

    // Option i gets the value 256 + i. With three options that is 256 to 258, help gets 259 and
    // version 260, so every value stays clear of the one-letter characters.
    const int helpValue = kFirstOption + static_cast<int>(options_.size());
    const int versionValue = helpValue + 1;
    std::vector<option> longOptions;
    // '-': arguments that are not options come back in order, as value 1;
    // ':': a missing value comes back as ':' and getopt prints nothing.
    std::string letters = "-:h";
    for (std::size_t i = 0; i < options_.size(); ++i) {
        const Option& o = options_[i];
        const bool takesValue = !o.valueName.empty();
        longOptions.push_back({o.name.c_str(), takesValue ? required_argument : no_argument, nullptr,
                               kFirstOption + static_cast<int>(i)});
        if (o.letter) letters += std::string(1, o.letter) + (takesValue ? ":" : "");
    }
    longOptions.push_back({"help", no_argument, nullptr, helpValue});
    if (!version_.empty()) longOptions.push_back({"version", no_argument, nullptr, versionValue});
    longOptions.push_back({nullptr, 0, nullptr, 0});

    // The option a value of getopt stands for, or nothing.
    const auto find = [&](int value) -> const Option* {
        // Long options map to their index; otherwise the first option whose letter equals the
        // value matches, and 0 never matches.
        if (value >= kFirstOption && value < helpValue)
            return &options_[static_cast<std::size_t>(value - kFirstOption)];
        for (const Option& o : options_)
            if (value > 0 && o.letter == value) return &o;
        return nullptr;
    };
    const auto nameOf = [&](int value) -> std::string {
        if (value == 'h' || value == helpValue) return "--help";
        if (value == versionValue) return "--version";
        if (const Option* o = find(value)) return "--" + o->name;
        return std::string("-") + static_cast<char>(value);
    };

    // opterr = 0 also stops getopt from printing errors, so every error comes out through Fail.
    optind = 0;  // glibc starts over from here, also after an earlier parse
    opterr = 0;
    std::size_t nextPositional = 0;
    for (;;) {
        const int c = getopt_long(count, argv.data(), letters.c_str(), longOptions.data(), nullptr);
        if (c == -1) break;
        // Value 1 is an argument that is not an option, passed on in its command-line order.
        if (c == 1) {
            if (const int failed = TakePositional(nextPositional, optarg)) return failed;
            continue;
        }
        if (c == ':') return Fail(nameOf(optopt) + " needs a value");
        if (c == '?') {
            // A known option here was given a value it does not take.
            if (optopt == helpValue || optopt == versionValue || find(optopt))
                return Fail(nameOf(optopt) + " takes no value");
            const std::string given =
                optopt ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1];
            // getopt reports a beginning of several long names like an unknown one.
            std::string matches;
            if (given.starts_with("--")) {
                // The name between "--" and any "=": for "--co=5" this is "co", and if "--count"
                // and "--config" both start with it, the option is reported as ambiguous.
                const std::string start = given.substr(2, given.find('=') - 2);
                for (const option& o : longOptions)
                    if (o.name && std::string_view(o.name).starts_with(start))
                        matches += (matches.empty() ? "--" : ", --") + std::string(o.name);
            }
            if (matches.find(',') != std::string::npos)
                return Fail("ambiguous option '" + given + "' (" + matches + ")");
            std::string message = "unknown option '" + given + "'";
            if (!mode_.empty()) message += " for " + mode_;
            return Fail(message);
        }
        if (c == 'h' || c == helpValue) {
            std::fputs(Help().c_str(), stdout);
            return 0;
        }
        if (c == versionValue) {
            std::printf("%s\n", version_.c_str());
            return 0;
        }
        const Option* o = find(c);
        // A mode takes every argument after itself, for example "-n 3" after "--watch", and its
        // return value ends the parse.
        if (o->mode) return o->mode(count - optind, argv.data() + optind);
        if (const int failed = Apply(*o, optarg)) return failed;
    }
    // After "--" everything is a positional argument.
    for (int i = optind; i < count; ++i)
        if (const int failed = TakePositional(nextPositional, argv[static_cast<std::size_t>(i)]))
            return failed;
    // Nothing means parsing finished and the program should carry on with the values the handlers
    // stored.
    return std::nullopt;
}

std::optional<long> ParseWholeNumber(const std::string& text, long min, long max) {
    // strtol would skip leading whitespace, so that case is rejected here; " 5" fails while "5"
    // passes.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // end stops at the first character that is not part of the number, so "12x" is rejected, as
    // are values strtol clamps with ERANGE and values outside min to max.
    if (*end != '\0' || errno == ERANGE || value < min || value > max) return std::nullopt;
    return value;
}

std::optional<double> ParseDecimalNumber(const std::string& text, double min, double max) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // isfinite rejects "inf" and "nan"; the negated comparison would also reject NaN, because NaN
    // compares false with min.
    if (*end != '\0' || !std::isfinite(value) || !(value >= min) || value > max) return std::nullopt;
    return value;
}
