#include "shell/window_registry.h"

#include "shell/form_base.h"

#include <QCoreApplication>

namespace quizdesk::ui {

void WindowRegistry::add(const QString &name, Factory factory) { m_factories.insert(name, std::move(factory)); }

QStringList WindowRegistry::names() const
{
    QStringList all = m_factories.keys();
    all.sort();
    return all;
}

FormBase *WindowRegistry::find(const QString &name) const { return m_windows.value(name); }

FormBase *WindowRegistry::window(const QString &name)
{
    if (FormBase *existing = find(name))
        return existing;
    const auto factory = m_factories.find(name);
    if (factory == m_factories.end())
        return nullptr;
    FormBase *created = (*factory)();
    m_windows.insert(name, created);
    return created;
}

FormBase *WindowRegistry::show(const QString &name)
{
    FormBase *form = window(name);
    if (!form)
        return nullptr;
    form->load();
    if (find(name) != form) // the load discarded the window again
        return nullptr;
    form->showPlaced();
    form->raise();
    form->activateWindow();
    return form;
}

void WindowRegistry::hide(const QString &name)
{
    if (FormBase *form = find(name))
        form->hide();
}

void WindowRegistry::unload(const QString &name)
{
    if (FormBase *form = find(name))
        form->unload();
}

void WindowRegistry::discard(const QString &name)
{
    const QPointer<FormBase> form = m_windows.take(name);
    if (!form)
        return;
    form->unload();
    form->hide();
    form->deleteLater();
}

void WindowRegistry::discardAll()
{
    const QStringList names = m_windows.keys();
    for (const QString &name : names)
        discard(name);
}

WindowRegistry &windows()
{
    static WindowRegistry registry;
    return registry;
}

void endProgram()
{
    windows().discardAll();
    QCoreApplication::quit();
}

} // namespace quizdesk::ui
