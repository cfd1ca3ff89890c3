/*
 * Holds a record's fields as one QVariant per slot, laid out by its RecordClass, and reaches them
 * by property name, storage name or slot. A record made from a reply row keeps the raw JSON row
 * and converts it into its slots on the first read or write: every accessor goes through valueAt
 * or setValueAt, which call convertKeptRow first. That conversion is serialised by one
 * process-wide mutex, and an atomic flag, written with release and read with acquire, lets records
 * without a kept row skip the lock. fieldValueOfJson turns reply values into field values, and
 * variantToJson and variantToText turn stored values back into JSON and text for forms and
 * display.
 */
#include "BaseBean.h"

#include "ServiceNumber.h"
#include "Session.h"

#include <QJsonDocument>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>

namespace {
// Registers both pointer types with the meta-type system during static initialisation, before any
// record is placed in a QVariant.
[[maybe_unused]] const int kBeanPtrType = qRegisterMetaType<BeanPtr>();
[[maybe_unused]] const int kBeanListType = qRegisterMetaType<BeanList>();

// Serialises the conversion of kept rows (a record read from two threads at once converts once).
QMutex &keptRowMutex()
{
    // One mutex is shared by every record, so conversions of different records also wait for each
    // other; the function-local static is created on first use.
    static QMutex mutex;
    return mutex;
}
} // namespace

const RecordClass &BaseBean::staticRecordClass()
{
    // The base class has no parent class, and its factory makes a plain BaseBean.
    static const RecordClass cls(QStringLiteral("BaseBean"), nullptr,
                                 {
                                     {"id", FieldKind::Text, ""},
                                     {"user_id", FieldKind::Text, ""},
                                     // A text field of this name that no accessor reaches.
                                     {"", FieldKind::Text, "dr"},
                                     // The deletion mark, property "dr".
                                     {"dr", FieldKind::Number, "_dr"},
                                 },
                                 []() -> BeanPtr { return BeanPtr(new BaseBean()); });
    return cls;
}

// The bool exists only so that registration under the name "BaseBean" runs during static
// initialisation.
[[maybe_unused]] static const bool BaseBean_registered =
    RecordClass::registerClass("BaseBean", &BaseBean::staticRecordClass);

// Delegates to the protected constructor; derived classes pass their own class there, so m_class
// is always the most derived one.
BaseBean::BaseBean() : BaseBean(staticRecordClass()) { }

BaseBean::BaseBean(const RecordClass &cls) : m_class(&cls)
{
    // Every slot starts as an invalid QVariant, which means absent.
    m_values.resize(cls.slotCount());
}

BaseBean::~BaseBean() = default;

BaseBean::BaseBean(const BaseBean &other) : m_class(other.m_class)
{
    // The source's kept row is converted first so the copied slots hold its values; the row itself
    // is not copied, so the copy starts with no kept row.
    other.convertKeptRow();
    m_values = other.m_values;
}

BaseBean &BaseBean::operator=(const BaseBean &other)
{
    if (this == &other)
        return *this;
    other.convertKeptRow();
    // This record's own pending row must be converted and dropped now; otherwise a later access
    // would convert it over the values just assigned.
    convertKeptRow();
    // The class is replaced too, so assigning across classes takes the source's slot layout.
    m_class = other.m_class;
    m_values = other.m_values;
    return *this;
}

void BaseBean::keepRow(const QJsonObject &row)
{
    // Any earlier kept row is converted first so its values are not lost; an empty row leaves the
    // record as it is.
    convertKeptRow();
    if (row.isEmpty())
        return;
    m_keptRow = row;
    // The release store pairs with the acquire loads in convertKeptRow and peekTextAt, so a reader
    // that sees true also sees the row.
    m_hasKeptRow.store(true, std::memory_order_release);
}

