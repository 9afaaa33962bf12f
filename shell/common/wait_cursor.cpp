#include "shell/common/wait_feedback.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>

namespace {

int g_nesting = 0;

// +1 for a new object, -1 for one that ends: the busy cursor goes on with the first and off with the last.
void step(int delta)
{
    const int before = g_nesting;
    g_nesting = std::max(0, g_nesting + delta);
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (before == 0 && g_nesting == 1) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    if (before == 1 && g_nesting == 0) QGuiApplication::restoreOverrideCursor();
}

}  // namespace

CWaitCursor::CWaitCursor()
{
    step(+1);
}

CWaitCursor::~CWaitCursor()
{
    step(-1);
}
