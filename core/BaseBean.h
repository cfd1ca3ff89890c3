#pragma once

#include "RecordClass.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <atomic>

/*
Declaring a record class

A record class lists its fields once, in an X-macro, and hands that list to two macros:

    // CarListBean.h
    #define CARLISTBEAN_FIELDS(F) \
        F(Flag, IsLocalData, setIsLocalData) \
        F(Text, BuyCarDate, setBuyCarDate) \
        F(Text, submitType, setSubmitType) \
        F(Text, piclist, setPiclist, "_piclist")   (stored under another name)

    class CarListBean : public BaseBean
    {
        MORVALINE_RECORD(CarListBean, BaseBean, CARLISTBEAN_FIELDS)
    public:
        ... own operations ...
    };

    // CarListBean.cpp
    MORVALINE_RECORD_IMPL(CarListBean, BaseBean, CARLISTBEAN_FIELDS)

Each entry is F(Kind, Name, Setter[, "storage"]). Kind is one of Text, Number, Flag, List,
Value, Records, or RecordsCustom (a Records field whose getter the class writes itself; the
macro then generates `NameStored()` instead of `Name()`). Accessors generated per kind:
    Text     QString Name() const (null when absent)   void Setter(const QString &) (null = absent)
    Number   QVariant Name() const                      void Setter(const QVariant &)
    Flag     bool Name() const                          void Setter(bool)
    List     QJsonValue Name() const (Undefined = absent) void Setter(const QJsonValue &)
    Value    QJsonValue Name() const                    void Setter(const QJsonValue &)
    Records  BeanList Name() const                      void Setter(const BeanList &)
and for every field `static int Name_slot()`.
Records are shared: create them with `X::create()` or through the registry by class name
(RecordClass::find, EntityHelper::getPersonnalBean(dict, "X")). A class registers itself when
its .cpp is linked into the program; code that maps by name should also use the class
somewhere (or prefer the template forms, e.g. EntityHelper::getPropDict<X>(list)), so that the
static library's object file is not left out by the linker.

Values: every field holds a QVariant; an invalid QVariant is "absent", which stays distinct
from the empty text "". Forms enter absent fields as JSON null; queries write them as empty.

A record made from a row of a reply (EntityHelper::getPropDict / getPersonnalBean) keeps the
row and converts it into its fields when any field is first read or written, so the rows of a
page that nobody reads cost no conversion. Reading a record from several threads at once stays
safe.
*/

class BaseBean
{
public:
    BaseBean();
    virtual ~BaseBean();
    BaseBean(const BaseBean &other);
    BaseBean &operator=(const BaseBean &other);

    static const RecordClass &staticRecordClass();
    static QString getName() { return QStringLiteral("BaseBean"); }
    static QSharedPointer<BaseBean> create() { return QSharedPointer<BaseBean>::create(); }

    // The record's own (most derived) class.
    const RecordClass &recordClass() const { return *m_class; }
    QString className() const { return m_class->name(); }
    template<class T>
    bool isA() const
    {
        return m_class->inheritsFrom(T::staticRecordClass());
    }

    // Fields of the base record.
    QString id() const;
    void setId(const QString &id);
    QString user_id() const;
    void setUser_id(const QString &userId);
    QVariant dr() const; // the deletion mark (kept in the storage field "_dr")
    void setDr(const QVariant &dr);
    bool isDr() const; // the integer value of dr is not 0

    // "TB_" + the class name upper-cased with every "BEAN" removed.
    QString tableName() const;
    static QString tableNameForClass(const QString &className);
    // No record names a business-key field.
    QString businessName() const { return QString(); }
    QString businessKey() const { return QString(); }

    // The signed-in user's record of a class, read from user defaults under the class name
    // without its last four characters ("Bean"); nothing when nothing is stored.
    static BeanPtr getDate(const RecordClass &cls);