void BaseBean::convertKeptRowNow() const
{
    QMutexLocker lock(&keptRowMutex());
    // The flag is read again under the lock because another thread may have finished the
    // conversion between the unlocked check and here.
    if (!m_hasKeptRow.load(std::memory_order_relaxed))
        return;
    // Taking the row out empties it, so it cannot be converted twice and its memory goes.
    const QJsonObject row = std::exchange(m_keptRow, QJsonObject());
    // Each key fills at most one field and each field is filled by at most one key: the row's
    // own keys are walked and each value is converted once.
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        // Keys with no field give a negative slot and are skipped.
        const int slot = m_class->slotForJsonKey(it.key());
        if (slot >= 0 && slot < m_values.size())
            m_values[slot] = fieldValueOfJson(it.value());
    }
    // The flag is cleared only after every slot is written, so a reader that skips the lock finds
    // the values complete.
    m_hasKeptRow.store(false, std::memory_order_release);
}

QString BaseBean::id() const
{
    // The slot is looked up in BaseBean's class once, on first call, and reused for every record.
    static const int s = staticRecordClass().slotOfProperty(QStringLiteral("id"));
    return textAt(s);
}

void BaseBean::setId(const QString &id)
{
    static const int s = staticRecordClass().slotOfProperty(QStringLiteral("id"));
    setTextAt(s, id);
}

QString BaseBean::user_id() const
{
    static const int s = staticRecordClass().slotOfProperty(QStringLiteral("user_id"));
    return textAt(s);
}

void BaseBean::setUser_id(const QString &userId)
{
    static const int s = staticRecordClass().slotOfProperty(QStringLiteral("user_id"));
    setTextAt(s, userId);
}

QVariant BaseBean::dr() const
{
    static const int s = staticRecordClass().slotOfProperty(QStringLiteral("dr"));
    return valueAt(s);
}

void BaseBean::setDr(const QVariant &dr)
{
    static const int s = staticRecordClass().slotOfProperty(QStringLiteral("dr"));
    setValueAt(s, dr);
}

bool BaseBean::isDr() const
{
    // The integer value: a text's leading integer, a number's integer part, clamped.
    return ServiceNumber::integer64(dr()) != 0;
}

QString BaseBean::tableNameForClass(const QString &className)
{
    // Example: "CarListBean" becomes "CARLISTBEAN", then "CARLIST", giving "TB_CARLIST"; every
    // "BEAN" is removed, not only a trailing one.
    QString upper = className.toUpper();
    upper.remove(QStringLiteral("BEAN"));
    return QStringLiteral("TB_") + upper;
}

QString BaseBean::tableName() const
{
    return tableNameForClass(className());
}

BeanPtr BaseBean::getDate(const RecordClass &cls)
{
    // The key is the class name without its last four characters, e.g. "CarListBean" gives
    // "CarList"; qMax keeps shorter names from giving a negative length. A missing or null entry
    // gives no record.
    const QJsonValue stored = Session::storedRecord(cls.name().left(qMax(0, int(cls.name().size()) - 4)));
    if (stored.isUndefined() || stored.isNull())
        return BeanPtr();
    return withRow(cls, stored);
}

BeanPtr BaseBean::withRow(const RecordClass &cls, const QJsonValue &row)
{
    // Only an absent value gives no record; any other value that is not a dictionary gives an
    // empty record of the class.
    if (row.isUndefined())
        return BeanPtr();
    BeanPtr bean = cls.create();
    if (bean && row.isObject())
        bean->keepRow(row.toObject());
    return bean;
}

QJsonObject BaseBean::toDictionary() const
{
    QJsonObject out;
    // Fields that are not properties are skipped; an absent value still writes its key, as JSON
    // null.
    for (const FieldInfo &f : m_class->declaredFields()) {
        if (!f.isProperty())
            continue;
        const QVariant v = valueAt(f.slot);
        out.insert(f.name, v.isValid() ? variantToJson(v) : QJsonValue(QJsonValue::Null));
    }
    return out;
}

QVariant BaseBean::value(const QString &name) const
{
    // An unknown name gives slot -1, which valueAt answers with an invalid value.
    return valueAt(m_class->slotOfProperty(name));
}

bool BaseBean::setValue(const QString &name, const QVariant &value)
{
    const int slot = m_class->slotOfProperty(name);
    if (slot < 0)
        return false;
    setValueAt(slot, value);
    return true;
}

QVariant BaseBean::valueForKey(const QString &key) const
{
    // The property name is tried first, then the storage name, so "_dr" also reaches the dr field.
    int slot = m_class->slotOfProperty(key);
    if (slot < 0)
        slot = m_class->slotOfStorage(key);
    return valueAt(slot);
}

