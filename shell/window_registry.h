#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

// Windows pass each other no arguments: they ask the registry by name. A
// window object is created on its first showing and afterwards only shown and
// hidden, until a flow unloads it (the object stays, the next showing loads it
// again) or discards it (the next showing creates a new one).
namespace quizdesk::ui {

class FormBase;

class WindowRegistry {
public:
    using Factory = std::function<FormBase *()>;

    void add(const QString &name, Factory factory);
    bool has(const QString &name) const { return m_factories.contains(name); }
    // Every window this deliverable has, sorted.
    QStringList names() const;

    // The existing window object, or null.
    FormBase *find(const QString &name) const;
    // The window object, created if there is none (not loaded, not shown).
    FormBase *window(const QString &name);

    // Loads the window if needed, shows it (maximised where it is a
    // maximised window) and brings it to the front. Null for an unknown name.
    FormBase *show(const QString &name);
    void hide(const QString &name);
    void unload(const QString &name);
    // Unloads the window and deletes the object once control is back in the
    // event loop (a handler may discard its own window).
    void discard(const QString &name);
    // Discards every window, without running any handler of theirs but unload.
    void discardAll();

    template <typename T> T *get(const QString &name) { return qobject_cast<T *>(window(name)); }

private:
    QHash<QString, Factory> m_factories;
    QHash<QString, QPointer<FormBase>> m_windows;
};

WindowRegistry &windows();

// Ends the program: every window closes at once and the event loop ends.
void endProgram();

} // namespace quizdesk::ui
