#pragma once

#include <QList>
#include <QString>

// The state a listing of the dealership is in on the service, and everything the app spells per
// state: the id the service sends and the outbox stores, the pager's tab, the name the lists and
// the home screen show, the drop-down's icon, the toast after a send, the send's progress key
// (SubmitJindu's key for the state's list). The home screen's count of a state is the
// statistics record's (StateListBean::countOf).
//
//     id  tab  name  toast after a send
//     1   0    在售   上传成功,请在在售列表中查看
//     3   1    草稿   上传成功,请在草稿列表中查看
//     5   2    问题   上传成功,请在问题列表中查看
//     2   3    过期   上传成功,请在过期列表中查看 (off the shelf)
//     6   4    待审   上传成功,正在审核,请在待审列表中查看
//     4   5    已售   上传成功,请在已售列表中查看
//
// An id outside 1..6 is no state (None): no tab, no name, no toast, no key.
class ListingState
{
public:
    // The service's ids: a listing's DadiStatus, the lists' DAdiStatus parameter, the outbox's
    // statusType column. The editor also uses None for a listing that is not on the service yet.
    enum Id : int {
        None = 0,
        OnSale = 1,
        Expired = 2,
        Draft = 3,
        Sold = 4,
        Problem = 5,
        InReview = 6,
    };
    static constexpr int Count = 6;

    constexpr ListingState() = default;
    constexpr ListingState(Id id) : m_id(id >= OnSale && id <= InReview ? id : None) { }
    // The state of a service or stored id; None for any other number.
    static ListingState fromId(int id);
    // The state on tab `index` of the pager (0..5); None outside.
    static ListingState atTab(int index);
    // The six states in tab order.
    static QList<ListingState> inTabOrder();

    bool isValid() const { return m_id != None; }
    Id id() const { return m_id; }
    // The pager's tab (0..5); -1 for None.
    int tabIndex() const;
    // "在售" ...; null for None.
    QString name() const;
    // The drop-down's artwork name ("izaishou" ...); null for None.
    QString icon() const;
    // The toast after a send the service put in this state; null for None.
    QString sentToast() const;
    // The SubmitJindu key of the lists' send progress; null for Sold (nothing is sent into it)
    // and None.
    QString progressKey() const;
    // The user-defaults key of the time the dealer last saw the list's newest row (drafts and
    // problem listings, for the home screen's new-item dot); null for the other states.
    QString seenTimeKey() const;

    friend bool operator==(ListingState a, ListingState b) { return a.m_id == b.m_id; }
    friend bool operator!=(ListingState a, ListingState b) { return a.m_id != b.m_id; }

private:
    Id m_id = None;
};
