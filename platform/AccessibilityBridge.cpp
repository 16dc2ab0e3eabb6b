#include "platform/AccessibilityBridge.h"

// ATK and the bridge are C libraries built on GObject; the object types
// below are registered by hand (the G_DEFINE_TYPE macros are C).
#include <atk-bridge.h>
#include <atk/atk.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/GLibLoopSource.h"
#include "platform/Host.h"
#include "platform/ListView.h"
#include "platform/Messages.h"
#include "platform/Window.h"

namespace platform {

namespace {

// --- The objects ---------------------------------------------------------------------------

// One object of the tree a reader sees: a window, a row of a list, or a
// cell of such a row. Rows and cells are numbered; a list's rows are made
// again when its rows change, and the old ones become defunct.
enum class NodeKind { Window, Row, Cell };

struct AccNode {
    AtkObject parent;
    NodeKind kind;
    WindowRef* window;  // the window, or the list of a row or cell
    int row;
    int column;
    std::string* name;  // what get_name last returned
    AtkObject* owner;   // a row's list or a cell's row (not counted)
    bool defunct;
    bool lastEnabled;
    bool lastShowing;
};

struct AccNodeClass {
    AtkObjectClass parent;
};

struct AccApp {
    AtkObject parent;
};

struct AccAppClass {
    AtkObjectClass parent;
};

GType AccNodeType();
GType AccAppType();

AccNode* AsNode(gpointer object) {
    return G_TYPE_CHECK_INSTANCE_TYPE(object, AccNodeType()) ? static_cast<AccNode*>(object) : nullptr;
}

}  // namespace

// --- The bridge's own state ------------------------------------------------------------------

struct AccessibilityBridge::Impl : AccessibleObserver, Host::LoopSource {
    struct ListRows {
        std::vector<AtkObject*> rows;
        std::vector<std::vector<AtkObject*>> cells;
        std::vector<std::vector<std::string>> texts;
        std::vector<bool> selected;
        int activeRow = -1;
    };

    explicit Impl(Host& h) : host(h) {}
    ~Impl() override;

    // Host::LoopSource: starts the bridge on the first wait, then sends what
    // changed in the lists since the last wait.
    std::optional<std::uint64_t> BeforeWait() override;
    void AfterWait() override {}
    void OnAccessibleEvent(Window& window, AccessibleEvent event) override;

    void Start();
    AtkObject* NodeFor(Window* window);
    AtkObject* ExistingNode(Window* window) const;
    ListRows& RowsOf(ListView& list);
    void RebuildRows(ListView& list, ListRows& rows, bool announce);
    void FlushList(ListView& list);
    void DropNode(Window* window);
    void DropRows(ListRows& rows);
    std::vector<Window*> ChildrenOf(Window& window) const;
    std::vector<Window*> Frames() const;

