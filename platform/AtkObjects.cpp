/*
 * Implements the GObject types a screen reader walks: one node type whose instances stand for a
 * window, a list row or a row's cell, and an application type at the root, plus the AtkUtil hooks
 * the AT-SPI bridge calls. Each callback turns its object into a Node, then into a live Window
 * through WindowOf, and reads its answer from that window at call time. What it cannot work out
 * itself (the frames, a window's reader-visible children, a list's row and cell objects) it asks
 * of the Tree set with SetTree. A null tree or a defunct node makes the callbacks answer as empty,
 * invalid or defunct.
 */
#include "platform/AtkObjects.h"

// ATK is a C library built on GObject; the object types below are
// registered by hand (the G_DEFINE_TYPE macros are C).
#include <unordered_map>
#include <utility>

#include "platform/Host.h"
#include "platform/ListView.h"
#include "platform/Messages.h"
#include "platform/Window.h"

namespace platform::atk {

namespace {

// Class structure of the node type; it adds nothing to AtkObjectClass, and its size is what
// AccNodeType registers.
struct AccNodeClass {
    AtkObjectClass parent;
};

// Instance of the root application object, with no state beyond AtkObject.
struct AccApp {
    AtkObject parent;
};

struct AccAppClass {
    AtkObjectClass parent;
};

GType AccNodeType();
GType AccAppType();

// The tree every callback asks, set by SetTree; while it is null the callbacks answer as if there
// were no windows.
Tree* g_tree = nullptr;

// --- Helpers on windows ------------------------------------------------------------------------

Window* WindowOf(const Node* node) {
    // Null for a null node, a defunct one or one without a reference; otherwise whatever the
    // reference's Get returns. Because defunct nodes never resolve, every callback built on this
    // treats them as gone.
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
    // Roles without an ATK counterpart here, Hidden and Unknown included, fall through to a plain
    // panel.
    return ATK_ROLE_PANEL;
}

// Joins the row's non-empty cells with a comma and space, skipping empty cells so no doubled
// separators appear: cells "a", "", "b" give "a, b". An all-empty row gets an empty name.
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
Rect ExtentsOf(const Node* node) {
    Window* w = WindowOf(node);
    if (!w) return {};
    Rect r = w->WindowRect();
    // Rows and cells are measured from the list's item rectangle, converted from client to screen
    // coordinates. A row or cell whose window is not a ListView has no extents.
    if (node->kind != NodeKind::Window) {
        auto* list = dynamic_cast<ListView*>(w);
        if (!list) return {};
        Rect item = list->ClientToScreen(list->ItemRect(node->row));
        if (node->kind == NodeKind::Cell) {
            int left = 0;
            // A cell's left edge is the sum of the widths of the columns before it: with widths
            // 100 and 50, column 2 starts 150 right of the item's left and spans its own column's
            // width.
            for (int c = 0; c < node->column; ++c) left += list->GetColumnWidth(c);
            item = Rect{item.left + left, item.top, item.left + left + list->GetColumnWidth(node->column),
                        item.bottom};
        }
        r = item;
    }
    // Window and item rectangles are in logical units here; multiplying by the host scale gives
    // display pixels, so at scale 2 a left edge of 10 becomes 20.
    const int scale = Host::Current().Scale();
    return Rect{r.left * scale, r.top * scale, r.right * scale, r.bottom * scale};
}

// --- AtkObject of a node ---------------------------------------------------------------------

const gchar* NodeGetName(AtkObject* object) {
    // The name is rebuilt on every call and kept in the node's own string, so the returned pointer
    // stays valid until the next call on the same node. A missing or defunct window gives an empty
    // string.
    Node* node = AsNode(object);
    Window* w = WindowOf(node);
    if (!w) return "";
    switch (node->kind) {
        // Top-level windows are named by their title text, other windows by their accessible name.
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

// Rows and cells report their table roles even when defunct; only window nodes consult the window,
// and they give ATK_ROLE_INVALID once it is gone.
AtkRole NodeGetRole(AtkObject* object) {
    Node* node = AsNode(object);
    if (!node) return ATK_ROLE_INVALID;
    if (node->kind == NodeKind::Row) return ATK_ROLE_TABLE_ROW;
    if (node->kind == NodeKind::Cell) return ATK_ROLE_TABLE_CELL;
    Window* w = WindowOf(node);
    return w ? AtkRoleOf(w->GetAccessibleRole()) : ATK_ROLE_INVALID;
}

AtkObject* NodeGetParent(AtkObject* object) {
    Node* node = AsNode(object);
    if (!node || !g_tree) return nullptr;
    // Rows and cells report the owner stored at creation (a row's list, a cell's row), or null
    // once defunct.
    if (node->kind != NodeKind::Window) return node->defunct ? nullptr : node->owner;
    Window* w = WindowOf(node);
    if (!w) return nullptr;
    // Top-level windows hang under the application root, and others under the node the tree gives
    // for their parent window.
    if (w->IsTopLevel()) return g_tree->App();
    return g_tree->NodeFor(w->Parent());
}

// A row counts one child per column of its list and a cell none. A list counts the row objects the
// tree holds, and any other window counts the windows the tree lists below it.
gint NodeGetNChildren(AtkObject* object) {
    Node* node = AsNode(object);
    Window* w = WindowOf(node);
    if (!w || !g_tree) return 0;
    if (node->kind == NodeKind::Row) return static_cast<ListView*>(w)->GetColumnCount();
    if (node->kind == NodeKind::Cell) return 0;
    if (auto* list = dynamic_cast<ListView*>(w)) return static_cast<gint>(g_tree->RowsOf(*list).rows.size());
    return static_cast<gint>(g_tree->ChildrenOf(*w).size());
}

// Returns a new reference for the caller to release. Rows and lists take their children from the
// tree's row and cell tables, other windows from NodeFor. Cells, negative indices and indices out
// of range give null.
AtkObject* NodeRefChild(AtkObject* object, gint i) {
    Node* node = AsNode(object);
    Window* w = WindowOf(node);
    if (!w || !g_tree || i < 0) return nullptr;
    AtkObject* child = nullptr;
    if (node->kind == NodeKind::Row) {
        auto& rows = g_tree->RowsOf(*static_cast<ListView*>(w));
        // Both the row's own index and i are checked against the tree's cell table before it is
        // indexed.
        if (node->row < static_cast<int>(rows.cells.size()) &&
            i < static_cast<gint>(rows.cells[static_cast<std::size_t>(node->row)].size()))
            child = rows.cells[static_cast<std::size_t>(node->row)][static_cast<std::size_t>(i)];
    } else if (node->kind == NodeKind::Window) {
        if (auto* list = dynamic_cast<ListView*>(w)) {
            auto& rows = g_tree->RowsOf(*list);
            if (i < static_cast<gint>(rows.rows.size())) child = rows.rows[static_cast<std::size_t>(i)];
        } else {
            std::vector<Window*> children = g_tree->ChildrenOf(*w);
            if (i < static_cast<gint>(children.size()))
                child = g_tree->NodeFor(children[static_cast<std::size_t>(i)]);
        }
    }
    // g_object_ref gives the caller its own reference, as ATK's ref_child requires.
    return child ? static_cast<AtkObject*>(g_object_ref(child)) : nullptr;
}

gint NodeGetIndexInParent(AtkObject* object) {
    Node* node = AsNode(object);
    Window* w = WindowOf(node);
    if (!w || !g_tree) return -1;
    // Rows and cells report their stored index. A window is looked up among the frames when it is
    // top-level, or else among its parent's reader-visible children, giving -1 when the tree does
    // not list it.
    if (node->kind == NodeKind::Row) return node->row;
    if (node->kind == NodeKind::Cell) return node->column;
    std::vector<Window*> siblings = w->IsTopLevel() ? g_tree->Frames() : g_tree->ChildrenOf(*w->Parent());
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == w) return static_cast<gint>(i);
    return -1;
}

// A status text is a polite live region: readers speak its changes
// without moving the focus there.
AtkAttributeSet* NodeGetAttributes(AtkObject* object) {
    Node* node = AsNode(object);
    Window* w = WindowOf(node);
    // Only window nodes with the status-bar role get attributes; every other node returns null, an
    // empty set.
    if (!w || node->kind != NodeKind::Window || w->GetAccessibleRole() != AccessibleRole::StatusBar)
        return nullptr;
    AtkAttributeSet* attributes = nullptr;
    // Each attribute and both of its strings are newly allocated with GLib's allocator and
    // appended in order, so the caller frees the whole set.
    for (const auto& [name, value] : {std::pair{"live", "polite"}, std::pair{"container-live", "polite"}}) {
        auto* attribute = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
        attribute->name = g_strdup(name);
        attribute->value = g_strdup(value);
        attributes = g_slist_append(attributes, attribute);
    }
    return attributes;
}

AtkStateSet* NodeRefStateSet(AtkObject* object) {
    AtkStateSet* set = atk_state_set_new();
    Node* node = AsNode(object);
    Window* w = WindowOf(node);
    // A node without a live window, a defunct one included, carries only the defunct state.
    if (!w) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    const bool enabled = w->IsEnabledInTree();
    const bool showing = w->IsShownInTree();
    // ENABLED and SENSITIVE are added together, so readers that check either one agree.
    if (enabled) {
        atk_state_set_add_state(set, ATK_STATE_ENABLED);
        atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    if (w->IsVisible()) atk_state_set_add_state(set, ATK_STATE_VISIBLE);
    if (showing) atk_state_set_add_state(set, ATK_STATE_SHOWING);
    if (node->kind == NodeKind::Window) {
        if (w->TakesFocus()) atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
        if (w->HasFocus()) atk_state_set_add_state(set, ATK_STATE_FOCUSED);
        // A frame is active when the focused window is the frame itself or one of its descendants.
        if (w->IsTopLevel()) {
            Window* focus = Window::Focus();
            if (focus && (focus == w || w->IsAncestorOf(focus)))
                atk_state_set_add_state(set, ATK_STATE_ACTIVE);
        }
        // Lists announce that they manage their descendants because their row and cell objects are
        // made again whenever the rows change.
        if (dynamic_cast<ListView*>(w)) atk_state_set_add_state(set, ATK_STATE_MANAGES_DESCENDANTS);
        if (w->GetAccessibleRole() == AccessibleRole::Label ||
            w->GetAccessibleRole() == AccessibleRole::StatusBar)
            atk_state_set_add_state(set, ATK_STATE_SINGLE_LINE);
        return set;
    }
    // From here the node is a row or a cell, and its window is its list.
    auto* list = static_cast<ListView*>(w);
    // A row or cell at or beyond the list's current item count is defunct; for example, row 5 of a
    // list that now holds 5 items.
    if (node->row >= list->GetItemCount()) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    // Row and cell objects are transient, since they are replaced when the list's rows change.
    atk_state_set_add_state(set, ATK_STATE_TRANSIENT);
    if (node->kind == NodeKind::Row) {
        atk_state_set_add_state(set, ATK_STATE_SELECTABLE);
        atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
        if (list->GetItemState(node->row, LVIS_SELECTED)) atk_state_set_add_state(set, ATK_STATE_SELECTED);
        // A row is focused only while the list holds the focus and the list's focused item is this
        // row.
        if (list->HasFocus() && list->FocusedItem() == node->row)
            atk_state_set_add_state(set, ATK_STATE_FOCUSED);
    }
    return set;
}

// Runs for every new instance before NewNode fills it in. GObject zero-fills the instance and runs
// no C++ constructors, so the WindowRef and name string are allocated here and deleted in
// NodeFinalize.
void NodeInit(GTypeInstance* instance, gpointer) {
    auto* node = reinterpret_cast<Node*>(instance);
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

// The parent class, saved in NodeClassInit, whose finalize NodeFinalize chains to.
GObjectClass* g_nodeParentClass = nullptr;

void NodeFinalize(GObject* object) {
    auto* node = reinterpret_cast<Node*>(object);
    delete node->window;
    delete node->name;
    // Chaining up lets AtkObject and GObject release their own state.
    g_nodeParentClass->finalize(object);
}

// --- AtkComponent: where a node is ----------------------------------------------------------

void NodeGetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                    AtkCoordType coords) {
    Node* node = AsNode(component);
    Rect r = ExtentsOf(node);
    // Screen extents are in display pixels. For both window-relative and parent-relative
    // coordinates, the top-level window's origin, scaled the same way, is subtracted.
    if (coords == ATK_XY_WINDOW || coords == ATK_XY_PARENT) {
        Window* w = WindowOf(node);
        Window* top = w ? w->TopLevel() : nullptr;
        if (top) {
            const int scale = Host::Current().Scale();
            const Rect t = top->WindowRect();
            // At scale 2, a frame at logical 100,50 and a node at screen pixels 260,140 give
            // window coordinates 60,40.
            r = Rect{r.left - t.left * scale, r.top - t.top * scale, r.right - t.left * scale,
                     r.bottom - t.top * scale};
        }
    }
    // Each out pointer may be null and is then skipped.
    if (x) *x = r.left;
    if (y) *y = r.top;
    if (width) *width = r.Width();
    if (height) *height = r.Height();
}

gboolean NodeGrabFocus(AtkComponent* component) {
    Node* node = AsNode(component);
    Window* w = WindowOf(node);
    // Cells never take focus. Focusing a row focuses its list and selects the row through
    // SelectByKey.
    if (!w || node->kind == NodeKind::Cell) return FALSE;
    if (node->kind == NodeKind::Row) {
        w->SetFocus();
        static_cast<ListView*>(w)->SelectByKey(node->row);
        return TRUE;
    }
    // Other windows take focus only when they accept it and are enabled in the tree.
    if (!w->TakesFocus() || !w->IsEnabledInTree()) return FALSE;
    w->SetFocus();
    return TRUE;
}

// Fills the AtkComponent vtable, which provides only extents and focus.
void NodeComponentInit(gpointer iface, gpointer) {
    auto* c = static_cast<AtkComponentIface*>(iface);
    c->get_extents = NodeGetExtents;
    c->grab_focus = NodeGrabFocus;
}

// --- AtkAction: press a button, activate a row ----------------------------------------------

const char* ActionNameOf(Node* node) {
    // The node's single action: rows activate and push-button windows press. Every other node, and
    // any node without a live window, has none.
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
    Node* node = AsNode(action);
    const char* name = ActionNameOf(node);
    Window* w = WindowOf(node);
    // Only index 0 exists, and a window that is disabled in the tree refuses the action.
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
    // Selection works only on a list's own window node. Rows, cells and non-list windows yield
    // null, so every selection call then fails or returns zero.
    Node* node = AsNode(object);
    return node && node->kind == NodeKind::Window ? dynamic_cast<ListView*>(WindowOf(node)) : nullptr;
}

gboolean NodeAddSelection(AtkSelection* selection, gint i) {
    ListView* list = TableOf(selection);
    // Indices are checked against the list's current item count, not against the tree's row
    // objects.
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
    if (!list || !g_tree) return nullptr;
    int row = -1;
    // Finds the i-th selected row by calling GetNextItem i+1 times, starting from -1. With rows 2
    // and 7 selected, i = 1 steps to 2 and then to 7; running out of selected rows gives null.
    for (int n = 0; n <= i; ++n) {
        row = list->GetNextItem(row, LVNI_SELECTED);
        if (row < 0) return nullptr;
    }
    auto& rows = g_tree->RowsOf(*list);
    // A row beyond the tree's row objects gives null rather than indexing past them.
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

// Saves the parent class for NodeFinalize's chain-up, then installs the AtkObject callbacks.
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
    atk->get_attributes = NodeGetAttributes;
}

GType AccNodeType() {
    // The static local makes the type registration happen once, on the first call.
    static GType type = [] {
        GTypeInfo info{};
        info.class_size = sizeof(AccNodeClass);
        info.class_init = NodeClassInit;
        info.instance_size = sizeof(Node);
        info.instance_init = NodeInit;
        GType t = g_type_register_static(ATK_TYPE_OBJECT, "ScoutrelAccessible", &info, GTypeFlags(0));
        // The interfaces are attached right after registration, before any instance of the type is
        // made.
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
    // Falls back to a fixed name when GLib has no program name set.
    const gchar* name = g_get_prgname();
    return name ? name : "scoutrel";
}

gint AppGetNChildren(AtkObject*) {
    // The root's children are the tree's frames, in the tree's order.
    return g_tree ? static_cast<gint>(g_tree->Frames().size()) : 0;
}

// Returns a new reference for the caller, or null for an index out of range or a frame without a
// node.
AtkObject* AppRefChild(AtkObject*, gint i) {
    if (!g_tree || i < 0) return nullptr;
    std::vector<Window*> frames = g_tree->Frames();
    if (i >= static_cast<gint>(frames.size())) return nullptr;
    AtkObject* child = g_tree->NodeFor(frames[static_cast<std::size_t>(i)]);
    return child ? static_cast<AtkObject*>(g_object_ref(child)) : nullptr;
}

void AppClassInit(gpointer klass, gpointer) {
    auto* atk = static_cast<AtkObjectClass*>(klass);
    atk->get_name = AppGetName;
    atk->get_n_children = AppGetNChildren;
    atk->ref_child = AppRefChild;
}

void AppInit(GTypeInstance* instance, gpointer) {
    // AtkObject's default get_role returns this field, so the application class needs no get_role
    // of its own.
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
    // What removing a global listener needs: the signal that was hooked and the id of the hook.
    guint signalId;
    gulong hookId;
};
// Maps the keys handed to the bridge to their hooks; being a function-local static, it exists
// whenever it is first used.
std::unordered_map<guint, Listener>& Listeners() {
    static std::unordered_map<guint, Listener> listeners;
    return listeners;
}

// The bridge asks for events by name: "window:activate" (the window
// interface's signal), or "Toolkit:AtkObject:state-change" (a type and its
// signal). Each becomes an emission hook on that signal.
guint UtilAddGlobalEventListener(GSignalEmissionHook listener, const gchar* eventType) {
    // Keys start at 1 because 0 is the failure return.
    static guint nextKey = 1;
    // Splits into at most three parts: "window:activate" gives window and activate, while
    // "Toolkit:AtkObject:state-change" gives Toolkit, AtkObject and state-change.
    gchar** parts = g_strsplit(eventType, ":", 3);
    guint key = 0;
    const bool isWindow = parts[0] && g_str_equal(parts[0], "window");
    // A window event uses the type AtkWindow and takes its signal from the second part. Any other
    // event takes the type from the second part and the signal from the third, so a two-part name
    // that is not a window event has no signal and fails.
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
                // A copy of the event name becomes the hook's data, and GLib frees it with the
                // hook. Detail 0 hooks every detail of the signal.
                gulong hook = g_signal_add_emission_hook(signalId, 0, listener, g_strdup(eventType), g_free);
                Listeners()[key] = Listener{signalId, hook};
            }
        }
    }
    g_strfreev(parts);
    // 0 when the name is malformed or its type or signal is unknown.
    return key;
}

void UtilRemoveGlobalEventListener(guint key) {
    auto it = Listeners().find(key);
    // Unknown keys, 0 included, are ignored.
    if (it == Listeners().end()) return;
    g_signal_remove_emission_hook(it->second.signalId, it->second.hookId);
    Listeners().erase(it);
}

guint UtilAddKeyEventListener(AtkKeySnoopFunc, gpointer) {
    // Key snooping is not offered: 0 tells the bridge that no listener was added.
    return 0;
}

void UtilRemoveKeyEventListener(guint) {}

AtkObject* UtilGetRoot() {
    return g_tree ? g_tree->App() : nullptr;
}

const gchar* UtilGetToolkitName() {
    return "scoutrel-platform";
}

const gchar* UtilGetToolkitVersion() {
    return "1";
}

}  // namespace

// The detail is part of the signal name; nothing is emitted unless both objects are given.
void EmitChildrenChanged(AtkObject* parent, bool added, int index, AtkObject* child) {
    if (!parent || !child) return;
    g_signal_emit_by_name(parent, added ? "children-changed::add" : "children-changed::remove", index, child);
}

void SetTree(Tree* tree) {
    g_tree = tree;
}

Node* AsNode(gpointer object) {
    // The instance type check rejects objects of any other type, the application root included.
    return object && G_TYPE_CHECK_INSTANCE_TYPE(object, AccNodeType()) ? static_cast<Node*>(object) : nullptr;
}

AtkObject* NewNode(NodeKind kind, Window& window, int row, int column, AtkObject* owner) {
    // g_object_new runs NodeInit first, so the window reference and name string already exist and
    // are assigned into.
    auto* object = static_cast<AtkObject*>(g_object_new(AccNodeType(), nullptr));
    Node* node = AsNode(object);
    node->kind = kind;
    *node->window = window.Ref();
    node->row = row;
    node->column = column;
    node->owner = owner;
    // The last-told states start at the window's states at creation.
    node->lastEnabled = window.IsEnabledInTree();
    node->lastShowing = window.IsShownInTree();
    return object;
}

AtkObject* NewApplication() {
    return static_cast<AtkObject*>(g_object_new(AccAppType(), nullptr));
}

void MarkDefunct(AtkObject* object) {
    // From then on the node no longer resolves its window; objects that are not nodes are ignored.
    if (Node* node = AsNode(object)) node->defunct = true;
}

void InstallUtilHooks() {
    // Takes a reference to the AtkUtil class and overwrites its vtable, so ATK's root and listener
    // entry points dispatch to the functions here; the class reference is never released.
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
}

}  // namespace platform::atk
