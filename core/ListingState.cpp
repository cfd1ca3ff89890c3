/*
 * Keeps one table of per-state texts and keys in tab order and answers every per-state question by
 * looking a state up in it. Each accessor finds the row with a linear search on the id and returns
 * a null text when there is no row, which is the case for None. The tab index is the row's
 * position in the table.
 */
#include "ListingState.h"

#include "DefaultsKeys.h"

namespace {

struct StateRow
{
    ListingState::Id id;
    const char16_t *name;
    const char16_t *icon;
    const char16_t *sentToast;
    const char16_t *progressKey; // SubmitJindu's keys
    const QString *seenTimeKey; // a pointer: the key is read when asked, after start-up
};

// In tab order.
const StateRow kStates[ListingState::Count] = {
    {ListingState::OnSale, u"在售", u"izaishou", u"上传成功,请在在售列表中查看", u"zaishouJindu", nullptr},
    {ListingState::Draft, u"草稿", u"icaogao", u"上传成功,请在草稿列表中查看", u"caogaoJindu",
     &DefaultsKeys::OldDraftTime},
    {ListingState::Problem, u"问题", u"iwenti", u"上传成功,请在问题列表中查看", u"wentiJindu",
     &DefaultsKeys::OldProblemTime},
    {ListingState::Expired, u"过期", u"iguoqi", u"上传成功,请在过期列表中查看", u"xiajiaJindu", nullptr},
    {ListingState::InReview, u"待审", u"idaishen", u"上传成功,正在审核,请在待审列表中查看", u"daishenJindu",
     nullptr},
    {ListingState::Sold, u"已售", u"iyishou", u"上传成功,请在已售列表中查看", nullptr, nullptr},
};

// A linear scan over the table's rows; None matches no row and gives nullptr.
const StateRow *rowOf(ListingState state)
{
    for (const StateRow &row : kStates)
        if (row.id == state.id())
            return &row;
    return nullptr;
}

QString text(const char16_t *s)
{
    // A null pointer gives a null QString, not an empty one, so callers can test with isNull, as
    // the seen-time check does.
    return s ? QString::fromUtf16(s) : QString();
}

QString key(const QString *k)
{
    return k ? *k : QString();
}

} // namespace

ListingState ListingState::fromId(int id)
{
    // The range is checked before the cast, so numbers such as 0 or 7 give None rather than an Id
    // with no row.
    return id >= OnSale && id <= InReview ? ListingState(Id(id)) : ListingState();
}

ListingState ListingState::atTab(int index)
{
    return index >= 0 && index < Count ? ListingState(kStates[index].id) : ListingState();
}

QList<ListingState> ListingState::inTabOrder()
{
    QList<ListingState> states;
    for (const StateRow &row : kStates)
        states.append(row.id);
    return states;
}

int ListingState::tabIndex() const
{
    const StateRow *row = rowOf(*this);
    // The pointer difference is the row's position. Example: Problem is the third row, so its tab
    // is 2.
    return row ? int(row - kStates) : -1;
}

QString ListingState::name() const
{
    const StateRow *row = rowOf(*this);
    return row ? text(row->name) : QString();
}

QString ListingState::icon() const
{
    const StateRow *row = rowOf(*this);
    return row ? text(row->icon) : QString();
}

QString ListingState::sentToast() const
{
    const StateRow *row = rowOf(*this);
    return row ? text(row->sentToast) : QString();
}

QString ListingState::progressKey() const
{
    const StateRow *row = rowOf(*this);
    // Sold's progress key is a null pointer, so it yields a null text, just as None does.
    return row ? text(row->progressKey) : QString();
}

QString ListingState::seenTimeKey() const
{
    const StateRow *row = rowOf(*this);
    return row ? key(row->seenTimeKey) : QString();
}