    Host& host;
    std::unique_ptr<GLibLoopSource> glib;
    AtkObject* app = nullptr;
    bool triedStart = false;
    bool started = false;
    std::unordered_map<Window*, AtkObject*> nodes;
    std::unordered_map<Window*, ListRows> lists;
    std::unordered_set<Window*> dirtyLists;
    WindowRef focused;
};

namespace {

AccessibilityBridge::Impl* g_bridge = nullptr;

// --- Helpers on windows ------------------------------------------------------------------------

Window* WindowOf(const AccNode* node) {
    return node && !node->defunct && node->window ? node->window->Get() : nullptr;
}

AtkRole AtkRoleOf(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::Frame:
            return ATK_ROLE_FRAME;
        case AccessibleRole::PushButton:
            return ATK_ROLE_PUSH_BUTTON;
        case AccessibleRole::Table:
            return ATK_ROLE_TABLE;
        case AccessibleRole::Label:
            return ATK_ROLE_LABEL;
        case AccessibleRole::StatusBar:
            return ATK_ROLE_STATUSBAR;
        case AccessibleRole::Image:
            return ATK_ROLE_IMAGE;
        case AccessibleRole::Hidden:
        case AccessibleRole::Unknown:
            break;
    }
    return ATK_ROLE_PANEL;
}

std::string RowName(ListView& list, int row) {
    std::string name;
    for (int c = 0; c < list.GetColumnCount(); ++c) {
        std::string cell = list.GetItemText(row, c);
        if (cell.empty()) continue;
        if (!name.empty()) name += ", ";
        name += cell;
    }
    return name;
}

// Screen rectangle of a node in display pixels, as readers and magnifiers
// measure the screen.
Rect ExtentsOf(const AccNode* node) {
    Window* w = WindowOf(node);
    if (!w) return {};
    Rect r = w->WindowRect();
    if (node->kind != NodeKind::Window) {
        auto* list = dynamic_cast<ListView*>(w);
        if (!list) return {};
        Rect item = list->ClientToScreen(list->ItemRect(node->row));
        if (node->kind == NodeKind::Cell) {
            int left = 0;
            for (int c = 0; c < node->column; ++c) left += list->GetColumnWidth(c);
            item = Rect{item.left + left, item.top, item.left + left + list->GetColumnWidth(node->column),
                        item.bottom};
        }
        r = item;
    }
    const int scale = Host::Current().Scale();
    return Rect{r.left * scale, r.top * scale, r.right * scale, r.bottom * scale};
}

// --- AtkObject of a node ---------------------------------------------------------------------

const gchar* NodeGetName(AtkObject* object) {
    AccNode* node = AsNode(object);
    Window* w = WindowOf(node);
    if (!w) return "";
    switch (node->kind) {
        case NodeKind::Window:
            *node->name = w->IsTopLevel() ? w->Text() : w->AccessibleName();
            break;
        case NodeKind::Row:
            *node->name = RowName(*static_cast<ListView*>(w), node->row);
            break;
        case NodeKind::Cell:
            *node->name = static_cast<ListView*>(w)->GetItemText(node->row, node->column);
            break;
    }
    return node->name->c_str();
}

AtkRole NodeGetRole(AtkObject* object) {
    AccNode* node = AsNode(object);
    if (!node) return ATK_ROLE_INVALID;
    if (node->kind == NodeKind::Row) return ATK_ROLE_TABLE_ROW;
    if (node->kind == NodeKind::Cell) return ATK_ROLE_TABLE_CELL;
    Window* w = WindowOf(node);
    return w ? AtkRoleOf(w->GetAccessibleRole()) : ATK_ROLE_INVALID;
}

AtkObject* NodeGetParent(AtkObject* object) {
    AccNode* node = AsNode(object);
    if (!node || !g_bridge) return nullptr;
    if (node->kind != NodeKind::Window) return node->defunct ? nullptr : node->owner;
    Window* w = WindowOf(node);
    if (!w) return nullptr;
    if (w->IsTopLevel()) return g_bridge->app;
    return g_bridge->NodeFor(w->Parent());
}

gint NodeGetNChildren(AtkObject* object) {
    AccNode* node = AsNode(object);
    Window* w = WindowOf(node);
    if (!w || !g_bridge) return 0;
    if (node->kind == NodeKind::Row) return static_cast<ListView*>(w)->GetColumnCount();
    if (node->kind == NodeKind::Cell) return 0;
    if (auto* list = dynamic_cast<ListView*>(w))
        return static_cast<gint>(g_bridge->RowsOf(*list).rows.size());
    return static_cast<gint>(g_bridge->ChildrenOf(*w).size());
}

AtkObject* NodeRefChild(AtkObject* object, gint i) {
    AccNode* node = AsNode(object);
    Window* w = WindowOf(node);
    if (!w || !g_bridge || i < 0) return nullptr;
    AtkObject* child = nullptr;
    if (node->kind == NodeKind::Row) {
        auto& rows = g_bridge->RowsOf(*static_cast<ListView*>(w));
        if (node->row < static_cast<int>(rows.cells.size()) &&
            i < static_cast<gint>(rows.cells[static_cast<std::size_t>(node->row)].size()))
            child = rows.cells[static_cast<std::size_t>(node->row)][static_cast<std::size_t>(i)];
    } else if (node->kind == NodeKind::Window) {
        if (auto* list = dynamic_cast<ListView*>(w)) {
            auto& rows = g_bridge->RowsOf(*list);
            if (i < static_cast<gint>(rows.rows.size())) child = rows.rows[static_cast<std::size_t>(i)];
        } else {
            std::vector<Window*> children = g_bridge->ChildrenOf(*w);
            if (i < static_cast<gint>(children.size()))
                child = g_bridge->NodeFor(children[static_cast<std::size_t>(i)]);
        }
    }
    return child ? static_cast<AtkObject*>(g_object_ref(child)) : nullptr;
}

gint NodeGetIndexInParent(AtkObject* object) {
    AccNode* node = AsNode(object);
    Window* w = WindowOf(node);
    if (!w || !g_bridge) return -1;
    if (node->kind == NodeKind::Row) return node->row;
    if (node->kind == NodeKind::Cell) return node->column;
    std::vector<Window*> siblings = w->IsTopLevel() ? g_bridge->Frames() : g_bridge->ChildrenOf(*w->Parent());
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == w) return static_cast<gint>(i);
    return -1;
}

