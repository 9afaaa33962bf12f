/*
 * Puts a null-tolerant front on the history that each picture carries; the manager itself keeps no
 * data, so one instance serves all pictures. Queries and undo or redo go straight to that history.
 * PushUndo has BuildAction pack the state into a heap payload and then starts a step or extends
 * the last one.
 */
#include "library/import/undo_manager.h"

#include "library/import/edit_actions.h"

using namespace Canvora;

namespace {

// The flag of the undo steps that the library's actions start.
constexpr int kLibraryStepFlag = -100;

}  // namespace

CUndoManager& CUndoManager::Instance()
{
    static CUndoManager manager;
    return manager;
}

int CUndoManager::Init(QorPicture* picture, int depth, int enable)
{
    if (!picture) return 0;
    picture->History().SetDepth(depth);
    EnableUndo(picture, enable);
    return 1;
}

void CUndoManager::EnableUndo(QorPicture* picture, int enable)
{
    if (picture) picture->History().SetEnabled(enable != 0);
}

bool CUndoManager::IsUndoEnable(QorPicture* picture)
{
    return picture && picture->History().Enabled();
}

bool CUndoManager::CanUndo(QorPicture* picture)
{
    return picture && picture->History().Query(UndoSide::Undo).steps >= 1;
}

// Zero undo steps are enough, so redo stays possible after everything was undone; the redo side
// needs at least one.
bool CUndoManager::CanRedo(QorPicture* picture)
{
    return picture && picture->History().Query(UndoSide::Undo).steps >= 0
        && picture->History().Query(UndoSide::Redo).steps >= 1;
}

bool CUndoManager::OnUndo(QorPicture* picture)
{
    return picture && picture->History().Undo() >= 0;
}

bool CUndoManager::OnRedo(QorPicture* picture)
{
    return picture && picture->History().Redo() >= 0;
}

void CUndoManager::Clear(QorPicture*)
{
}

// A nonzero side asks for the undo flag, 0 for the redo flag. With a null picture the caller's
// value stays untouched.
void CUndoManager::GetLastUndoFlag(QorPicture* picture, int* flag, int side)
{
    if (!picture) return;
    const UndoSideInfo info = picture->History().Query(side != 0 ? UndoSide::Undo : UndoSide::Redo);
    if (flag) *flag = info.flag;
}

void CUndoManager::PushUndo(QorPicture* picture, const _UndoParam* param, int number)
{
    if (!picture || !param) return;
    QorAction* last = picture->History().Query(UndoSide::Undo).lastAction;
    QorAction* action = BuildAction(picture, param, number);
    if (!action) return;
    // With newStep values 1, 0, 0 in a row, the first action is pushed and the next two are joined
    // to the last one.
    if (param->newStep == 1)
        action->Push(picture);
    else if (last)
        action->Join(last);
    else
        action->Send(kActionDestroy);  // nothing to join
}

QorAction* CUndoManager::BuildAction(QorPicture* picture, const _UndoParam* param, int number)
{
    if (!picture || !param) return nullptr;
    const QorHandle payloadHandle = qorHeapAlloc(sizeof(UndoPayload));
    auto* payload = static_cast<UndoPayload*>(qorHeapLock(payloadHandle));
    if (!payload) {
        qorHeapFree(payloadHandle);
        return nullptr;
    }
    std::size_t keptBytes = 0;
    const bool built = BuildUndoPayload(picture, *param, number, *payload, keptBytes);
    // Unlocked before the result is tested, so both ways out leave the handle unlocked.
    qorHeapUnlock(payloadHandle);
    if (!built) {
        qorHeapFree(payloadHandle);
        return nullptr;
    }
    QorAction* action = QorAction::Create();
    // From here the handle goes with the action and is not freed in this function, unlike on the
    // failing paths above.
    action->Bind(picture, payloadHandle, UndoActionProc, kLibraryStepFlag);
    action->SetKeptBytes(keptBytes);
    return action;
}
