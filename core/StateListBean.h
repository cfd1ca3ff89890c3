#pragma once

#include "DefaultsKeys.h"

#include "RecordKinds.h"

class ListingState;

// The statistics of the dealership: the number of listings in each of the six states, the times
// of the last changes among drafts and problem listings, the lead types with the time of their
// newest lead, and the flags that tell the home screen where something is new.
#define STATELISTBEAN_FIELDS(F) \
    F(Text, CurrentTime, setCurrentTime) \
    F(TextCustom, DownCount, setDownCount) \
    F(TextCustom, DraftCount, setDraftCount) \
    F(Text, DraftTime, setDraftTime) \
    F(TextCustom, OnSaleCount, setOnSaleCount) \
    F(TextCustom, ProblemCount, setProblemCount) \
    F(Text, ProblemTime, setProblemTime) \
    F(TextCustom, SaledCount, setSaledCount) \
    F(TextCustom, ExamCarCount, setExamCarCount) \
    F(List, BusinessTypes, setBusinessTypesOnly) \
    F(Text, BusinessTime, setBusinessTime)

class StateListBean : public BaseBean
{
    MORVALINE_RECORD(StateListBean, BaseBean, STATELISTBEAN_FIELDS)
public:
    // The statistics reply's Result filled by key, with BusinessTime worked out. A Result that is
    // not an object gives a record without fields.
    static QSharedPointer<StateListBean> fromResult(const QJsonValue &result);

    // Counts for the home screen: the stored text when its integer value is below 100, else
    // "99+"; null when the reply lacked the count. The stored texts are the *Stored() readers.
    QString OnSaleCount() const { return shownCount(OnSaleCountStored()); }
    QString DownCount() const { return shownCount(DownCountStored()); }
    QString DraftCount() const { return shownCount(DraftCountStored()); }
    QString ProblemCount() const { return shownCount(ProblemCountStored()); }
    QString SaledCount() const { return shownCount(SaledCountStored()); }
    QString ExamCarCount() const { return shownCount(ExamCarCountStored()); }
    static QString shownCount(const QString &stored);
    // The count of a state as above; null for ListingState::None.
    QString countOf(ListingState state) const;

    // Drafts changed since the dealer last opened the draft list (user default "oldDraftTime").
    bool newDraft() const;
    // Problem listings changed since the dealer last opened the problem list ("oldProblemTime").
    bool newProblem() const;
    // Some stored lead type (user default "BusinessTypes") has leads newer than the dealer's
    // last look.
    bool newBusiness() const;
    // Nothing sets it.
    bool newAd() const { return false; }

    // Keeps the list and sets BusinessTime to the newest BTime among its elements
    // ("0001-01-01 00:00" for an empty list or a value that is not a list).
    void setBusinessTypes(const QJsonValue &types);

    // The user-defaults keys read and written here.
    static inline const QString &BusinessTypesKey = DefaultsKeys::BusinessTypes;
    static inline const QString &OldDraftTimeKey = DefaultsKeys::OldDraftTime;
    static inline const QString &OldProblemTimeKey = DefaultsKeys::OldProblemTime;

private:
    static bool isNewSince(const QJsonValue &oldTime, const QString &count, const QString &time);
};

using StateListBeanPtr = QSharedPointer<StateListBean>;
