/*
 * Creates, counts and copies the platform's objects through plain functions. Qor0CreateObj maps a
 * type code to the class's own Create, and the new object starts with one reference.
 */
#include "platform/imaging/qor_object.h"

#include "platform/imaging/qor_action.h"
#include "platform/imaging/qor_command.h"
#include "platform/imaging/qor_layer.h"
#include "platform/imaging/qor_picture.h"

namespace Canvora {

void QorObject::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means the last reference. The
    // acquire-release order makes other threads' earlier changes visible before the delete.
    if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

QorObject* Qor0CreateObj(std::uint32_t type)
{
    switch (static_cast<QorType>(type)) {
    case QorType::Picture: return QorPicture::Create();
    case QorType::Layer: return QorLayer::Create();
    case QorType::Action: return QorAction::Create();
    case QorType::CommandContext: return QorCommandContext::Create();
    case QorType::ToolList: return QorToolList::Create();
    case QorType::EnhanceTool:
    case QorType::FixTool: return QorTool::Create(static_cast<QorType>(type));
    }
    // Reached by codes that no case names.
    return nullptr;
}

void Qor0Retain(QorObject* object)
{
    if (object) object->Retain();
}

void Qor0Release(QorObject* object)
{
    if (object) object->Release();
}

QorObject* Qor0CopyObject(const QorObject* object)
{
    return object ? object->Clone() : nullptr;
}

}  // namespace Canvora