AtkStateSet* NodeRefStateSet(AtkObject* object) {
    AtkStateSet* set = atk_state_set_new();
    AccNode* node = AsNode(object);
    Window* w = WindowOf(node);
    if (!w) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    const bool enabled = w->IsEnabledInTree();
    const bool showing = w->IsShownInTree();
    if (enabled) {
        atk_state_set_add_state(set, ATK_STATE_ENABLED);
        atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    if (w->IsVisible()) atk_state_set_add_state(set, ATK_STATE_VISIBLE);
    if (showing) atk_state_set_add_state(set, ATK_STATE_SHOWING);
    if (node->kind == NodeKind::Window) {
        if (w->TakesFocus()) atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
        if (w->HasFocus()) atk_state_set_add_state(set, ATK_STATE_FOCUSED);
        if (w->IsTopLevel()) {
            Window* focus = Window::Focus();
            if (focus && (focus == w || w->IsAncestorOf(focus)))
                atk_state_set_add_state(set, ATK_STATE_ACTIVE);
        }
        if (dynamic_cast<ListView*>(w)) atk_state_set_add_state(set, ATK_STATE_MANAGES_DESCENDANTS);
        if (w->GetAccessibleRole() == AccessibleRole::Label ||
            w->GetAccessibleRole() == AccessibleRole::StatusBar)
            atk_state_set_add_state(set, ATK_STATE_SINGLE_LINE);
        return set;
    }
    auto* list = static_cast<ListView*>(w);
    if (node->row >= list->GetItemCount()) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    atk_state_set_add_state(set, ATK_STATE_TRANSIENT);
    if (node->kind == NodeKind::Row) {
        atk_state_set_add_state(set, ATK_STATE_SELECTABLE);
        atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
        if (list->GetItemState(node->row, LVIS_SELECTED)) atk_state_set_add_state(set, ATK_STATE_SELECTED);
        if (list->HasFocus() && list->FocusedItem() == node->row)
            atk_state_set_add_state(set, ATK_STATE_FOCUSED);
    }
    return set;
}

void NodeInit(GTypeInstance* instance, gpointer) {
    auto* node = reinterpret_cast<AccNode*>(instance);
    node->kind = NodeKind::Window;
    node->window = new WindowRef();
    node->row = -1;
    node->column = -1;
    node->name = new std::string();
    node->owner = nullptr;
    node->defunct = false;
    node->lastEnabled = false;
    node->lastShowing = false;
}

GObjectClass* g_nodeParentClass = nullptr;

void NodeFinalize(GObject* object) {
    auto* node = reinterpret_cast<AccNode*>(object);
    delete node->window;
    delete node->name;
    g_nodeParentClass->finalize(object);
}

// --- AtkComponent: where a node is ----------------------------------------------------------

void NodeGetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                    AtkCoordType coords) {
    AccNode* node = AsNode(component);
    Rect r = ExtentsOf(node);
    if (coords == ATK_XY_WINDOW || coords == ATK_XY_PARENT) {
        Window* w = WindowOf(node);
        Window* top = w ? w->TopLevel() : nullptr;
        if (top) {
            const int scale = Host::Current().Scale();
            const Rect t = top->WindowRect();
            r = Rect{r.left - t.left * scale, r.top - t.top * scale, r.right - t.left * scale,
                     r.bottom - t.top * scale};
        }
    }
    if (x) *x = r.left;
    if (y) *y = r.top;
    if (width) *width = r.Width();
    if (height) *height = r.Height();
}

