#pragma once
// The ATK objects of the accessibility bridge (AccessibilityBridge.h): one
// GObject type for every node a screen reader sees (a window, a row of a
// list, a cell of such a row), one for the application at the root, and
// the AtkUtil hooks through which the AT-SPI bridge library finds the root
// and listens for events. The objects read the windows whenever they are
// asked; what they cannot know themselves (which windows are shown, the
// objects of a list's rows) they ask of the bridge through Tree.
//
// Only the bridge includes this: ATK's headers stay out of the toolkit.
#include <atk/atk.h>

#include <string>
#include <vector>

#include "platform/WindowRef.h"

namespace platform {

class ListView;
class Window;

namespace atk {

// Rows and cells are numbered; a list's row objects are made again when its
// rows change, and the old ones become defunct.
enum class NodeKind { Window, Row, Cell };

struct Node {
    AtkObject parent;
    NodeKind kind;
    WindowRef* window;  // the window, or the list of a row or cell
    int row;
    int column;
    std::string* name;  // what get_name last returned
    AtkObject* owner;   // a row's list or a cell's row (not counted)
    bool defunct;
    bool lastEnabled;  // as last told to readers (windows only)
    bool lastShowing;
};

// The objects of a list's rows and of their cells, as the bridge made them.
struct RowObjects {
    std::vector<AtkObject*> rows;
    std::vector<std::vector<AtkObject*>> cells;
};

// What the objects ask of the bridge.
class Tree {
public:
    virtual ~Tree() = default;
    virtual AtkObject* App() = 0;
    // The object of a window (made on first use), null for none.
    virtual AtkObject* NodeFor(Window* window) = 0;
    virtual const RowObjects& RowsOf(ListView& list) = 0;
    // The windows a reader sees below a window, and the top-level ones.
    virtual std::vector<Window*> ChildrenOf(Window& window) const = 0;
    virtual std::vector<Window*> Frames() const = 0;
};

// The tree the objects ask (null: none, and they answer as empty).
void SetTree(Tree* tree);

// The node of an object, or null when it is none of ours.
Node* AsNode(gpointer object);
// A new node (one reference, the caller's).
AtkObject* NewNode(NodeKind kind, Window& window, int row, int column, AtkObject* owner);
AtkObject* NewApplication();
// The node no longer answers for its window: readers see it as defunct.
void MarkDefunct(AtkObject* object);

// Makes the AT-SPI bridge find the root and its event listeners through us.
void InstallUtilHooks();

// children-changed::add / ::remove on parent.
void EmitChildrenChanged(AtkObject* parent, bool added, int index, AtkObject* child);

}  // namespace atk
}  // namespace platform
