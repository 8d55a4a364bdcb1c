#pragma once

#include "platform/system_registry.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

// A registry holding only the values a test puts in it. It records which keys
// were opened with which rights and which were closed, and installs itself
// while it lives.
namespace quizdesk::test {

class FakeRegistry final : public platform::SystemRegistry {
public:
    FakeRegistry() { platform::setSystemRegistry(this); }
    ~FakeRegistry() override { platform::setSystemRegistry(nullptr); }

    void setValue(const QString &key, const QString &value, quint32 type, const QByteArray &bytes)
    {
        m_keys[key.toLower()][value.toLower()] = {type, bytes};
    }
    // A string value as the registry stores it: with its terminating zero.
    void setString(const QString &key, const QString &value, const QString &text, quint32 type = platform::RegistryType::String)
    {
        setValue(key, value, type, text.toLocal8Bit() + '\0');
    }

    bool present() const override { return true; }

    bool openKey(platform::RegistryRoot, const QByteArray &subKey, quint32 access, platform::RegistryKey *key) override
    {
        const QString name = QString::fromLocal8Bit(subKey);
        openedKeys << name;
        accessRights << access;
        if (!m_keys.contains(name.toLower()))
            return false;
        *key = ++m_lastHandle;
        m_names.insert(*key, name.toLower());
        m_open.insert(*key);
        return true;
    }

    bool queryValue(platform::RegistryKey key, const QByteArray &valueName, quint32 *type, char *buffer, quint32 *size) override
    {
        offeredSizes << *size;
        const auto values = m_keys.value(m_names.value(key));
        const auto found = values.find(QString::fromLocal8Bit(valueName).toLower());
        if (!m_open.contains(key) || found == values.end() || quint32(found->bytes.size()) > *size)
            return false; // as the real registry: no such value, or the buffer is too small
        std::copy(found->bytes.begin(), found->bytes.end(), buffer);
        *type = found->type;
        *size = quint32(found->bytes.size());
        return true;
    }

    void closeKey(platform::RegistryKey key) override
    {
        if (!m_open.remove(key))
            ++badCloses;
    }

    int keysLeftOpen() const { return int(m_open.size()); }

    QStringList openedKeys;
    QList<quint32> accessRights;
    QList<quint32> offeredSizes;
    int badCloses = 0;

private:
    struct Value {
        quint32 type;
        QByteArray bytes;
    };
    QHash<QString, QHash<QString, Value>> m_keys;
    QHash<platform::RegistryKey, QString> m_names;
    QSet<platform::RegistryKey> m_open;
    platform::RegistryKey m_lastHandle = 0x100;
};

} // namespace quizdesk::test
