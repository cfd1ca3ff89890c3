#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <initializer_list>

class BaseBean;
class RecordClass;
using BeanPtr = QSharedPointer<BaseBean>;
using BeanList = QList<BeanPtr>;

// What a record field holds.
enum class FieldKind {
    Text, // text (QString); numbers from JSON arrive as their decimal text
    Number, // a number (QVariant holding a double or an integer)
    Flag, // a yes/no value (bool)
    List, // a raw JSON list (QJsonArray); the empty text when a reply sent an empty list
    Value, // any raw JSON value, e.g. a nested dictionary (QJsonObject)
    Records, // a list of records (BeanList)
};

// One entry of a record class's field table, as written in the class's field list.
struct FieldSpec
{
    const char *name; // the property name; "" for a storage-only field that no accessor reaches
    FieldKind kind;
    const char *storage; // the storage (column) name; "" when it is the property name
};

// One field of a record class.
struct FieldInfo
{
    QString name; // property name: the JSON key, form key and query key; empty when storage-only
    QString storage; // storage name (its upper-cased form is the database column)
    FieldKind kind = FieldKind::Text;
    const RecordClass *declaringClass = nullptr;
    int slot = -1; // index of the value in a record of this class (and of every subclass)

    bool isProperty() const { return !name.isEmpty(); }
};

// The description of one record class: its name, base class and field table. This one table
// serves the JSON mapping, the forms and queries, the same-name copy and the outbox table schema.
//
// Slots: a class's records hold one value per storage name of the class and its bases, base
// fields first; a field keeps its slot in every subclass, so accessors of a base class work on
// records of every subclass.
class RecordClass
{
public:
    using Factory = BeanPtr (*)();

    RecordClass(const QString &name, const RecordClass *superClass, std::initializer_list<FieldSpec> fields,
                Factory factory);
    RecordClass(const RecordClass &) = delete;
    RecordClass &operator=(const RecordClass &) = delete;

    const QString &name() const { return m_name; }
    const RecordClass *superClass() const { return m_super; }
    bool inheritsFrom(const RecordClass &other) const; // true for the class itself too

    // The fields this class itself declares, in declaration order (a name that a base already
    // declares is listed again here when the class declares it again; it shares the base's slot).
    const QList<FieldInfo> &declaredFields() const { return m_declared; }
    // The properties this class itself declares, in declaration order (storage-only fields left out).
    QList<FieldInfo> declaredProperties() const;
    // Every stored field of the class and its bases, base fields first, one per storage name.
    const QList<FieldInfo> &storedFields() const { return m_stored; }
    // Property names of the class, then of its bases (the root's last).
    QStringList propertyNames() const;

    int slotCount() const { return int(m_stored.size()); }
    // -1 when the class has no such property / storage field.
    int slotOfProperty(const QString &name) const;
    int slotOfStorage(const QString &storage) const;
    const FieldInfo *property(const QString &name) const;
    // The slot that a JSON key fills: the property whose setter is "set" + key, i.e. whose name
    // with its first letter capitalised equals the key. Keys that begin with a lower-case letter
    // therefore fill nothing. -1 when none.
    int slotForJsonKey(const QString &key) const;
    // Every JSON key that fills a field, with the slot it fills.
    const QList<QPair<QString, int>> &jsonKeys() const { return m_jsonKeyList; }
    // The one JSON key that fills the slot; null when none does, or more than one.
    QString onlyJsonKeyOfSlot(int slot) const { return m_onlyJsonKey.value(slot); }

    // A new, empty record of this class.
    BeanPtr create() const;

    // Registry by class name.
    static const RecordClass *find(const QString &name);
    static bool registerClass(const char *name, const RecordClass &(*getter)());
    static QStringList registeredNames();

private:
    QString m_name;
    const RecordClass *m_super;
    Factory m_factory;
    QList<FieldInfo> m_declared;
    QList<FieldInfo> m_stored;
    QHash<QString, int> m_propertySlots;
    QHash<QString, int> m_storageSlots;
    QHash<QString, int> m_jsonKeySlots;
    QList<QPair<QString, int>> m_jsonKeyList;
    QList<QString> m_onlyJsonKey;
};
