/*
 * Holds the outbox upload progress of five listing lists in one shared object, reachable by
 * property, by progress key or by listing state. Each setter stores its value, then emits the
 * list's own signal and then jinduChanged with the list's key. The key-based and state-based
 * setters go through those same setters. observe ties a callback to one list's signal.
 */
#include "SubmitJindu.h"

#include "ListingState.h"

// The keys come from ListingState::progressKey, the function keyForStatusType also uses, so a
// state and its key pick the same value.
const QString SubmitJindu::ZaishouKey = ListingState(ListingState::OnSale).progressKey();
const QString SubmitJindu::CaogaoKey = ListingState(ListingState::Draft).progressKey();
const QString SubmitJindu::XiajiaKey = ListingState(ListingState::Expired).progressKey();
const QString SubmitJindu::WentiKey = ListingState(ListingState::Problem).progressKey();
const QString SubmitJindu::DaishenKey = ListingState(ListingState::InReview).progressKey();

SubmitJindu *SubmitJindu::sharedSubmitJindu()
{
    // Made on first use with no parent, and never deleted.
    static SubmitJindu *shared = new SubmitJindu();
    return shared;
}

SubmitJindu::SubmitJindu(QObject *parent) : QObject(parent) { }

QString SubmitJindu::keyForStatusType(ListingState statusType)
{
    return statusType.progressKey();
}

void SubmitJindu::setZaishouJindu(double v)
{
    m_zaishou = v;
    // The value is not compared with the old one, so observers hear every set, repeats included.
    // The list's own signal is emitted before jinduChanged.
    Q_EMIT zaishouJinduChanged(v);
    Q_EMIT jinduChanged(ZaishouKey, v);
}

void SubmitJindu::setCaogaoJindu(double v)
{
    m_caogao = v;
    Q_EMIT caogaoJinduChanged(v);
    Q_EMIT jinduChanged(CaogaoKey, v);
}

void SubmitJindu::setXiajiaJindu(double v)
{
    m_xiajia = v;
    Q_EMIT xiajiaJinduChanged(v);
    Q_EMIT jinduChanged(XiajiaKey, v);
}

void SubmitJindu::setWentiJindu(double v)
{
    m_wenti = v;
    Q_EMIT wentiJinduChanged(v);
    Q_EMIT jinduChanged(WentiKey, v);
}

void SubmitJindu::setDaishenJindu(double v)
{
    m_daishen = v;
    Q_EMIT daishenJinduChanged(v);
    Q_EMIT jinduChanged(DaishenKey, v);
}

double SubmitJindu::valueForKey(const QString &key) const
{
    if (key == ZaishouKey)
        return m_zaishou;
    if (key == CaogaoKey)
        return m_caogao;
    if (key == XiajiaKey)
        return m_xiajia;
    if (key == WentiKey)
        return m_wenti;
    if (key == DaishenKey)
        return m_daishen;
    // An unknown key reads 0, and so does the empty key of sold and unknown states.
    return 0.0;
}

bool SubmitJindu::setValueForKey(const QString &key, double value)
{
    if (key == ZaishouKey)
        setZaishouJindu(value);
    else if (key == CaogaoKey)
        setCaogaoJindu(value);
    else if (key == XiajiaKey)
        setXiajiaJindu(value);
    else if (key == WentiKey)
        setWentiJindu(value);
    else if (key == DaishenKey)
        setDaishenJindu(value);
    else
        return false;
    return true;
}

bool SubmitJindu::setJinduForStatusType(ListingState statusType, double value)
{
    const QString key = keyForStatusType(statusType);
    // Sold and unknown states have an empty key and give false without touching any value.
    return !key.isEmpty() && setValueForKey(key, value);
}

QMetaObject::Connection SubmitJindu::observe(const QString &key, QObject *context,
                                             std::function<void(double)> fn)
{
    if (!fn)
        return QMetaObject::Connection();
    // The by-reference capture is used only before observe returns. fn is copied into the slot, so
    // the caller's function object may go away.
    auto bind = [&](void (SubmitJindu::*signal)(double)) {
        return connect(
            this, signal, context ? context : this, [fn](double v) { fn(v); }, Qt::DirectConnection);
    };
    if (key == ZaishouKey)
        return bind(&SubmitJindu::zaishouJinduChanged);
    if (key == CaogaoKey)
        return bind(&SubmitJindu::caogaoJinduChanged);
    if (key == XiajiaKey)
        return bind(&SubmitJindu::xiajiaJinduChanged);
    if (key == WentiKey)
        return bind(&SubmitJindu::wentiJinduChanged);
    if (key == DaishenKey)
        return bind(&SubmitJindu::daishenJinduChanged);
    // An unknown key, or an empty fn above, returns a default Connection, which connects nothing.
    return QMetaObject::Connection();
}
