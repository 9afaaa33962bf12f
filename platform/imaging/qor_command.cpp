/*
 * Runs an automatic adjustment on a picture by number. A context holds one reference each to a
 * picture and a tool list; RunCommand finds the tool whose type equals the command, and the tool
 * turns layer 1's histograms into channel tables and applies them with an undo step. Both must be
 * set first, or the command returns 0.
 */
#include "platform/imaging/qor_command.h"

#include "platform/imaging/auto_adjust.h"
#include "platform/imaging/qor_picture.h"
#include "platform/imaging/table_step.h"

#include <algorithm>

namespace Canvora {
namespace {

// Retains the new object before releasing the old one, so putting the same object into its slot
// again cannot delete it in between. Null on either side is skipped.
template <class T>
void replaceCounted(T*& slot, T* object)
{
    if (object) object->Retain();
    if (slot) slot->Release();
    slot = object;
}

}  // namespace

QorToolList* QorToolList::Create()
{
    return new QorToolList;
}

QorToolList::~QorToolList()
{
    for (QorObject* item : m_items) item->Release();
}

bool QorToolList::Add(QorObject* object, int position)
{
    if (!object || position < -1 || position > static_cast<int>(m_items.size())) return false;
    object->Retain();
    m_items.insert(position == -1 ? m_items.end() : m_items.begin() + position, object);
    return true;
}

// Gives a borrowed pointer to the first match; a later object of the same type is not reached.
QorObject* QorToolList::Find(QorType type) const
{
    const auto it = std::find_if(m_items.begin(), m_items.end(), [type](QorObject* o) { return o->type() == type; });
    return it == m_items.end() ? nullptr : *it;
}

QorTool* QorTool::Create(QorType type)
{
    return type == QorType::EnhanceTool || type == QorType::FixTool ? new QorTool(type) : nullptr;
}

bool QorTool::Run(QorPicture& picture) const
{
    const QorLayer* layer = picture.Layer(1);
    if (!layer || layer->Pixels().isNull()) return false;
    const ChannelHistograms histograms = HistogramsOf(layer->Pixels());
    const ChannelTables tables = type() == QorType::EnhanceTool ? EnhanceTables(histograms) : FixTables(histograms);
    // Tables that would change nothing end the run here, before an undo step is asked for.
    if (!TablesChange(tables, histograms)) return false;
    return AdjustLayerWithUndo(picture, 1, tables, histograms, static_cast<int>(type()));
}

QorCommandContext* QorCommandContext::Create()
{
    return new QorCommandContext;
}

QorCommandContext::~QorCommandContext()
{
    replaceCounted(m_picture, static_cast<QorPicture*>(nullptr));
    replaceCounted(m_tools, static_cast<QorToolList*>(nullptr));
}

void QorCommandContext::SetPicture(QorPicture* picture)
{
    replaceCounted(m_picture, picture);
}

void QorCommandContext::SetToolList(QorToolList* tools)
{
    replaceCounted(m_tools, tools);
}

int QorCommandContext::RunCommand(int command)
{
    if (!m_picture || !m_tools) return 0;
    // The list takes objects of any type, so the pointer is used only after the next line has
    // limited the command to the two tool types.
    const auto* tool = static_cast<const QorTool*>(m_tools->Find(static_cast<QorType>(command)));
    if (!tool || (command != int(QorType::EnhanceTool) && command != int(QorType::FixTool))) return 0;
    return tool->Run(*m_picture) ? 1 : 0;
}

}  // namespace Canvora
