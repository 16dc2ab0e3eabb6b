/*
 * Builds ATK objects for the program's windows and drives the AT-SPI bridge library from the
 * host's loop. Impl is at once the loop source, the observer of accessible events and the tree the
 * ATK objects query. The first BeforeWait starts the bridge, and each later wait flushes the lists
 * marked dirty. Nodes are made per window on demand and kept in nodes. A list's row and cell
 * objects live in lists, together with the texts, selection and active row last reported, so
 * FlushList sends only what differs. Destroyed drops a window's objects and marks them defunct.
 */
#include "platform/AccessibilityBridge.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/AtkObjects.h"
#include "platform/GLibLoopSource.h"
#include "platform/Host.h"
#include "platform/ListView.h"
#include "platform/Window.h"

namespace platform {

// --- The bridge's own state ------------------------------------------------------------------

struct AccessibilityBridge::Impl : AccessibleObserver, Host::LoopSource, atk::Tree {
    // The row objects of a list, with what the reader was last told.
    struct ListRows : atk::RowObjects {
        // Cell texts per row as last reported; FlushList compares them with the list to find new,
        // gone or changed rows.
        std::vector<std::vector<std::string>> texts;
        // Selection per row as last told, indexed like rows.
        std::vector<bool> selected;
        // The row last told as focused, -1 for none.
        int activeRow = -1;
    };

    explicit Impl(Host& h) : host(h) {}
    ~Impl() override;

    // Host::LoopSource: starts the bridge on the first wait, then sends what
    // changed in the lists since the last wait.
    std::optional<std::uint64_t> BeforeWait() override;
    void AfterWait() override {}
    void OnAccessibleEvent(Window& window, AccessibleEvent event) override;

    // atk::Tree
    AtkObject* App() override { return app; }
    AtkObject* NodeFor(Window* window) override;
    const atk::RowObjects& RowsOf(ListView& list) override { return Rows(list); }
    std::vector<Window*> ChildrenOf(Window& window) const override;
    std::vector<Window*> Frames() const override;

    void Start();
    AtkObject* ExistingNode(Window* window) const;
    ListRows& Rows(ListView& list);
    void RebuildRows(ListView& list, ListRows& rows, bool announce);
    void FlushList(ListView& list);
    void DropNode(Window* window);
    void DropRows(ListRows& rows);

    Host& host;
    // Serves GLib's default context from the host loop; it is kept only when it is serving.
    std::unique_ptr<GLibLoopSource> glib;
    AtkObject* app = nullptr;
    // triedStart makes Start run at most once, even when it fails. started becomes true only when
    // the library's init returned 0.
    bool triedStart = false;
    bool started = false;
    // Holds one reference per window that has a node; DropNode or the destructor releases it.
    std::unordered_map<Window*, AtkObject*> nodes;
    // Row objects per list, made on the first Rows call for that list.
    std::unordered_map<Window*, ListRows> lists;
    // Lists whose rows, selection or focus changed since the last wait; BeforeWait flushes and
    // clears them.
    std::unordered_set<Window*> dirtyLists;
    // The window the reader was last told has the focus. The next focus change uses it to clear
    // the old state and to tell whether the top level changed.
    WindowRef focused;
};

namespace {

// Set by the first AccessibilityBridge; while it is set, a later bridge never registers.
AccessibilityBridge::Impl* g_bridge = nullptr;

// The AT-SPI bridge library, loaded only when there is a bus to put the
// windows on: a start without one does not load it, nor the AT-SPI client
// and D-Bus libraries it brings. It is never unloaded (it has registered
// types and listeners by then).
struct BridgeLibrary {
    using InitFunction = int (*)(int*, char***);
    using CleanupFunction = void (*)();
    InitFunction init = nullptr;
    CleanupFunction cleanup = nullptr;

