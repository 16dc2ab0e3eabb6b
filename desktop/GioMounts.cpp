#include "desktop/GioMounts.h"

#include <gio/gio.h>

#include <cctype>
#include <memory>

namespace {

bool IsSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

// A scheme begins with a letter and holds letters, digits, '+', '-' and '.'.
bool IsScheme(std::string_view s) {
    if (s.empty() || std::isalpha(static_cast<unsigned char>(s[0])) == 0) return false;
    for (char c : s) {
        if (!IsSchemeChar(c)) return false;
    }
    return true;
}

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, ObjectUnref>;

struct GFreeDeleter {
    void operator()(gpointer memory) const { g_free(memory); }
};

struct MountListFree {
    void operator()(GList* mounts) const { g_list_free_full(mounts, g_object_unref); }
};

// Makes a new main context the thread's default for its lifetime, so that
// whatever GIO sets up while listing is tied to it and dropped with it rather
// than left on the process's global context, which nothing here runs.
class ThreadMainContext {
public:
    ThreadMainContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }
    ~ThreadMainContext() {
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
    }
    ThreadMainContext(const ThreadMainContext&) = delete;
    ThreadMainContext& operator=(const ThreadMainContext&) = delete;

private:
    GMainContext* context_;
};

}  // namespace

std::vector<std::string> ListGioMountUris() {
    const ThreadMainContext context;
    std::vector<std::string> roots;
    {
        // The monitor is given up before the context: a new one is made at
        // each listing, so what it reports is current without a running loop.
        const GObjectPtr<GVolumeMonitor> monitor(g_volume_monitor_get());
        const std::unique_ptr<GList, MountListFree> mounts(g_volume_monitor_get_mounts(monitor.get()));
        for (GList* item = mounts.get(); item != nullptr; item = item->next) {
            GMount* mount = G_MOUNT(item->data);
            if (g_mount_is_shadowed(mount)) continue;
            const GObjectPtr<GFile> root(g_mount_get_root(mount));
            const std::unique_ptr<char, GFreeDeleter> uri(g_file_get_uri(root.get()));
            if (uri) roots.emplace_back(uri.get());
        }
    }
    return KeepUrisThatNameAHost(roots);
}

std::vector<std::string> KeepUrisThatNameAHost(const std::vector<std::string>& uris) {
    std::vector<std::string> kept;
    for (const std::string& uri : uris) {
        if (!UriHost(uri).empty()) kept.push_back(uri);
    }
    return kept;
}

std::string_view UriHost(std::string_view uri) {
    const std::size_t separator = uri.find("://");
    if (separator == std::string_view::npos || !IsScheme(uri.substr(0, separator))) return {};
    std::string_view authority = uri.substr(separator + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        return close == std::string_view::npos ? std::string_view{} : authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}