gboolean NodeGrabFocus(AtkComponent* component) {
    AccNode* node = AsNode(component);
    Window* w = WindowOf(node);
    if (!w || node->kind == NodeKind::Cell) return FALSE;
    if (node->kind == NodeKind::Row) {
        w->SetFocus();
        static_cast<ListView*>(w)->SelectByKey(node->row);
        return TRUE;
    }
    if (!w->TakesFocus() || !w->IsEnabledInTree()) return FALSE;
    w->SetFocus();
    return TRUE;
}

void NodeComponentInit(gpointer iface, gpointer) {
    auto* c = static_cast<AtkComponentIface*>(iface);
    c->get_extents = NodeGetExtents;
    c->grab_focus = NodeGrabFocus;
}

// --- AtkAction: press a button, activate a row ----------------------------------------------

const char* ActionNameOf(AccNode* node) {
    Window* w = WindowOf(node);
    if (!w) return nullptr;
    if (node->kind == NodeKind::Row) return "activate";
    if (node->kind == NodeKind::Window && w->GetAccessibleRole() == AccessibleRole::PushButton)
        return "press";
    return nullptr;
}

gint NodeGetNActions(AtkAction* action) {
    return ActionNameOf(AsNode(action)) ? 1 : 0;
}

const gchar* NodeGetActionName(AtkAction* action, gint i) {
    return i == 0 ? ActionNameOf(AsNode(action)) : nullptr;
}

gboolean NodeDoAction(AtkAction* action, gint i) {
    AccNode* node = AsNode(action);
    const char* name = ActionNameOf(node);
    Window* w = WindowOf(node);
    if (i != 0 || !name || !w || !w->IsEnabledInTree()) return FALSE;
    // Queued: the reader gets its answer before the program acts (which may
    // open a page or a dialog of its own).
    if (node->kind == NodeKind::Row)
        w->Post(LVM_ACTIVATEITEM, static_cast<std::uintptr_t>(node->row));
    else
        w->Post(BM_CLICK);
    return TRUE;
}

void NodeActionInit(gpointer iface, gpointer) {
    auto* a = static_cast<AtkActionIface*>(iface);
    a->do_action = NodeDoAction;
    a->get_n_actions = NodeGetNActions;
    a->get_name = NodeGetActionName;
}

// --- AtkSelection: a list's selected rows ------------------------------------------------------

ListView* TableOf(gpointer object) {
    AccNode* node = AsNode(object);
    return node && node->kind == NodeKind::Window ? dynamic_cast<ListView*>(WindowOf(node)) : nullptr;
}

gboolean NodeAddSelection(AtkSelection* selection, gint i) {
    ListView* list = TableOf(selection);
    if (!list || i < 0 || i >= list->GetItemCount()) return FALSE;
    list->SelectByKey(i);
    return TRUE;
}

gboolean NodeClearSelection(AtkSelection* selection) {
    ListView* list = TableOf(selection);
    if (!list) return FALSE;
    list->SetItemState(-1, 0, LVIS_SELECTED);
    return TRUE;
}

gint NodeGetSelectionCount(AtkSelection* selection) {
    ListView* list = TableOf(selection);
    return list ? list->GetSelectedCount() : 0;
}

gboolean NodeIsChildSelected(AtkSelection* selection, gint i) {
    ListView* list = TableOf(selection);
    return list && list->GetItemState(i, LVIS_SELECTED) ? TRUE : FALSE;
}

