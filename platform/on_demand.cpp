#include "platform/on_demand.h"

#include "build_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace quizdesk::platform {

namespace {

QString g_folder;
QHash<int, void *> g_loaded; // module -> dlopen handle, kept until the program ends

const char *fileName(OnDemand module)
{
    switch (module) {
    case OnDemand::Progress:
        return "progress.so";
    case OnDemand::Printing:
        return "printing.so";
    }
    return "";
}

QString reinstall() { return QStringLiteral("Reinstalling %1 repairs it.").arg(QStringLiteral(QUIZDESK_TITLE)); }

// dlerror() without the file name it starts with, which the message gives already.
QString loaderError(const QString &path)
{
    QString text = QString::fromLocal8Bit(dlerror());
    const QString prefix = QFile::encodeName(path) + QStringLiteral(": ");
    if (text.startsWith(prefix))
        text.remove(0, prefix.size());
    return text;
}

// Whether the file is an ELF object cut short (an interrupted copy, a full
// disk): the loader maps what its program headers promise and would crash
// on touching what is not there. Anything else that is wrong the loader
// itself reports.
bool cutShort(const QString &path)
{
    QFile file(path);
    ElfW(Ehdr) header;
    if (!file.open(QIODevice::ReadOnly) || file.read(reinterpret_cast<char *>(&header), sizeof header) != sizeof header
        || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_phentsize != sizeof(ElfW(Phdr)))
        return false;
    const quint64 size = quint64(file.size());
    if (header.e_phoff + quint64(header.e_phnum) * sizeof(ElfW(Phdr)) > size)
        return true;
    file.seek(qint64(header.e_phoff));
    for (int i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment;
        if (file.read(reinterpret_cast<char *>(&segment), sizeof segment) != sizeof segment)
            return true;
        if (segment.p_type == PT_LOAD && segment.p_offset + segment.p_filesz > size)
            return true;
    }
    return false;
}

void *load(OnDemand module, QString *error)
{
    if (void *handle = g_loaded.value(int(module)))
        return handle;
    const QString path = onDemandFile(module);
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("The file %1 is missing. %2").arg(shown, reinstall());
        return nullptr;
    }
    if (cutShort(path)) {
        *error = QStringLiteral("The file %1 is damaged: it is shorter than it should be. %2").arg(shown, reinstall());
        return nullptr;
    }
    // Every symbol is bound now, so that a module that does not fit the
    // program fails here, not in the middle of a window.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        *error = QStringLiteral("The file %1 could not be loaded: %2. %3").arg(shown, loaderError(path), reinstall());
        return nullptr;
    }
    using Version = const char *(*)();
    const auto version = reinterpret_cast<Version>(dlsym(handle, "quizdesk_module_version"));
    const QString found = version ? QString::fromUtf8(version()) : QString();
    if (found != QLatin1String(QUIZDESK_VERSION)) {
        *error = found.isEmpty()
                     ? QStringLiteral("The file %1 is not a part of %2. %3").arg(shown, QStringLiteral(QUIZDESK_TITLE), reinstall())
                     : QStringLiteral("The file %1 belongs to version %2 of %3, not to this version %4. If %3 was "
                                      "updated while it ran, start it again; otherwise reinstalling it repairs this.")
                           .arg(shown, found, QStringLiteral(QUIZDESK_TITLE), QStringLiteral(QUIZDESK_VERSION));
        dlclose(handle);
        return nullptr;
    }
    g_loaded.insert(int(module), handle);
    return handle;
}

} // namespace

QString onDemandFile(OnDemand module)
{
    const QString folder = !g_folder.isEmpty()
                               ? g_folder
                               : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(QUIZDESK_MODULES_FROM_BIN));
    return QDir::cleanPath(QDir(folder).absoluteFilePath(QString::fromLatin1(fileName(module))));
}

void (*onDemandEntry(OnDemand module, const char *entry, QString *error))()
{
    void *handle = load(module, error);
    if (!handle)
        return nullptr;
    void *function = dlsym(handle, entry);
    if (!function)
        *error = QStringLiteral("The file %1 lacks %2. %3")
                     .arg(QDir::toNativeSeparators(onDemandFile(module)), QString::fromLatin1(entry), reinstall());
    return reinterpret_cast<void (*)()>(function);
}

void setOnDemandFolder(const QString &folder) { g_folder = folder; }

} // namespace quizdesk::platform
