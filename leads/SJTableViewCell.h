#pragma once

#include "core/BusinessShowBean.h"
#include "ui/TableViewCell.h"

#include <QPointer>
#include <QUrl>

#include <functional>

#include "PhoneButton.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

// The base of the lead rows: the lead shown, the call button at the right edge and calling.
// Each row kind lays out its own labels (LeadCells.h) and fills them in setBean.
//
// Calling: the button dials only when the lead may be called (its state allows it), the device
// is a phone and the lead's number is a dialable number (dialNumber); the number goes to
// the outside-address opener as a "tel:" address, and only when the opener placed the call does
// the call block run (the list then marks the lead handled).
class SJTableViewCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    using CallBlock = std::function<void()>;

    // What a press on the call button did.
    enum class CallOutcome { NotAllowed, NotAPhone, BadNumber, NotPlaced, Placed };

    static const QString CannotCallText; // "该信息无法拨打电话"
    static const QString NotAPhoneText; // "当前设备不支持拨打电话功能"
    static const QString BadNumberText;
    static const QString CallFailedText;
    static const QString CallEvent; // "businessCall"

    static constexpr quint32 TitleColor = 0xff000000;
    static constexpr quint32 DetailColor = 0xff8a8a8a;
    static constexpr quint32 TimeColor = 0xffbdbdbd;
    static constexpr quint32 GreyedColor = 0xffd9d7d7;
    static constexpr qreal PhoneButtonWidth = 70;

    // reuseIdentifier names the row kind: a table hands a row back for another lead of the
    // same kind, and setBean then shows that lead in full.
    SJTableViewCell(qreal rowHeight, const QString &reuseIdentifier, QWidget *parent = nullptr);
    ~SJTableViewCell() override;

    // Stores the lead; the row kinds then fill their views.
    virtual void setBean(const BusinessShowBeanPtr &bean);
    BusinessShowBeanPtr bean() const { return m_bean; }

    void CallPhone(CallBlock block) { m_callPhoneBlock = std::move(block); }
    PhoneButton *Btn_Phone() const { return m_phoneButton; }

    ui::Label *titleLabel1() const { return m_titleLabel1; }
    ui::Label *timeLabel() const { return m_timeLabel; }
    ui::ImageView *timeImageView() const { return m_timeImageView; }
    ui::ImageView *yichuliImageView() const { return m_yichuliImageView; }
    ui::Label *yichuliLabel() const { return m_yichuliLabel; }

    // The call action (the button's touch-up-inside).
    CallOutcome phoneButtonPressed();

    // The number a lead's Phone dials, read as platform/PhoneNumbers.h says: always one written
    // there (a valid number dialled with its written digits, a local line, or a short service or
    // emergency number that is the whole text); an extension is not dialled. Empty when none is dialled (the button then
    // tells BadNumberText and the lead stays as it was).
    static QString dialNumber(const QString &phone);
    // Whether a lead's Phone can be dialled (dialNumber is not empty).
    static bool isDialableNumber(const QString &phone);
    // The "tel:" address of dialNumber; invalid when the number cannot be dialled.
    static QUrl dialAddress(const QString &phone);

protected:
    // The labels every kind has, and the layout's defaults of the state mark.
    ui::Label *addLabel(const QRectF &frame, int fontSize, quint32 colour, int lines = 1);
    void layoutCommon(qreal titleHeight, int titleLines, qreal bottomLineY);
    // The labels a row greys for an expired or lost lead.
    virtual QList<ui::Label *> greyedLabels() const;
    // Fills titles; the base fills titleLabel1, the time, the name and the mark.
    virtual void fillTitles(const BusinessShowBean &bean);

private:
    void fillMark(const BusinessShowBean &bean);

    BusinessShowBeanPtr m_bean;
    CallBlock m_callPhoneBlock;
    QPointer<PhoneButton> m_phoneButton;
    QPointer<ui::Label> m_titleLabel1;
    QPointer<ui::Label> m_timeLabel;
    QPointer<ui::ImageView> m_timeImageView;
    QPointer<ui::ImageView> m_yichuliImageView;
    QPointer<ui::Label> m_yichuliLabel;
    qreal m_rowHeight;
};