AtkObject* NodeRefSelection(AtkSelection* selection, gint i) {
    ListView* list = TableOf(selection);
    if (!list || !g_bridge) return nullptr;
    int row = -1;
    for (int n = 0; n <= i; ++n) {
        row = list->GetNextItem(row, LVNI_SELECTED);
        if (row < 0) return nullptr;
    }
    auto& rows = g_bridge->RowsOf(*list);
    if (row >= static_cast<int>(rows.rows.size())) return nullptr;
    return static_cast<AtkObject*>(g_object_ref(rows.rows[static_cast<std::size_t>(row)]));
}

void NodeSelectionInit(gpointer iface, gpointer) {
    auto* s = static_cast<AtkSelectionIface*>(iface);
    s->add_selection = NodeAddSelection;
    s->clear_selection = NodeClearSelection;
    s->get_selection_count = NodeGetSelectionCount;
    s->is_child_selected = NodeIsChildSelected;
    s->ref_selection = NodeRefSelection;
}

void NodeClassInit(gpointer klass, gpointer) {
    g_nodeParentClass = static_cast<GObjectClass*>(g_type_class_peek_parent(klass));
    G_OBJECT_CLASS(klass)->finalize = NodeFinalize;
    auto* atk = static_cast<AtkObjectClass*>(klass);
    atk->get_name = NodeGetName;
    atk->get_role = NodeGetRole;
    atk->get_parent = NodeGetParent;
    atk->get_n_children = NodeGetNChildren;
    atk->ref_child = NodeRefChild;
    atk->get_index_in_parent = NodeGetIndexInParent;
    atk->ref_state_set = NodeRefStateSet;
}

GType AccNodeType() {
    static GType type = [] {
        GTypeInfo info{};
        info.class_size = sizeof(AccNodeClass);
        info.class_init = NodeClassInit;
        info.instance_size = sizeof(AccNode);
        info.instance_init = NodeInit;
        GType t = g_type_register_static(ATK_TYPE_OBJECT, "ScoutrelAccessible", &info, GTypeFlags(0));
        GInterfaceInfo component{NodeComponentInit, nullptr, nullptr};
        g_type_add_interface_static(t, ATK_TYPE_COMPONENT, &component);
        GInterfaceInfo action{NodeActionInit, nullptr, nullptr};
        g_type_add_interface_static(t, ATK_TYPE_ACTION, &action);
        GInterfaceInfo selection{NodeSelectionInit, nullptr, nullptr};
        g_type_add_interface_static(t, ATK_TYPE_SELECTION, &selection);
        // Frames emit the window events (create, activate, ...) of this interface.
        GInterfaceInfo window{nullptr, nullptr, nullptr};
        g_type_add_interface_static(t, ATK_TYPE_WINDOW, &window);
        return t;
    }();
    return type;
}

// --- The application: the root a reader starts from ---------------------------------------------

const gchar* AppGetName(AtkObject*) {
    const gchar* name = g_get_prgname();
    return name ? name : "scoutrel";
}

gint AppGetNChildren(AtkObject*) {
    return g_bridge ? static_cast<gint>(g_bridge->Frames().size()) : 0;
}

AtkObject* AppRefChild(AtkObject*, gint i) {
    if (!g_bridge || i < 0) return nullptr;
    std::vector<Window*> frames = g_bridge->Frames();
    if (i >= static_cast<gint>(frames.size())) return nullptr;
    AtkObject* child = g_bridge->NodeFor(frames[static_cast<std::size_t>(i)]);
    return child ? static_cast<AtkObject*>(g_object_ref(child)) : nullptr;
}

void AppClassInit(gpointer klass, gpointer) {
    auto* atk = static_cast<AtkObjectClass*>(klass);
    atk->get_name = AppGetName;
    atk->get_n_children = AppGetNChildren;
    atk->ref_child = AppRefChild;
}

void AppInit(GTypeInstance* instance, gpointer) {
    ATK_OBJECT(instance)->role = ATK_ROLE_APPLICATION;
}