    // RTLD_LOCAL keeps the library's symbols out of the global namespace. Both entry points must
    // resolve, or Start gives up.
    bool Load() {
        void* handle = dlopen("libatk-bridge-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) return false;
        init = reinterpret_cast<InitFunction>(dlsym(handle, "atk_bridge_adaptor_init"));
        cleanup = reinterpret_cast<CleanupFunction>(dlsym(handle, "atk_bridge_adaptor_cleanup"));
        return init && cleanup;
    }
};

// A function-local static gives one library record per process, made on first use.
BridgeLibrary& Bridge() {
    static BridgeLibrary library;
    return library;
}

using atk::AsNode;
using atk::EmitChildrenChanged;

}  // namespace

// --- The bridge ------------------------------------------------------------------------------

AccessibilityBridge::Impl::~Impl() {
    // The bridge library is cleaned up before any ATK object held here is released. The
    // application object is released last.
    if (started) Bridge().cleanup();
    for (auto& [list, rows] : lists) DropRows(rows);
    lists.clear();
    for (auto& [window, node] : nodes) {
        atk::MarkDefunct(node);
        g_object_unref(node);
    }
    nodes.clear();
    glib.reset();
    if (app) g_object_unref(app);
}

void AccessibilityBridge::Impl::Start() {
    // Set first, so a start that fails is not tried again on later waits.
    triedStart = true;
    if (!SessionBusAvailable() || !Bridge().Load()) return;
    atk::InstallUtilHooks();
    app = atk::NewApplication();
    glib = std::make_unique<GLibLoopSource>(host);
    // Without a serving GLib source the start stops here, before init, and started stays false.
    if (!glib->IsServing()) {
        glib.reset();
        return;
    }
    // init returns 0 on success. Otherwise every later wait and event does nothing.
    started = Bridge().init(nullptr, nullptr) == 0;
    if (!started) return;
    // Readers hear of the windows that are already open.
    for (Window* frame : Frames()) {
        AtkObject* node = NodeFor(frame);
        g_signal_emit_by_name(node, "create");
        // A frame counts as focused when the focus window is that frame or lies inside it. Such a
        // frame is activated, and the focus window is remembered.
        if (Window* focus = Window::Focus(); focus && (focus == frame || frame->IsAncestorOf(focus))) {
            g_signal_emit_by_name(node, "activate");
            focused = focus->Ref();
        }
    }
}

std::optional<std::uint64_t> AccessibilityBridge::Impl::BeforeWait() {
    if (!triedStart) Start();
    if (!started) return std::nullopt;
    // The set is copied and cleared before flushing, so the loop stays valid if a flush marks
    // lists again; those lists wait for the next wait.
    std::vector<Window*> dirty(dirtyLists.begin(), dirtyLists.end());
    dirtyLists.clear();
    for (Window* w : dirty)
        if (auto* list = dynamic_cast<ListView*>(w); list && nodes.count(w)) FlushList(*list);
    return std::nullopt;
}

// Frames are the created, visible top levels whose role is not Hidden.
std::vector<Window*> AccessibilityBridge::Impl::Frames() const {
    std::vector<Window*> frames;
    for (Window* top : host.TopLevels())
        if (top->IsCreated() && top->IsVisible() && top->GetAccessibleRole() != AccessibleRole::Hidden)
            frames.push_back(top);
    return frames;
}

// Top-level children are left out here; they appear among the frames instead.
std::vector<Window*> AccessibilityBridge::Impl::ChildrenOf(Window& window) const {
    std::vector<Window*> children;
    for (Window* child : window.Children())
        if (child->IsCreated() && !child->IsTopLevel() &&
            child->GetAccessibleRole() != AccessibleRole::Hidden)
            children.push_back(child);
    return children;
}

AtkObject* AccessibilityBridge::Impl::ExistingNode(Window* window) const {
    auto it = nodes.find(window);
    return it == nodes.end() ? nullptr : it->second;
}

// A null or uncreated window has no node. Otherwise one node per window is made on the first
// request and reused after that.
AtkObject* AccessibilityBridge::Impl::NodeFor(Window* window) {
    if (!window || !window->IsCreated()) return nullptr;
    if (AtkObject* node = ExistingNode(window)) return node;
    // Row and column -1 and no parent object make a node for the window itself, unlike the row and
    // cell nodes in RebuildRows.
    AtkObject* object = atk::NewNode(atk::NodeKind::Window, *window, -1, -1, nullptr);
    nodes[window] = object;
    return object;
}

// The first access builds the rows without announcing them, since the reader has been told of
// none.
AccessibilityBridge::Impl::ListRows& AccessibilityBridge::Impl::Rows(ListView& list) {
    auto it = lists.find(&list);
    if (it != lists.end()) return it->second;
    ListRows& rows = lists[&list];
    RebuildRows(list, rows, false);
    return rows;
}

// Cells go before their rows. Each object is marked defunct, then unreferenced, and the record is
// reset with activeRow back to -1.
void AccessibilityBridge::Impl::DropRows(ListRows& rows) {
    for (auto& cells : rows.cells)
        for (AtkObject* cell : cells) {
            atk::MarkDefunct(cell);
            g_object_unref(cell);
        }
    for (AtkObject* row : rows.rows) {
        atk::MarkDefunct(row);
        g_object_unref(row);
    }
    rows = ListRows{};
}

// When announcing, the old rows are removed from last to first and the new ones added from first
// to last, so each index sent matches the table at that moment. Nothing is emitted when the list
// has no node.
void AccessibilityBridge::Impl::RebuildRows(ListView& list, ListRows& rows, bool announce) {
    AtkObject* table = ExistingNode(&list);
    if (announce && table)
        for (std::size_t i = rows.rows.size(); i-- > 0;)
            EmitChildrenChanged(table, false, static_cast<int>(i), rows.rows[i]);
    DropRows(rows);
    const int count = list.GetItemCount();
    for (int r = 0; r < count; ++r) {
        AtkObject* row = atk::NewNode(atk::NodeKind::Row, list, r, -1, table);
        std::vector<AtkObject*> cells;
        std::vector<std::string> texts;
        for (int c = 0; c < list.GetColumnCount(); ++c) {
            cells.push_back(atk::NewNode(atk::NodeKind::Cell, list, r, c, row));
            texts.push_back(list.GetItemText(r, c));
        }
        rows.rows.push_back(row);
        rows.cells.push_back(std::move(cells));
        rows.texts.push_back(std::move(texts));
        // Records the selection as it is now. After an announced rebuild, FlushList resets it to
        // false so that selected rows are told.
        rows.selected.push_back(list.GetItemState(r, LVIS_SELECTED) != 0);
    }
    // Reset to -1 so the next FlushList tells the focused row again.
    rows.activeRow = -1;
    if (announce && table)
        for (std::size_t i = 0; i < rows.rows.size(); ++i)
            EmitChildrenChanged(table, true, static_cast<int>(i), rows.rows[i]);
}

// Compares the list with what was last told in three passes: rows by text, then selection per row,
// then the focused row.
void AccessibilityBridge::Impl::FlushList(ListView& list) {
    AtkObject* table = ExistingNode(&list);
    if (!table) return;
    ListRows& rows = Rows(list);
    // New, gone or changed rows: the rows are made again and announced.
    bool same = static_cast<int>(rows.rows.size()) == list.GetItemCount();
    for (int r = 0; same && r < list.GetItemCount(); ++r)
        for (int c = 0; same && c < list.GetColumnCount(); ++c)
            same = rows.texts[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] ==
                   list.GetItemText(r, c);
    if (!same) {
        RebuildRows(list, rows, true);
        // The new rows start unselected for the reader: a selected one is told.
        rows.selected.assign(rows.selected.size(), false);
    }
    // The selection, row by row.
    bool selectionChanged = false;
    for (std::size_t r = 0; r < rows.rows.size(); ++r) {
        const bool now = list.GetItemState(static_cast<int>(r), LVIS_SELECTED) != 0;
        if (now == rows.selected[r]) continue;
        rows.selected[r] = now;
        atk_object_notify_state_change(rows.rows[r], ATK_STATE_SELECTED, now);
        selectionChanged = true;
    }
    // One selection-changed for the table after all row states, however many rows changed.
    if (selectionChanged) g_signal_emit_by_name(table, "selection-changed");
    // The row the keys work on, while the list has the focus.
    const int active = list.HasFocus() ? list.FocusedItem() : -1;
    if (active != rows.activeRow) {
        // An index outside the current rows has no object to tell.
        if (rows.activeRow >= 0 && rows.activeRow < static_cast<int>(rows.rows.size()))
            atk_object_notify_state_change(rows.rows[static_cast<std::size_t>(rows.activeRow)],
                                           ATK_STATE_FOCUSED, FALSE);
        rows.activeRow = active;
        if (active >= 0 && active < static_cast<int>(rows.rows.size())) {
            AtkObject* row = rows.rows[static_cast<std::size_t>(active)];
            g_signal_emit_by_name(table, "active-descendant-changed", row);
            atk_object_notify_state_change(row, ATK_STATE_FOCUSED, TRUE);
        }
    }
}

// Releases a window's list rows and its node and forgets it as dirty. The parent node is then told
// the child went; a top level's parent is the application object.
void AccessibilityBridge::Impl::DropNode(Window* window) {
    auto listIt = lists.find(window);
    if (listIt != lists.end()) {
        DropRows(listIt->second);
        lists.erase(listIt);
    }
    dirtyLists.erase(window);
    auto it = nodes.find(window);
    if (it == nodes.end()) return;
    AtkObject* object = it->second;
    nodes.erase(it);
    AtkObject* parent = nullptr;
    if (window->IsTopLevel())
        parent = app;
    else if (window->Parent())
        parent = ExistingNode(window->Parent());
    // Defunct is notified and set before the removal event, and the reference held in nodes is
    // released last.
    atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
    atk::MarkDefunct(object);
    EmitChildrenChanged(parent, false, -1, object);
    g_object_unref(object);
}

// Ignored until the bridge has started.
void AccessibilityBridge::Impl::OnAccessibleEvent(Window& window, AccessibleEvent event) {
    if (!started) return;
    switch (event) {
        case AccessibleEvent::Destroyed:
            // A top level's node also gets the destroy signal, sent before the node is dropped.
            if (window.IsTopLevel())
                if (AtkObject* node = ExistingNode(&window)) g_signal_emit_by_name(node, "destroy");
            DropNode(&window);
            // Cleared so the next focus change does not look at the destroyed window.
            if (focused.Get() == &window) focused = WindowRef();
            break;
        case AccessibleEvent::FocusChanged: {
            // The old window loses FOCUSED only if it has a node and is not the window now
            // focused.
            if (Window* old = focused.Get(); old && old != &window)
                if (AtkObject* node = ExistingNode(old))
                    atk_object_notify_state_change(node, ATK_STATE_FOCUSED, FALSE);
            // The old top level is read before focused changes. A move into another top level
            // activates that frame's node; a move within one dialog sends no activate.
            Window* oldTop = focused.Get() ? focused.Get()->TopLevel() : nullptr;
            focused = window.Ref();
            if (window.TopLevel() != oldTop)
                if (AtkObject* frame = NodeFor(window.TopLevel())) g_signal_emit_by_name(frame, "activate");
            if (AtkObject* node = NodeFor(&window))
                atk_object_notify_state_change(node, ATK_STATE_FOCUSED, TRUE);
            // A list is marked dirty so its active row is told once the focus is on it.
            if (dynamic_cast<ListView*>(&window)) dirtyLists.insert(&window);
            break;
        }
        case AccessibleEvent::StateChanged: {
            // A window shown or enabled changes its descendants too; only
            // the objects a reader has seen are told. The bridge may ask
            // for more objects while it sends an event, so the ones to tell
            // are picked first.
            std::vector<std::pair<Window*, AtkObject*>> affected;
            // For example, disabling a panel with two buttons that have nodes checks the panel and
            // both buttons. Descendants without nodes are skipped.
            for (auto& [w, object] : nodes)
                if (w == &window || window.IsAncestorOf(w)) affected.emplace_back(w, object);
            for (auto& [w, object] : affected) {
                atk::Node* node = AsNode(object);
                const bool enabled = w->IsEnabledInTree();
                const bool showing = w->IsShownInTree();
                // Only a change from the last told value is sent, so a button that was already
                // disabled stays quiet when its panel is disabled.
                if (enabled != node->lastEnabled) {
                    node->lastEnabled = enabled;
                    atk_object_notify_state_change(object, ATK_STATE_ENABLED, enabled);
                    atk_object_notify_state_change(object, ATK_STATE_SENSITIVE, enabled);
                }
                if (showing != node->lastShowing) {
                    node->lastShowing = showing;
                    // VISIBLE follows the window's own flag, while SHOWING follows the whole chain
                    // of ancestors.
                    atk_object_notify_state_change(object, ATK_STATE_VISIBLE, w->IsVisible());
                    atk_object_notify_state_change(object, ATK_STATE_SHOWING, showing);
                }
            }
            break;
        }
        case AccessibleEvent::NameChanged:
            // Only a node a reader has already seen is told of the new name.
            if (AtkObject* node = ExistingNode(&window)) g_object_notify(G_OBJECT(node), "accessible-name");
            break;
        case AccessibleEvent::SelectionChanged:
        case AccessibleEvent::RowsChanged:
            // Told once the handlers of this turn are done: rows get their
            // texts one call after another.
            dirtyLists.insert(&window);
            break;
    }
}

// NO_AT_BRIDGE=1 wins first, then a nonempty DBUS_SESSION_BUS_ADDRESS, then a bus socket under
// XDG_RUNTIME_DIR. An error while checking the path counts as absent.
bool AccessibilityBridge::SessionBusAvailable() {
    if (const char* no = std::getenv("NO_AT_BRIDGE"); no && std::string(no) == "1") return false;
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
    // The per-user bus of systemd sessions, where no address is exported.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        std::error_code error;
        return std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
    }
    return false;
}

AccessibilityBridge::AccessibilityBridge(Host& host) : impl_(std::make_unique<Impl>(host)) {
    // The second bridge keeps its own Impl, which never registers and never starts.
    if (g_bridge) return;  // one per process: a second one stays idle
    g_bridge = impl_.get();
    atk::SetTree(impl_.get());
    SetAccessibleObserver(impl_.get());
    // Registered last; the start waits for the loop's first BeforeWait.
    host.AddLoopSource(impl_.get());
}

AccessibilityBridge::~AccessibilityBridge() {
    // Only the registered bridge unregisters. The loop source and observer go before the Impl is
    // destroyed, so no wait or event reaches it, and the tree is cleared after.
    if (g_bridge != impl_.get()) return;
    impl_->host.RemoveLoopSource(impl_.get());
    SetAccessibleObserver(nullptr);
    impl_.reset();
    atk::SetTree(nullptr);
    g_bridge = nullptr;
}

// False for an idle second bridge, which never starts.
bool AccessibilityBridge::IsStarted() const {
    return impl_ && impl_->started;
}

}  // namespace platform
