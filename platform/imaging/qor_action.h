// Undo actions of the imaging platform and the undo history that a picture keeps: steps of one or
// more actions with a depth limit and a memory limit, an undo side and a redo side.
#pragma once

#include "platform/imaging/qor_heap.h"
#include "platform/imaging/qor_object.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace Canvora {

class QorPicture;
class QorAction;

// Messages to an action: destroy it, undo it, redo it.
enum ActionMessage : int { kActionDestroy = 0, kActionUndo = 1, kActionRedo = 2 };

// Called with the action, its payload, the message and 0. On kActionDestroy the callback frees
// what it owns and releases the action.
using ActionCallback = int (*)(QorAction* action, QorHandle payload, int message, int reserved);

class QorAction final : public QorObject {
public:
    static constexpr QorType kType = QorType::Action;
    static QorAction* Create();

    // Binds the action to a picture with its payload and callback; `flag` names the undo step that
    // the action starts.
    bool Bind(QorPicture* picture, QorHandle payload, ActionCallback callback, int flag);
    // The same for the platform's own actions: the handler gets the message; on kActionDestroy the
    // history releases the action after it.
    bool Bind(QorPicture* picture, std::function<void(int message)> handler, int flag);
    // Joins this action to the undo step that holds `last`; the history takes this reference.
    bool Join(QorAction* last);
    // Starts a new undo step on the picture with this action; the history takes this reference.
    bool Push(QorPicture* picture);

    QorPicture* Picture() const { return m_picture; }
    QorHandle Payload() const { return m_payload; }
    int Flag() const { return m_flag; }
    // What the action keeps to undo or redo its edit (pixels, layers), in bytes; the history's
    // memory limit counts it.
    void SetKeptBytes(std::size_t bytes) { m_keptBytes = bytes; }
    std::size_t KeptBytes() const { return m_keptBytes; }
    // Sends the message to the callback or handler. An unbound action is released on destroy.
    void Send(int message);

private:
    QorAction() : QorObject(kType) {}
    ~QorAction() override = default;

    QorPicture* m_picture = nullptr;  // not counted: the picture's history holds the action
    QorHandle m_payload = nullptr;
    ActionCallback m_callback = nullptr;
    std::function<void(int)> m_handler;
    int m_flag = 0;
    std::size_t m_keptBytes = 0;
};

// Which side of the history a query looks at.
enum class UndoSide : int { Undo = 0, Redo = 1 };

// What a query of one side gives: its steps, the flag of the step next in line and that step's
// last action.
struct UndoSideInfo {
    int steps = 0;
    int flag = 0;
    QorAction* lastAction = nullptr;
};

// What the steps of one history may keep together unless the picture's owner sets another limit.
inline constexpr std::size_t kDefaultUndoMemoryLimit = std::size_t(256) << 20;

class UndoHistory {
public:
    UndoHistory() = default;
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;
    ~UndoHistory();

    void SetDepth(int depth);
    int Depth() const { return m_depth; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool Enabled() const { return m_enabled; }
    // When the steps keep more than `bytes` together, the oldest go first; the newest always stays.
    void SetMemoryLimit(std::size_t bytes);
    std::size_t KeptBytes() const;
    // True when a new step would be kept: undo is on and no step is running.
    bool Recording() const { return m_enabled && !m_running && m_depth > 0; }

    // Take over the action's reference; refused (and the action destroyed) while undo is off or
    // a step is running.
    bool Push(QorAction* action);
    bool Join(QorAction* last, QorAction* action);
    // 0 when a step was undone or redone, -1 when there was none.
    int Undo();
    int Redo();
    UndoSideInfo Query(UndoSide side) const;

private:
    struct Step {
        int flag = 0;
        std::vector<QorAction*> actions;
    };
    static void Destroy(Step& step);
    static void DestroyAll(std::vector<Step>& steps);
    int Run(std::vector<Step>& from, std::vector<Step>& to, int message);
    // Drops the oldest steps beyond the depth and the memory limit.
    void Trim();

    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
    int m_depth = 20;
    std::size_t m_memoryLimit = kDefaultUndoMemoryLimit;
    bool m_enabled = false;
    bool m_running = false;
};

}  // namespace Canvora