    // Generic access by property name (any property of the class or its bases).
    bool hasProperty(const QString &name) const { return m_class->slotOfProperty(name) >= 0; }
    QVariant value(const QString &name) const; // invalid when absent or no such property
    bool setValue(const QString &name, const QVariant &value); // false when no such property
    bool isSet(const QString &name) const { return value(name).isValid(); }
    // Key-value access as by field name: a property of that name, else a storage field of it.
    QVariant valueForKey(const QString &key) const;

    // Access by slot (see RecordClass).
    QVariant valueAt(int slot) const;
    void setValueAt(int slot, const QVariant &value);
    QString textAt(int slot) const;
    // The text textAt gives, read from a kept row alone when one field is all that is asked: a
    // record only compared (a service row against the outbox's) stays unconverted until shown.
    QString peekTextAt(int slot) const;
    void setTextAt(int slot, const QString &text);
    QJsonValue jsonAt(int slot) const;
    void setJsonAt(int slot, const QJsonValue &value);
    bool flagAt(int slot) const;
    BeanList recordsAt(int slot) const;

    // A new record of the same class holding the same values (lists are shared, not deep-copied).
    BeanPtr copy() const;
    // Copies this record's values into the target's same-named properties: every stored field
    // of this record's class and bases read by name (valueForKey), set on each property of the
    // target's class and bases of that name. Absent values are not copied. Nothing for no target.
    void cloneTo(BaseBean *target) const;
    // Storage name -> value of every stored field that has a value (getPropDict1).
    QVariantMap storedValues() const;

    // Text of a stored value: texts as they are, numbers in decimal, flags "1"/"0", lists and
    // dictionaries as compact JSON, records lists as JSON lists of their forms; null when absent.
    static QString variantToText(const QVariant &value);
    static QJsonValue variantToJson(const QVariant &value);
    // The value a JSON value becomes in a field: empty values the empty text, numbers their
    // decimal text (integers exact up to 64 bits), true "1" and false "0", other texts
    // unchanged, non-empty lists and dictionaries raw (QJsonArray / QJsonObject).
    static QVariant fieldValueOfJson(const QJsonValue &value);
    // The form of a record: the properties its own class declares (inherited ones left out),
    // in declaration order; a property without a value is entered as JSON null.
    QJsonObject toDictionary() const;
    // A record of the class that keeps `row` (keepRow) when it is a dictionary; none for an
    // absent value.
    static BeanPtr withRow(const RecordClass &cls, const QJsonValue &row);

    // Keeps a reply's row to fill this record's fields from when they are first used (a record
    // with no field set yet; EntityHelper's mapping). The row's keys fill the fields as
    // EntityHelper::dictionaryToEntity fills them.
    void keepRow(const QJsonObject &row);

protected:
    explicit BaseBean(const RecordClass &cls);

private:
    void convertKeptRow() const
    {
        if (m_hasKeptRow.load(std::memory_order_acquire))
            convertKeptRowNow();
    }
    void convertKeptRowNow() const;

    const RecordClass *m_class;
    mutable QList<QVariant> m_values;
    mutable QJsonObject m_keptRow;
    mutable std::atomic<bool> m_hasKeptRow{false};
};

Q_DECLARE_METATYPE(BeanPtr)
Q_DECLARE_METATYPE(BeanList)

// Casts a list of records to a list of one record class (elements of another class are dropped).
template<class T>
QList<QSharedPointer<T>> beanListCast(const BeanList &list)
{
    QList<QSharedPointer<T>> out;
    out.reserve(list.size());
    for (const BeanPtr &b : list) {
        if (b && b->template isA<T>())
            out.append(b.template staticCast<T>());
    }
    return out;
}

template<class T>
BeanList toBeanList(const QList<QSharedPointer<T>> &list)
{
    BeanList out;
    out.reserve(list.size());
    for (const auto &b : list)
        out.append(b.template staticCast<BaseBean>());
    return out;
}

// ---- macros -------------------------------------------------------------------------------

#define MORVALINE_KIND_Text FieldKind::Text
#define MORVALINE_KIND_Number FieldKind::Number
#define MORVALINE_KIND_Flag FieldKind::Flag
#define MORVALINE_KIND_List FieldKind::List
#define MORVALINE_KIND_Value FieldKind::Value
#define MORVALINE_KIND_Records FieldKind::Records
#define MORVALINE_KIND_RecordsCustom FieldKind::Records