GType AccAppType() {
    static GType type = [] {
        GTypeInfo info{};
        info.class_size = sizeof(AccAppClass);
        info.class_init = AppClassInit;
        info.instance_size = sizeof(AccApp);
        info.instance_init = AppInit;
        return g_type_register_static(ATK_TYPE_OBJECT, "ScoutrelAccessibleApplication", &info, GTypeFlags(0));
    }();
    return type;
}

// --- AtkUtil: the root, the toolkit, and the event hooks the bridge listens with -------------------

struct Listener {
    guint signalId;
    gulong hookId;
};
std::unordered_map<guint, Listener>& Listeners() {
    static std::unordered_map<guint, Listener> listeners;
    return listeners;
}

// The bridge asks for events by name: "window:activate" (the window
// interface's signal), or "Toolkit:AtkObject:state-change" (a type and its
// signal). Each becomes an emission hook on that signal.
guint UtilAddGlobalEventListener(GSignalEmissionHook listener, const gchar* eventType) {
    static guint nextKey = 1;
    gchar** parts = g_strsplit(eventType, ":", 3);
    guint key = 0;
    const bool isWindow = parts[0] && g_str_equal(parts[0], "window");
    const gchar* typeName = isWindow ? "AtkWindow" : (parts[0] && parts[1] ? parts[1] : nullptr);
    const gchar* signal = isWindow ? parts[1] : (parts[1] ? parts[2] : nullptr);
    if (typeName && signal) {
        GType type = g_type_from_name(typeName);
        if (type) {
            // Interfaces' signals are only found once the interface exists.
            if (G_TYPE_IS_INTERFACE(type)) g_type_default_interface_unref(g_type_default_interface_ref(type));
            guint signalId = g_signal_lookup(signal, type);
            if (signalId > 0) {
                key = nextKey++;
                gulong hook = g_signal_add_emission_hook(signalId, 0, listener, g_strdup(eventType), g_free);
                Listeners()[key] = Listener{signalId, hook};
            }
        }
    }
    g_strfreev(parts);
    return key;
}

void UtilRemoveGlobalEventListener(guint key) {
    auto it = Listeners().find(key);
    if (it == Listeners().end()) return;
    g_signal_remove_emission_hook(it->second.signalId, it->second.hookId);
    Listeners().erase(it);
}

guint UtilAddKeyEventListener(AtkKeySnoopFunc, gpointer) {
    return 0;
}

void UtilRemoveKeyEventListener(guint) {}

AtkObject* UtilGetRoot() {
    return g_bridge ? g_bridge->app : nullptr;
}

const gchar* UtilGetToolkitName() {
    return "scoutrel-platform";
}

const gchar* UtilGetToolkitVersion() {
    return "1";
}

void EmitChildrenChanged(AtkObject* parent, bool added, int index, AtkObject* child) {
    if (!parent || !child) return;
    g_signal_emit_by_name(parent, added ? "children-changed::add" : "children-changed::remove", index, child);
}

}  // namespace

// --- The bridge ------------------------------------------------------------------------------

AccessibilityBridge::Impl::~Impl() {
    if (started) atk_bridge_adaptor_cleanup();
    for (auto& [list, rows] : lists) DropRows(rows);
    lists.clear();
    for (auto& [window, node] : nodes) {
        AsNode(node)->defunct = true;
        g_object_unref(node);
    }
    nodes.clear();
    glib.reset();
    if (app) g_object_unref(app);
}

