#pragma once

#include <QString>

// Which listing a screen works on: one of the dealer service (its DadiID), one stored in the
// outbox (the row's id, the phone's own), or a new listing that is neither yet. It is never
// both: a stored row keeps the service's id of its listing in its record, not here.
class ListingRef
{
public:
    // A new listing.
    ListingRef() = default;
    // A listing on the dealer service.
    static ListingRef onService(const QString &dadiId) { return ListingRef(Kind::Service, dadiId); }
    // A listing stored in the outbox.
    static ListingRef outboxRow(const QString &rowId) { return ListingRef(Kind::OutboxRow, rowId); }

    // Whether the id names an outbox row (else the service's listing, or none).
    bool isOutboxRow() const { return m_kind == Kind::OutboxRow; }
    // The id, of whichever kind; empty for a new listing.
    QString id() const { return m_id; }
    // The service's id; empty for an outbox row and a new listing.
    QString serviceId() const { return m_kind == Kind::Service ? m_id : QString(); }
    // The outbox row's id; empty for a listing of the service and a new listing.
    QString outboxRowId() const { return m_kind == Kind::OutboxRow ? m_id : QString(); }

    friend bool operator==(const ListingRef &a, const ListingRef &b)
    {
        return a.m_kind == b.m_kind && a.m_id == b.m_id;
    }
    friend bool operator!=(const ListingRef &a, const ListingRef &b) { return !(a == b); }

private:
    enum class Kind { Service, OutboxRow };
    ListingRef(Kind kind, const QString &id) : m_kind(kind), m_id(id) { }

    Kind m_kind = Kind::Service;
    QString m_id;
};
