// scoutrel --check-layout FILE [--dialog N] [--section NAME] [--json]
//
// Reads a layout file the way the window does and prints what the reader
// produced, for people who write their own layout files. The reader itself
// quietly reads nothing from a file it cannot load; this command says so.
#include <sys/stat.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <string>

#include "cli/CommandLineParser.h"
#include "commands/CheckLayoutCommand.h"
#include "commands/LayoutReport.h"
#include "layout/LayoutValueParsers.h"
#include "layout/WndLayoutReader.h"
#include "layout/XmlDocument.h"

namespace {

// Defaults when an option is absent: DialogID 201, section "Standard", text output. The path stays
// empty until FILE is given, and RunCheckLayoutCommand checks that after Parse.
struct CheckLayoutOptions {
    std::string path;
    std::int32_t dialogId = 201;
    std::string section = "Standard";
    bool json = false;
};

// Declares the command's arguments on `parser`, read into `options`.
void AddCheckLayoutOptions(CommandLineParser& parser, CheckLayoutOptions& options) {
    // Every handler captures `options` by reference, so `options` must outlive the call to Parse;
    // RunCheckLayoutCommand keeps both on its own stack.
    parser.Positional("FILE", "the layout file to read", [&options](const std::string& value) -> std::string {
        options.path = value;
        return {};
    });
    parser.Value("dialog", 0, "N", "read the DialogInfo with this DialogID (201)",
                 [&options](const std::string& value) -> std::string {
                     // The bounds are the int32 range, so the cast below cannot overflow. For
                     // example, "3000000000" gives no value, and the handler returns the sentence,
                     // which Parse reports with exit code 2.
                     const std::optional<long> id =
                         ParseWholeNumber(value, std::numeric_limits<std::int32_t>::min(),
                                          std::numeric_limits<std::int32_t>::max());
                     if (!id) return "--dialog needs a number, not '" + value + "'";
                     options.dialogId = static_cast<std::int32_t>(*id);
                     return {};
                 });
    parser.Value("section", 0, "NAME", "read the controls of this section (Standard)",
                 [&options](const std::string& value) -> std::string {
                     options.section = value;
                     return {};
                 });
    parser.Flag("json", 0, "print JSON for scripts instead of text", [&options] { options.json = true; });
}

// The 1-based line of a byte offset in the file, 0 when the offset is unknown.
int LineAtOffset(const std::string& path, std::ptrdiff_t offset) {
    if (offset < 0) return 0;
    std::ifstream file(path, std::ios::binary);
    int line = 1;
    char c = 0;
    for (std::ptrdiff_t i = 0; i < offset && file.get(c); ++i) {
        if (c == '\n') ++line;
    }
    return line;
}

// Says why the file cannot be used, or nothing when it loads.
std::optional<std::string> DescribeUnusableFile(const std::string& path) {
    struct stat info {};
    // strerror reads errno right after the failed stat, before any other call can change it.
    if (::stat(path.c_str(), &info) != 0) return std::string("cannot read the file: ") + std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return std::string("is a folder, not a layout file");
    if (!S_ISREG(info.st_mode)) return std::string("is not a regular file");
    // The document is loaded here only to learn whether and where loading fails; the byte offset
    // of a parse error is turned into a line number.
    XmlDocument document;
    const XmlLoadResult loaded = document.LoadFile(path);
    if (loaded.Loaded()) return std::nullopt;
    if (loaded.status == XmlLoadResult::Status::CannotOpen) {
        return "cannot read the file: " + loaded.description;
    }
    return "not well-formed XML, line " + std::to_string(LineAtOffset(path, loaded.offset)) + ": " +
           loaded.description;
}

// Notes for a read that found less than asked for; the read itself succeeded.
void PrintNotes(const CheckLayoutOptions& options) {
    // Loads the file a second time and repeats the search, because the reader gives no sign that
    // the dialog or the section was absent. The notes go to stderr, so the report on stdout stays
    // usable by scripts.
    XmlDocument document;
    document.LoadFile(options.path);
    bool dialogFound = false;
    bool sectionFound = false;
    for (const XmlElement& dialog : document.SelectDialogInfoElements()) {
        const auto id = dialog.GetAttribute("DialogID");
        // A DialogInfo without a DialogID, or with a different one, is skipped. The section counts
        // as found if any matching DialogInfo has it.
        if (!id || ParseLayoutInteger(*id) != options.dialogId) continue;
        dialogFound = true;
        if (dialog.SelectFirstChild(options.section)) sectionFound = true;
    }
    // A missing dialog is the only note printed, since a missing section follows from it.
    if (!dialogFound) {
        std::fprintf(stderr, "scoutrel: note: %s has no DialogInfo with DialogID %d\n", options.path.c_str(),
                     static_cast<int>(options.dialogId));
    } else if (!sectionFound) {
        std::fprintf(stderr, "scoutrel: note: DialogInfo %d of %s has no section '%s': no controls\n",
                     static_cast<int>(options.dialogId), options.path.c_str(), options.section.c_str());
    }
}

}  // namespace

int RunCheckLayoutCommand(int argc, char** argv) {
    CheckLayoutOptions options;
    CommandLineParser parser("scoutrel", "--check-layout",
                             "Reads a layout file the way the window does and prints what was read.");
    AddCheckLayoutOptions(parser, options);
    if (const std::optional<int> exitCode = parser.Parse(argc, argv)) return *exitCode;
    // Fail writes the usage form and returns 2, like any other mistake on the command line.
    if (options.path.empty()) return parser.Fail("--check-layout needs a layout file");
    // A file that cannot be used exits with 1, not 2. It is reported before the read, which would
    // otherwise quietly produce nothing.
    if (const auto problem = DescribeUnusableFile(options.path)) {
        std::fprintf(stderr, "scoutrel: %s: %s\n", options.path.c_str(), problem->c_str());
        return 1;
    }

    DialogLayout layout;
    std::optional<LayoutReadProblem> problem;
    // A missing attribute stops the read, but `layout` keeps what was read up to that point, and
    // that partial layout is still printed below.
    try {
        ReadWndLayoutInfo(layout, options.path, options.dialogId, options.section);
    } catch (const LayoutAttributeMissing& missing) {
        problem = LayoutReadProblem{missing.Element(), missing.Attribute(),
                                    LineAtOffset(options.path, missing.Offset())};
    }

    // Only the JSON report carries the problem. Both formats also get the message on stderr below.
    const std::string report =
        options.json ? FormatLayoutAsJson(layout, problem ? &*problem : nullptr) : FormatLayoutAsText(layout);
    std::fputs(report.c_str(), stdout);
    if (problem) {
        std::fprintf(stderr, "scoutrel: %s", options.path.c_str());
        if (problem->line > 0) std::fprintf(stderr, ":%d", problem->line);
        std::fprintf(stderr, ": element '%s' has no attribute '%s'; the read stopped there\n",
                     problem->element.c_str(), problem->attribute.c_str());
        return 1;
    }
    // Notes are printed only after a read that completed, which is also the only case that exits
    // with 0.
    PrintNotes(options);
    return 0;
}