void AccessibilityBridge::Impl::Start() {
    triedStart = true;
    if (!SessionBusAvailable()) return;
    auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    util->add_global_event_listener = UtilAddGlobalEventListener;
    util->remove_global_event_listener = UtilRemoveGlobalEventListener;
    util->add_key_event_listener = UtilAddKeyEventListener;
    util->remove_key_event_listener = UtilRemoveKeyEventListener;
    util->get_root = UtilGetRoot;
    util->get_toolkit_name = UtilGetToolkitName;
    util->get_toolkit_version = UtilGetToolkitVersion;
    // The types whose signals the bridge hooks must exist before it asks.
    g_type_class_unref(g_type_class_ref(AccNodeType()));
    app = static_cast<AtkObject*>(g_object_new(AccAppType(), nullptr));
    glib = std::make_unique<GLibLoopSource>(host);
    if (!glib->IsServing()) {
        glib.reset();
        return;
    }
    started = atk_bridge_adaptor_init(nullptr, nullptr) == 0;
    if (!started) return;
    // Readers hear of the windows that are already open.
    for (Window* frame : Frames()) {
        AtkObject* node = NodeFor(frame);
        g_signal_emit_by_name(node, "create");
        if (Window* focus = Window::Focus(); focus && (focus == frame || frame->IsAncestorOf(focus))) {
            g_signal_emit_by_name(node, "activate");
            focused = focus->Ref();
        }
    }
}

std::optional<std::uint64_t> AccessibilityBridge::Impl::BeforeWait() {
    if (!triedStart) Start();
    if (!started) return std::nullopt;
    std::vector<Window*> dirty(dirtyLists.begin(), dirtyLists.end());
    dirtyLists.clear();
    for (Window* w : dirty)
        if (auto* list = dynamic_cast<ListView*>(w); list && nodes.count(w)) FlushList(*list);
    return std::nullopt;
}

std::vector<Window*> AccessibilityBridge::Impl::Frames() const {
    std::vector<Window*> frames;
    for (Window* top : host.TopLevels())
        if (top->IsCreated() && top->IsVisible() && top->GetAccessibleRole() != AccessibleRole::Hidden)
            frames.push_back(top);
    return frames;
}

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

AtkObject* AccessibilityBridge::Impl::NodeFor(Window* window) {
    if (!window || !window->IsCreated()) return nullptr;
    if (AtkObject* node = ExistingNode(window)) return node;
    auto* object = static_cast<AtkObject*>(g_object_new(AccNodeType(), nullptr));
    AccNode* node = AsNode(object);
    *node->window = window->Ref();
    node->lastEnabled = window->IsEnabledInTree();
    node->lastShowing = window->IsShownInTree();
    nodes[window] = object;
    return object;
}

AccessibilityBridge::Impl::ListRows& AccessibilityBridge::Impl::RowsOf(ListView& list) {
    auto it = lists.find(&list);
    if (it != lists.end()) return it->second;
    ListRows& rows = lists[&list];
    RebuildRows(list, rows, false);
    return rows;
}

void AccessibilityBridge::Impl::DropRows(ListRows& rows) {
    for (auto& cells : rows.cells)
        for (AtkObject* cell : cells) {
            AsNode(cell)->defunct = true;
            g_object_unref(cell);
        }
    for (AtkObject* row : rows.rows) {
        AsNode(row)->defunct = true;
        g_object_unref(row);
    }
    rows = ListRows{};
}

void AccessibilityBridge::Impl::RebuildRows(ListView& list, ListRows& rows, bool announce) {
    AtkObject* table = ExistingNode(&list);
    if (announce && table)
        for (std::size_t i = rows.rows.size(); i-- > 0;)
            EmitChildrenChanged(table, false, static_cast<int>(i), rows.rows[i]);
    DropRows(rows);
    const int count = list.GetItemCount();
    for (int r = 0; r < count; ++r) {
        auto* row = static_cast<AtkObject*>(g_object_new(AccNodeType(), nullptr));
        AccNode* rowNode = AsNode(row);
        rowNode->kind = NodeKind::Row;
        *rowNode->window = list.Ref();
        rowNode->row = r;
        rowNode->owner = table;
        std::vector<AtkObject*> cells;
        std::vector<std::string> texts;
        for (int c = 0; c < list.GetColumnCount(); ++c) {
            auto* cell = static_cast<AtkObject*>(g_object_new(AccNodeType(), nullptr));
            AccNode* cellNode = AsNode(cell);
            cellNode->kind = NodeKind::Cell;
            *cellNode->window = list.Ref();
            cellNode->row = r;
            cellNode->column = c;
            cellNode->owner = row;
            cells.push_back(cell);
            texts.push_back(list.GetItemText(r, c));
        }
        rows.rows.push_back(row);
        rows.cells.push_back(std::move(cells));
        rows.texts.push_back(std::move(texts));
        rows.selected.push_back(list.GetItemState(r, LVIS_SELECTED) != 0);
    }
    rows.activeRow = -1;
    if (announce && table)
        for (std::size_t i = 0; i < rows.rows.size(); ++i)
            EmitChildrenChanged(table, true, static_cast<int>(i), rows.rows[i]);
}

