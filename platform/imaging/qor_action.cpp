/*
 * Implements undo actions and the history that owns them. An action carries either a callback or a
 * handler, and Send() delivers destroy, undo and redo messages to it. Push() and Join() hand the
 * action to the history, which destroys it when refused, trimmed or cleared. Undo and redo move
 * whole steps between two stacks whose newest step is at the back.
 */
#include "platform/imaging/qor_action.h"

#include "platform/imaging/qor_picture.h"

#include <algorithm>

namespace Canvora {

QorAction* QorAction::Create()
{
    return new QorAction;
}

bool QorAction::Bind(QorPicture* picture, QorHandle payload, ActionCallback callback, int flag)
{
    if (!picture || !callback) return false;
    m_picture = picture;
    m_payload = payload;
    m_callback = callback;
    // Each Bind() clears the other kind of target, because Send() tries the callback first and
    // would never reach a handler beside it.
    m_handler = nullptr;
    m_flag = flag;
    return true;
}

bool QorAction::Bind(QorPicture* picture, std::function<void(int)> handler, int flag)
{
    if (!picture || !handler) return false;
    m_picture = picture;
    m_payload = nullptr;
    m_callback = nullptr;
    m_handler = std::move(handler);
    m_flag = flag;
    return true;
}

// The caller's reference is used up even when this returns false, so the action must not be
// touched after a refusal.
bool QorAction::Join(QorAction* last)
{
    if (!last || !last->m_picture) {
        Send(kActionDestroy);
        return false;
    }
    return last->m_picture->History().Join(last, this);
}

bool QorAction::Push(QorPicture* picture)
{
    // An unbound action takes on the picture here; one bound to a different picture is refused and
    // destroyed.
    if (!picture || (m_picture && m_picture != picture)) {
        Send(kActionDestroy);
        return false;
    }
    m_picture = picture;
    return picture->History().Push(this);
}

void QorAction::Send(int message)
{
    if (m_callback) {
        m_callback(this, m_payload, message, 0);  // on destroy the callback releases the action
        return;
    }
    if (m_handler) m_handler(message);
    // Release comes last because it may delete this action together with the handler that has just
    // run.
    if (message == kActionDestroy) Release();
}

UndoHistory::~UndoHistory()
{
    DestroyAll(m_undo);
    DestroyAll(m_redo);
}

void UndoHistory::Destroy(Step& step)
{
    for (QorAction* action : step.actions) action->Send(kActionDestroy);
    step.actions.clear();
}

void UndoHistory::DestroyAll(std::vector<Step>& steps)
{
    for (Step& step : steps) Destroy(step);
    steps.clear();
}

void UndoHistory::SetDepth(int depth)
{
    // A negative depth counts as 0, which drops every undo step and makes Recording() false.
    m_depth = std::max(depth, 0);
    Trim();
}

void UndoHistory::SetMemoryLimit(std::size_t bytes)
{
    m_memoryLimit = bytes;
    Trim();
}

// Counts both sides, so redo steps use up the limit too, although Trim() drops only undo steps.
std::size_t UndoHistory::KeptBytes() const
{
    std::size_t bytes = 0;
    for (const std::vector<Step>* side : {&m_undo, &m_redo})
        for (const Step& step : *side)
            for (const QorAction* action : step.actions) bytes += action->KeptBytes();
    return bytes;
}

// With a limit of 256 MB, three undo steps of 100 MB lose the oldest and keep 200 MB. A single
// step of 300 MB stays, since the memory rule stops at one step; the depth rule does not.
void UndoHistory::Trim()
{
    auto dropOldest = [this] {
        Destroy(m_undo.front());
        m_undo.erase(m_undo.begin());
    };
    while (static_cast<int>(m_undo.size()) > m_depth) dropOldest();
    while (m_undo.size() > 1 && KeptBytes() > m_memoryLimit) dropOldest();
}

bool UndoHistory::Push(QorAction* action)
{
    if (!Recording()) {
        action->Send(kActionDestroy);
        return false;
    }
    // The redo steps build on the state before this new edit, so they cannot be replayed after it.
    DestroyAll(m_redo);
    m_undo.push_back({action->Flag(), {action}});
    Trim();
    return true;
}

bool UndoHistory::Join(QorAction* last, QorAction* action)
{
    auto holdsLast = [last](const Step& step) {
        return std::find(step.actions.begin(), step.actions.end(), last) != step.actions.end();
    };
    // Searches from the newest step back, and only on the undo side: an action whose step has been
    // undone can no longer be joined.
    const auto step = std::find_if(m_undo.rbegin(), m_undo.rend(), holdsLast);
    if (!m_enabled || m_running || step == m_undo.rend()) {
        action->Send(kActionDestroy);
        return false;
    }
    step->actions.push_back(action);
    Trim();
    return true;
}

int UndoHistory::Run(std::vector<Step>& from, std::vector<Step>& to, int message)
{
    if (from.empty() || m_running) return -1;
    Step step = std::move(from.back());
    from.pop_back();
    // While this is set, Push() and Join() refuse actions and a nested Undo() or Redo() returns
    // -1, so a handler that edits the picture cannot change the stacks during the run.
    m_running = true;
    // An undo runs the step's actions last to first, a redo first to last.
    if (message == kActionUndo) {
        // Later actions may rest on earlier ones: a step of A then B is undone as B, A and redone
        // as A, B.
        for (auto it = step.actions.rbegin(); it != step.actions.rend(); ++it) (*it)->Send(message);
    } else {
        for (QorAction* action : step.actions) action->Send(message);
    }
    m_running = false;
    to.push_back(std::move(step));
    return 0;
}

int UndoHistory::Undo()
{
    return Run(m_undo, m_redo, kActionUndo);
}

int UndoHistory::Redo()
{
    return Run(m_redo, m_undo, kActionRedo);
}

UndoSideInfo UndoHistory::Query(UndoSide side) const
{
    const std::vector<Step>& steps = side == UndoSide::Undo ? m_undo : m_redo;
    UndoSideInfo info;
    info.steps = static_cast<int>(steps.size());
    if (!steps.empty()) {
        info.flag = steps.back().flag;
        // A step always starts with one action, so back() is valid here. The pointer stays the
        // history's and lasts only as long as its step.
        info.lastAction = steps.back().actions.back();
    }
    return info;
}

}  // namespace Canvora
