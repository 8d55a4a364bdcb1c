#include "platform/system_registry.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace quizdesk::platform {

namespace {

constexpr quint32 kValueBufferSize = 1024;

#ifdef Q_OS_WIN
// The registry of Windows, through the ANSI functions of advapi32.
class WindowsRegistry final : public SystemRegistry {
public:
    bool present() const override { return true; }

    bool openKey(RegistryRoot, const QByteArray &subKey, quint32 access, RegistryKey *key) override
    {
        HKEY handle = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey.constData(), 0, REGSAM(access), &handle) != ERROR_SUCCESS)
            return false;
        *key = reinterpret_cast<RegistryKey>(handle);
        return true;
    }

    bool queryValue(RegistryKey key, const QByteArray &valueName, quint32 *type, char *buffer, quint32 *size) override
    {
        DWORD valueType = 0;
        DWORD bytes = *size;
        const LONG result = RegQueryValueExA(reinterpret_cast<HKEY>(key), valueName.constData(), nullptr, &valueType,
                                             reinterpret_cast<LPBYTE>(buffer), &bytes);
        if (result != ERROR_SUCCESS)
            return false;
        *type = quint32(valueType);
        *size = quint32(bytes);
        return true;
    }

    void closeKey(RegistryKey key) override { RegCloseKey(reinterpret_cast<HKEY>(key)); }
};
using PlatformRegistry = WindowsRegistry;
#else
// A platform without a registry: no key can be opened.
class NoRegistry final : public SystemRegistry {
public:
    bool present() const override { return false; }
    bool openKey(RegistryRoot, const QByteArray &, quint32, RegistryKey *) override { return false; }
    bool queryValue(RegistryKey, const QByteArray &, quint32 *, char *, quint32 *) override { return false; }
    void closeKey(RegistryKey) override {}
};
using PlatformRegistry = NoRegistry;
#endif

PlatformRegistry g_platformRegistry;
SystemRegistry *g_registry = nullptr;

QString doubleWordText(const QByteArray &bytes)
{
    QString text = QStringLiteral("&h");
    for (qsizetype i = bytes.size() - 1; i >= 0; --i)
        text += QString::number(quint8(bytes.at(i)), 16).toUpper();
    return text;
}

} // namespace

SystemRegistry &systemRegistry() { return g_registry ? *g_registry : g_platformRegistry; }
void setSystemRegistry(SystemRegistry *replacement) { g_registry = replacement; }

RegistryValue readRegistryValue(SystemRegistry &registry, RegistryRoot root, const QString &keyName,
                                const QString &valueName)
{
    RegistryKey key = 0;
    if (!registry.openKey(root, keyName.toLocal8Bit(), kRegistryKeyAccess, &key))
        return {};

    QByteArray buffer(kValueBufferSize, '\0');
    quint32 size = kValueBufferSize;
    quint32 type = 0;
    if (!registry.queryValue(key, valueName.toLocal8Bit(), &type, buffer.data(), &size)) {
        registry.closeKey(key);
        return {};
    }

    // Never trust a reported size beyond the buffer handed out.
    buffer.truncate(qMin(size, kValueBufferSize));
    if (!buffer.isEmpty() && buffer.back() == '\0')
        buffer.chop(1); // the string's terminator

    RegistryValue value{.found = true, .text = {}};
    if (type == RegistryType::String)
        value.text = QString::fromLocal8Bit(buffer);
    else if (type == RegistryType::DWord)
        value.text = doubleWordText(buffer);
    registry.closeKey(key);
    return value;
}

} // namespace quizdesk::platform