QVariant BaseBean::valueAt(int slot) const
{
    convertKeptRow();
    if (slot < 0 || slot >= m_values.size())
        return QVariant();
    return m_values.at(slot);
}

void BaseBean::setValueAt(int slot, const QVariant &value)
{
    // Converting before writing keeps the kept row from overwriting this value later.
    convertKeptRow();
    if (slot < 0 || slot >= m_values.size())
        return;
    // A null text means "no value".
    if (value.typeId() == QMetaType::QString && static_cast<const QString *>(value.constData())->isNull())
        m_values[slot] = QVariant();
    else
        m_values[slot] = value;
}

QString BaseBean::textAt(int slot) const
{
    return variantToText(valueAt(slot));
}

QString BaseBean::peekTextAt(int slot) const
{
    // Without a kept row no lock is taken. A null key means the slot cannot be read from the row
    // alone, so the record is converted through textAt.
    if (m_hasKeptRow.load(std::memory_order_acquire)) {
        const QString key = m_class->onlyJsonKeyOfSlot(slot);
        if (!key.isNull()) {
            QMutexLocker lock(&keptRowMutex());
            // Checked again under the lock: if another thread converted the record meanwhile, the
            // converted slots are read instead.
            if (m_hasKeptRow.load(std::memory_order_relaxed)) {
                const auto it = m_keptRow.constFind(key);
                // A key present in the row gives the value conversion would store. A missing key
                // means conversion would leave the slot unchanged, so its current value is read.
                if (it != m_keptRow.constEnd())
                    return variantToText(fieldValueOfJson(it.value()));
                return variantToText(m_values.value(slot));
            }
        }
    }
    return textAt(slot);
}

void BaseBean::setTextAt(int slot, const QString &text)
{
    setValueAt(slot, text.isNull() ? QVariant() : QVariant(text));
}

QJsonValue BaseBean::jsonAt(int slot) const
{
    const QVariant v = valueAt(slot);
    // An absent value gives Undefined, which the List and Value accessors report as absent.
    if (!v.isValid())
        return QJsonValue(QJsonValue::Undefined);
    return variantToJson(v);
}

void BaseBean::setJsonAt(int slot, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
        setValueAt(slot, QVariant());
        break;
    case QJsonValue::Null:
        // JSON null is stored as a valid QVariant holding nullptr, so it stays distinct from
        // absent; variantToJson turns it back into null and variantToText gives a null text.
        setValueAt(slot, QVariant::fromValue(nullptr));
        break;
    case QJsonValue::Array:
        setValueAt(slot, QVariant::fromValue(value.toArray()));
        break;
    case QJsonValue::Object:
        setValueAt(slot, QVariant::fromValue(value.toObject()));
        break;
    case QJsonValue::String:
        setValueAt(slot, QVariant(value.toString()));
        break;
    default:
        setValueAt(slot, value.toVariant());
        break;
    }
}

bool BaseBean::flagAt(int slot) const
{
    const QVariant v = valueAt(slot);
    // An absent value and a stored null are both false.
    if (!v.isValid() || v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        // For example " Yes " and "2" are true; "0.0", "no" and "abc" are false, since a text that
        // is not a number reads as 0.
        return s == QLatin1String("true") || s == QLatin1String("yes") || s.toDouble() != 0.0;
    }
    return v.toDouble() != 0.0;
}

BeanList BaseBean::recordsAt(int slot) const
{
    const QVariant v = valueAt(slot);
    // Only a value stored as a BeanList counts; anything else in the slot gives an empty list.
    if (v.canConvert<BeanList>() && v.userType() == qMetaTypeId<BeanList>())
        return v.value<BeanList>();
    return BeanList();
}

BeanPtr BaseBean::copy() const
{
    // The factory gives the copy the same class; the kept row is converted first so the copied
    // slots are complete, and the copy keeps no row.
    BeanPtr out = m_class->create();
    convertKeptRow();
    if (out)
        out->m_values = m_values;
    return out;
}

