#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The operating system's registry, behind a seam: the about box finds the
// system information tool through it. On Windows it is the real registry;
// elsewhere there is none, and tests install a fake with the values they need.
namespace quizdesk::platform {

enum class RegistryRoot { LocalMachine };

// Value types as the registry reports them.
namespace RegistryType {
constexpr quint32 String = 1;       // REG_SZ
constexpr quint32 ExpandString = 2; // REG_EXPAND_SZ
constexpr quint32 DWord = 4;        // REG_DWORD, little-endian
} // namespace RegistryType

// Query value, set value, create subkey, enumerate subkeys, notify, create
// link and read control: the rights the key-value reading asks for.
constexpr quint32 kRegistryKeyAccess = 0x2003F;

using RegistryKey = quintptr;

class SystemRegistry {
public:
    virtual ~SystemRegistry() = default;

    // False on a platform that has no registry at all.
    virtual bool present() const = 0;
    // Opens `subKey` under `root` with `access` rights. On success sets *key,
    // which the caller must close with closeKey.
    virtual bool openKey(RegistryRoot root, const QByteArray &subKey, quint32 access, RegistryKey *key) = 0;
    // Reads the value `valueName` of an open key into `buffer`, which holds
    // *size bytes. On success sets *type and sets *size to the bytes stored.
    virtual bool queryValue(RegistryKey key, const QByteArray &valueName, quint32 *type, char *buffer, quint32 *size) = 0;
    virtual void closeKey(RegistryKey key) = 0;
};

// The registry in use: the platform's own unless a test installed another.
SystemRegistry &systemRegistry();
// Installs `replacement` (not owned; null restores the platform's registry).
void setSystemRegistry(SystemRegistry *replacement);

struct RegistryValue {
    bool found = false;
    QString text; // empty unless the value is a string or a double word
};

// Reads one value: a string value as its text, a double word as "&h" and the
// hex digits of its bytes from last to first (each without a leading zero),
// any other type as found with empty text. A key or value that cannot be
// read gives found == false. Every key opened is closed again.
RegistryValue readRegistryValue(SystemRegistry &registry, RegistryRoot root, const QString &keyName,
                                const QString &valueName);

} // namespace quizdesk::platform
