#pragma once

#include "ListingState.h"

#include <QObject>
#include <QString>
#include <functional>

// Upload progress of the outbox send, one value per listing list (0.0 .. 1.0, the fraction of
// the request body sent). Setting a value notifies its observers at once, on the setting thread
// (the main thread), every time, even when the value did not change.
class SubmitJindu : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double zaishouJindu READ zaishouJindu WRITE setZaishouJindu NOTIFY zaishouJinduChanged)
    Q_PROPERTY(double caogaoJindu READ caogaoJindu WRITE setCaogaoJindu NOTIFY caogaoJinduChanged)
    Q_PROPERTY(double xiajiaJindu READ xiajiaJindu WRITE setXiajiaJindu NOTIFY xiajiaJinduChanged)
    Q_PROPERTY(double wentiJindu READ wentiJindu WRITE setWentiJindu NOTIFY wentiJinduChanged)
    Q_PROPERTY(double daishenJindu READ daishenJindu WRITE setDaishenJindu NOTIFY daishenJinduChanged)
public:
    static SubmitJindu *sharedSubmitJindu();

    // Keys: the lists' progress keys (ListingState::progressKey).
    static const QString ZaishouKey;
    static const QString CaogaoKey;
    static const QString XiajiaKey;
    static const QString WentiKey;
    static const QString DaishenKey;
    // Key of a list state (ListingState::progressKey): the empty text for sold and unknown
    // states.
    static QString keyForStatusType(ListingState statusType);

    double zaishouJindu() const { return m_zaishou; }
    double caogaoJindu() const { return m_caogao; }
    double xiajiaJindu() const { return m_xiajia; }
    double wentiJindu() const { return m_wenti; }
    double daishenJindu() const { return m_daishen; }
    void setZaishouJindu(double v);
    void setCaogaoJindu(double v);
    void setXiajiaJindu(double v);
    void setWentiJindu(double v);
    void setDaishenJindu(double v);

    // By key; unknown keys read 0 and set nothing (false).
    double valueForKey(const QString &key) const;
    bool setValueForKey(const QString &key, double value);
    // By list state; false (nothing changed) for sold and unknown states.
    bool setJinduForStatusType(ListingState statusType, double value);

    // Observes one key: fn runs with the new value on every set, until the returned connection
    // is disconnected or `context` is destroyed (e.g. a reused or released cell).
    QMetaObject::Connection observe(const QString &key, QObject *context, std::function<void(double)> fn);

Q_SIGNALS:
    void zaishouJinduChanged(double value);
    void caogaoJinduChanged(double value);
    void xiajiaJinduChanged(double value);
    void wentiJinduChanged(double value);
    void daishenJinduChanged(double value);
    // Every set, with its key.
    void jinduChanged(const QString &key, double value);

public:
    explicit SubmitJindu(QObject *parent = nullptr); // tests may make their own

private:
    double m_zaishou = 0.0;
    double m_caogao = 0.0;
    double m_xiajia = 0.0;
    double m_wenti = 0.0;
    double m_daishen = 0.0;
};