QVariantMap BaseBean::storedValues() const
{
    QVariantMap out;
    for (const FieldInfo &f : m_class->storedFields()) {
        const QVariant v = valueForKey(f.storage);
        // Only invalid values are skipped: an empty text or a stored null is kept.
        if (v.isValid())
            out.insert(f.storage, v);
    }
    return out;
}

void BaseBean::cloneTo(BaseBean *target) const
{
    if (!target)
        return;
    const QVariantMap values = storedValues();
    const RecordClass &targetClass = target->recordClass();
    // Values are keyed by the source's storage names and matched against the target's property
    // names, so a field arrives only where the target has a property of that name.
    for (const QString &name : targetClass.propertyNames()) {
        const auto it = values.constFind(name);
        if (it != values.constEnd())
            target->setValueAt(targetClass.slotOfProperty(name), *it);
    }
}

QJsonValue BaseBean::variantToJson(const QVariant &v)
{
    if (!v.isValid())
        return QJsonValue(QJsonValue::Undefined);
    // A null QString is not treated as null: it falls through to the string case and becomes the
    // JSON text "".
    if (v.isNull() && v.typeId() != QMetaType::QString)
        return QJsonValue(QJsonValue::Null);
    switch (v.typeId()) {
    case QMetaType::QString:
        return QJsonValue(v.toString());
    case QMetaType::Bool:
        return QJsonValue(v.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QJsonValue(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QJsonValue(v.toDouble());
    case QMetaType::QJsonArray:
        return QJsonValue(v.toJsonArray());
    case QMetaType::QJsonObject:
        return QJsonValue(v.toJsonObject());
    case QMetaType::QJsonValue:
        return v.toJsonValue();
    default:
        break;
    }
    if (v.userType() == qMetaTypeId<BeanList>()) {
        QJsonArray array;
        for (const BeanPtr &b : v.value<BeanList>())
            array.append(b ? QJsonValue(b->toDictionary()) : QJsonValue());
        return array;
    }
    if (v.userType() == qMetaTypeId<BeanPtr>()) {
        const BeanPtr b = v.value<BeanPtr>();
        return b ? QJsonValue(b->toDictionary()) : QJsonValue();
    }
    // Any other type goes through Qt's own conversion.
    return QJsonValue::fromVariant(v);
}

QString BaseBean::variantToText(const QVariant &v)
{
    if (!v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Bool:
        // Flags give "1" and "0", the same texts fieldValueOfJson makes from JSON booleans.
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest exact form: 0.1 gives "0.1" and 1e20 gives "1e+20".
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Nullptr:
        return QString();
    default:
        break;
    }
    // Other types go through their JSON form: lists and dictionaries become compact JSON such as
    // [1,2], and anything with no text form becomes a null text.
    const QJsonValue json = variantToJson(v);
    if (json.isArray())
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
    if (json.isObject())
        return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
    if (json.isString())
        return json.toString();
    if (json.isDouble())
        return QString::number(json.toDouble(), 'g', QLocale::FloatingPointShortest);
    return QString();
}

QVariant BaseBean::fieldValueOfJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
        // A null or missing reply value becomes the empty text, so the field reads as present but
        // empty rather than absent.
        return QVariant(QString(QLatin1String("")));
    case QJsonValue::Bool:
        return QVariant(value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
    case QJsonValue::Double: {
        // Integers are kept as 64-bit integers by the reader: print them exactly.
        const QVariant v = value.toVariant();
        if (v.typeId() == QMetaType::LongLong)
            return QVariant(QString::number(v.toLongLong()));
        // Non-integers take the shortest exact form, e.g. 2.5 gives "2.5".
        return QVariant(QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
    }
    case QJsonValue::String: {
        QString text = value.toString();
        return QVariant(text.isNull() ? QString(QLatin1String("")) : std::move(text));
    }
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        // Empty lists and dictionaries become the empty text, like null.
        if (array.isEmpty())
            return QVariant(QString(QLatin1String("")));
        return QVariant::fromValue(array);
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        if (object.isEmpty())
            return QVariant(QString(QLatin1String("")));
        return QVariant::fromValue(object);
    }
    }
    // Any other type gets the same empty text as the empty cases.
    return QVariant(QString(QLatin1String("")));
}
