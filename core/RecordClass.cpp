/*
 * Builds each record class's field table once, at construction, by copying the base class's slot
 * tables and then adding the class's own fields, so later lookups are hash reads. Storage names
 * decide slots, and property names and their capitalised JSON keys map onto those slots. A
 * process-wide registry, guarded by one mutex, maps class names to getter functions that return
 * the class descriptions.
 */
#include "RecordClass.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
struct Registry
{
    QMutex mutex;
    QHash<QString, const RecordClass &(*)()> getters;
};

Registry &registry()
{
    // A function-local static is built on first use, so a registration made from another static
    // initialiser finds it ready whatever order files initialise in.
    static Registry r;
    return r;
}

QString capitalised(const QString &name)
{
    if (name.isEmpty())
        return name;
    QString out = name;
    const QChar c = out.at(0);
    // Only an ASCII first letter is upper-cased: "price" gives "Price", while a name that begins
    // with a non-ASCII letter comes back unchanged.
    if (c.unicode() < 128)
        out[0] = c.toUpper();
    return out;
}
} // namespace

RecordClass::RecordClass(const QString &name, const RecordClass *superClass,
                         std::initializer_list<FieldSpec> fields, Factory factory)
    : m_name(name), m_super(superClass), m_factory(factory)
{
    // Starting from copies of the base tables keeps every base field at the slot number the base
    // gave it; new fields append after them.
    if (m_super) {
        m_stored = m_super->m_stored;
        m_propertySlots = m_super->m_propertySlots;
        m_storageSlots = m_super->m_storageSlots;
        m_jsonKeySlots = m_super->m_jsonKeySlots;
    }
    for (const FieldSpec &spec : fields) {
        FieldInfo info;
        info.name = QString::fromLatin1(spec.name);
        // An empty or null storage name falls back to the property name, so {"price", Number, ""}
        // stores under "price".
        info.storage = (spec.storage && *spec.storage) ? QString::fromLatin1(spec.storage) : info.name;
        info.kind = spec.kind;
        info.declaringClass = this;
        // Slots are keyed by storage name, so a second field with the same storage reuses the
        // earlier slot and adds no value to a record.
        const auto existing = m_storageSlots.constFind(info.storage);
        if (existing != m_storageSlots.constEnd()) {
            // Declared again (e.g. by a subclass): one field, one value.
            info.slot = *existing;
        } else {
            info.slot = int(m_stored.size());
            m_stored.append(info);
            m_storageSlots.insert(info.storage, info.slot);
        }
        if (info.isProperty()) {
            m_propertySlots.insert(info.name, info.slot);
            // Example: with property "Foo" already declared, a later "foo" leaves the key "Foo" on
            // Foo's slot; if "foo" comes first, a later "Foo" takes the key over because its key
            // equals its name.
            const QString key = capitalised(info.name);
            // An exact name wins over a capitalised one.
            if (key == info.name || !m_jsonKeySlots.contains(key) || !m_propertySlots.contains(key))
                m_jsonKeySlots.insert(key, info.slot);
        }
        m_declared.append(info);
    }
    // Counts the JSON keys that fill each slot: the first key is recorded for the slot, and a
    // second resets it to a null text, which further keys leave null.
    QList<int> keysOfSlot(m_stored.size(), 0);
    m_onlyJsonKey.resize(m_stored.size());
    for (auto it = m_jsonKeySlots.constBegin(); it != m_jsonKeySlots.constEnd(); ++it) {
        // Keeps only keys that slotForJsonKey resolves to this same slot, so jsonKeys() and
        // onlyJsonKeyOfSlot() agree with lookups. QHash order is unspecified, so jsonKeys() order
        // is too.
        if (slotForJsonKey(it.key()) != it.value())
            continue;
        m_jsonKeyList.append({it.key(), it.value()});
        if (it.value() >= 0 && it.value() < m_onlyJsonKey.size() && ++keysOfSlot[it.value()] == 1)
            m_onlyJsonKey[it.value()] = it.key();
        else if (it.value() >= 0 && it.value() < m_onlyJsonKey.size())
            m_onlyJsonKey[it.value()] = QString();
    }
}

bool RecordClass::inheritsFrom(const RecordClass &other) const
{
    for (const RecordClass *c = this; c; c = c->m_super) {
        if (c == &other)
            return true;
    }
    return false;
}

QList<FieldInfo> RecordClass::declaredProperties() const
{
    QList<FieldInfo> out;
    for (const FieldInfo &f : m_declared) {
        if (f.isProperty())
            out.append(f);
    }
    return out;
}

QStringList RecordClass::propertyNames() const
{
    QStringList out;
    for (const RecordClass *c = this; c; c = c->m_super) {
        for (const FieldInfo &f : c->m_declared) {
            if (f.isProperty())
                out.append(f.name);
        }
    }
    return out;
}

int RecordClass::slotOfProperty(const QString &name) const
{
    return m_propertySlots.value(name, -1);
}

int RecordClass::slotOfStorage(const QString &storage) const
{
    return m_storageSlots.value(storage, -1);
}

const FieldInfo *RecordClass::property(const QString &name) const
{
    // Searching from the most derived class returns a subclass's own FieldInfo for a redeclared
    // name.
    for (const RecordClass *c = this; c; c = c->m_super) {
        for (const FieldInfo &f : c->m_declared) {
            if (f.isProperty() && f.name == name)
                return &f;
        }
    }
    return nullptr;
}

int RecordClass::slotForJsonKey(const QString &key) const
{
    if (key.isEmpty())
        return -1;
    // The setter "set" + key exists only for keys whose first letter is not lower case.
    const QChar first = key.at(0);
    if (first.unicode() < 128 && first.isLower())
        return -1;
    return m_jsonKeySlots.value(key, -1);
}

BeanPtr RecordClass::create() const
{
    return m_factory ? m_factory() : BeanPtr();
}

const RecordClass *RecordClass::find(const QString &name)
{
    Registry &r = registry();
    // The getter is copied under the lock and called after it is released, so the mutex is not
    // held while the getter runs.
    const RecordClass &(*getter)() = nullptr;
    {
        QMutexLocker lock(&r.mutex);
        getter = r.getters.value(name, nullptr);
    }
    return getter ? &getter() : nullptr;
}

bool RecordClass::registerClass(const char *name, const RecordClass &(*getter)())
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    // A second registration under the same name replaces the first getter; the result is true in
    // every case.
    r.getters.insert(QString::fromLatin1(name), getter);
    return true;
}

QStringList RecordClass::registeredNames()
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    QStringList names = r.getters.keys();
    names.sort();
    return names;
}