#define MORVALINE_FIELD_SPEC(Kind, Name, Setter, ...) {#Name, MORVALINE_KIND_##Kind, "" __VA_ARGS__},

#define MORVALINE_FIELD_SLOT(Name) \
    static int Name##_slot() \
    { \
        static const int s = staticRecordClass().slotOfProperty(QStringLiteral(#Name)); \
        return s; \
    }

#define MORVALINE_ACCESSOR_Text(Name, Setter) \
    QString Name() const \
    { \
        return textAt(Name##_slot()); \
    } \
    void Setter(const QString &v) \
    { \
        setTextAt(Name##_slot(), v); \
    }
#define MORVALINE_ACCESSOR_Number(Name, Setter) \
    QVariant Name() const \
    { \
        return valueAt(Name##_slot()); \
    } \
    void Setter(const QVariant &v) \
    { \
        setValueAt(Name##_slot(), v); \
    }
#define MORVALINE_ACCESSOR_Flag(Name, Setter) \
    bool Name() const \
    { \
        return flagAt(Name##_slot()); \
    } \
    void Setter(bool v) \
    { \
        setValueAt(Name##_slot(), QVariant(v)); \
    }
#define MORVALINE_ACCESSOR_List(Name, Setter) \
    QJsonValue Name() const \
    { \
        return jsonAt(Name##_slot()); \
    } \
    void Setter(const QJsonValue &v) \
    { \
        setJsonAt(Name##_slot(), v); \
    }
#define MORVALINE_ACCESSOR_Value(Name, Setter) MORVALINE_ACCESSOR_List(Name, Setter)
#define MORVALINE_ACCESSOR_Records(Name, Setter) \
    BeanList Name() const \
    { \
        return recordsAt(Name##_slot()); \
    } \
    void Setter(const BeanList &v) \
    { \
        setValueAt(Name##_slot(), QVariant::fromValue(v)); \
    }
#define MORVALINE_ACCESSOR_RecordsCustom(Name, Setter) \
    BeanList Name##Stored() const \
    { \
        return recordsAt(Name##_slot()); \
    } \
    void Setter(const BeanList &v) \
    { \
        setValueAt(Name##_slot(), QVariant::fromValue(v)); \
    }

#define MORVALINE_DECLARE_ACCESSORS(Kind, Name, Setter, ...) \
    MORVALINE_FIELD_SLOT(Name) \
    MORVALINE_ACCESSOR_##Kind(Name, Setter)

#define MORVALINE_RECORD(Class, Base, FIELDS) \
public: \
    Class(); \
    static const RecordClass &staticRecordClass(); \
    static QString getName() \
    { \
        return QStringLiteral(#Class); \
    } \
    static QSharedPointer<Class> create() \
    { \
        return QSharedPointer<Class>::create(); \
    } \
    static QSharedPointer<Class> getDate(); \
    FIELDS(MORVALINE_DECLARE_ACCESSORS) \
protected: \
    explicit Class(const RecordClass &cls) : Base(cls) { } \
\
private:

#define MORVALINE_RECORD_IMPL(Class, Base, FIELDS) \
    Class::Class() : Base(Class::staticRecordClass()) { } \
    const RecordClass &Class::staticRecordClass() \
    { \
        static const RecordClass cls(QStringLiteral(#Class), &Base::staticRecordClass(), \
                                     {FIELDS(MORVALINE_FIELD_SPEC)}, \
                                     []() -> BeanPtr { return BeanPtr(new Class()); }); \
        return cls; \
    } \
    QSharedPointer<Class> Class::getDate() \
    { \
        return BaseBean::getDate(Class::staticRecordClass()).template staticCast<Class>(); \
    } \
    [[maybe_unused]] static const bool Class##_registered = \
        RecordClass::registerClass(#Class, &Class::staticRecordClass);