void AccessibilityBridge::Impl::FlushList(ListView& list) {
    AtkObject* table = ExistingNode(&list);
    if (!table) return;
    ListRows& rows = RowsOf(list);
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
    if (selectionChanged) g_signal_emit_by_name(table, "selection-changed");
    // The row the keys work on, while the list has the focus.
    const int active = list.HasFocus() ? list.FocusedItem() : -1;
    if (active != rows.activeRow) {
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
    atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
    AsNode(object)->defunct = true;
    EmitChildrenChanged(parent, false, -1, object);
    g_object_unref(object);
}

void AccessibilityBridge::Impl::OnAccessibleEvent(Window& window, AccessibleEvent event) {
    if (!started) return;
    switch (event) {
        case AccessibleEvent::Destroyed:
            if (window.IsTopLevel())
                if (AtkObject* node = ExistingNode(&window)) g_signal_emit_by_name(node, "destroy");
            DropNode(&window);
            if (focused.Get() == &window) focused = WindowRef();
            break;
        case AccessibleEvent::FocusChanged: {
            if (Window* old = focused.Get(); old && old != &window)
                if (AtkObject* node = ExistingNode(old))
                    atk_object_notify_state_change(node, ATK_STATE_FOCUSED, FALSE);
            Window* oldTop = focused.Get() ? focused.Get()->TopLevel() : nullptr;
            focused = window.Ref();
            if (window.TopLevel() != oldTop)
                if (AtkObject* frame = NodeFor(window.TopLevel())) g_signal_emit_by_name(frame, "activate");
            if (AtkObject* node = NodeFor(&window))
                atk_object_notify_state_change(node, ATK_STATE_FOCUSED, TRUE);
            if (dynamic_cast<ListView*>(&window)) dirtyLists.insert(&window);
            break;
        }
        case AccessibleEvent::StateChanged: {
            // A window shown or enabled changes its descendants too; only
            // the objects a reader has seen are told. The bridge may ask
            // for more objects while it sends an event, so the ones to tell
            // are picked first.
            std::vector<std::pair<Window*, AtkObject*>> affected;
            for (auto& [w, object] : nodes)
                if (w == &window || window.IsAncestorOf(w)) affected.emplace_back(w, object);
            for (auto& [w, object] : affected) {
                AccNode* node = AsNode(object);
                const bool enabled = w->IsEnabledInTree();
                const bool showing = w->IsShownInTree();
                if (enabled != node->lastEnabled) {
                    node->lastEnabled = enabled;
                    atk_object_notify_state_change(object, ATK_STATE_ENABLED, enabled);
                    atk_object_notify_state_change(object, ATK_STATE_SENSITIVE, enabled);
                }
                if (showing != node->lastShowing) {
                    node->lastShowing = showing;
                    atk_object_notify_state_change(object, ATK_STATE_VISIBLE, w->IsVisible());
                    atk_object_notify_state_change(object, ATK_STATE_SHOWING, showing);
                }
            }
            break;
        }
        case AccessibleEvent::NameChanged:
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
    if (g_bridge) return;  // one per process: a second one stays idle
    g_bridge = impl_.get();
    SetAccessibleObserver(impl_.get());
    host.AddLoopSource(impl_.get());
}

AccessibilityBridge::~AccessibilityBridge() {
    if (g_bridge != impl_.get()) return;
    impl_->host.RemoveLoopSource(impl_.get());
    SetAccessibleObserver(nullptr);
    impl_.reset();
    g_bridge = nullptr;
}

bool AccessibilityBridge::IsStarted() const {
    return impl_ && impl_->started;
}

}  // namespace platform
