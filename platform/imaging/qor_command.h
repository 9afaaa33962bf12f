// Commands of the imaging platform: a command context names a picture and a tool list, and runs
// the command of one of the list's tools on the picture. The tools are the automatic enhance (787)
// and the automatic fix (781) of layer 1; each run that changes the pixels records one undo step
// (flagged with the command's number) that restores them exactly.
#pragma once

#include "platform/imaging/qor_object.h"

#include <vector>

namespace Canvora {

class QorPicture;

class QorToolList final : public QorObject {
public:
    static constexpr QorType kType = QorType::ToolList;
    static QorToolList* Create();
    // Adds the object at `position` (-1: last); the list takes its own reference.
    bool Add(QorObject* object, int position);
    QorObject* Find(QorType type) const;

private:
    QorToolList() : QorObject(kType) {}
    ~QorToolList() override;
    std::vector<QorObject*> m_items;
};

// An automatic adjustment tool (type EnhanceTool or FixTool).
class QorTool final : public QorObject {
public:
    static QorTool* Create(QorType type);
    // Adjusts layer 1 of the picture; true when its pixels changed.
    bool Run(QorPicture& picture) const;

private:
    explicit QorTool(QorType type) : QorObject(type) {}
    ~QorTool() override = default;
};

class QorCommandContext final : public QorObject {
public:
    static constexpr QorType kType = QorType::CommandContext;
    static QorCommandContext* Create();
    void SetPicture(QorPicture* picture);
    void SetToolList(QorToolList* tools);
    // Runs the command of the tool whose type is `command`; nonzero when the picture changed.
    int RunCommand(int command);

private:
    QorCommandContext() : QorObject(kType) {}
    ~QorCommandContext() override;
    QorPicture* m_picture = nullptr;
    QorToolList* m_tools = nullptr;
};

}  // namespace Canvora
