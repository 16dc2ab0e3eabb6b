#include "commands/TerminalColumns.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <optional>

#include "base/Utf8.h"

namespace {

// The character table of UTF-8, for this thread while it lives. wcwidth()
// reads the table of the thread's locale, and the user's may be "C", which
// knows ASCII alone; the bytes written are UTF-8 in every locale, so their
// widths come from C.UTF-8, which the C library always has.
class Utf8Table {
public:
    Utf8Table() : table_(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{})) {
        if (table_) previous_ = uselocale(table_);
    }
    ~Utf8Table() {
        if (!table_) return;
        uselocale(previous_);
        freelocale(table_);
    }
    Utf8Table(const Utf8Table&) = delete;
    Utf8Table& operator=(const Utf8Table&) = delete;

    int Width(char32_t c) const {
        if (!table_) return 1;
        const int width = wcwidth(static_cast<wchar_t>(c));
        return width < 0 ? 1 : width;
    }

private:
    locale_t table_;
    locale_t previous_ = locale_t{};
};

}  // namespace

std::size_t TerminalColumns(std::string_view text) {
    const Utf8Table table;
    std::size_t columns = 0;
    while (!text.empty()) {
        const std::optional<Utf8Character> c = DecodeUtf8(text);
        columns += c ? static_cast<std::size_t>(table.Width(c->codePoint)) : 1;
        text.remove_prefix(c ? c->length : 1);
    }
    return columns;
}
