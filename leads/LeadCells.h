#pragma once

#include "SJTableViewCell.h"

// The five lead row kinds, one per layout of a lead type (BType), and the plain row for a lead
// type whose layout the phone does not know. Every kind shows Title in titleLabel1, the time,
// the handling mark and the call button; the others as their names say.
//
//   kind                 BType  height  also shows
//   PurchaseCell         1       54     -
//   PermuteUsedCarCell   2      130     Title2 (titleLabel2, black)
//   OrderVisitCell       3      100     Title2 (detailTitleLabel1, grey), Title3 (yuyueLabel)
//   SJOtherTypeCell      4       78     Title2 (detailTitleLabel1, grey)
//   OrderPermuteCell     5      145     Title2 (detailTitleLabel1, grey), Title3 (titleLabel2)
//   PlainLeadCell        other  145     Title2, Title3 (grey)
class PurchaseCell : public SJTableViewCell
{
    Q_OBJECT
public:
    explicit PurchaseCell(QWidget *parent = nullptr);
};

class PermuteUsedCarCell : public SJTableViewCell
{
    Q_OBJECT
public:
    explicit PermuteUsedCarCell(QWidget *parent = nullptr);
    ui::Label *titleLabel2() const { return m_titleLabel2; }

protected:
    QList<ui::Label *> greyedLabels() const override;
    void fillTitles(const BusinessShowBean &bean) override;

private:
    ui::Label *m_titleLabel2 = nullptr;
};

class OrderVisitCell : public SJTableViewCell
{
    Q_OBJECT
public:
    static constexpr quint32 YuyueColor = 0xff396896;

    explicit OrderVisitCell(QWidget *parent = nullptr);
    ui::Label *detailTitleLabel1() const { return m_detailTitleLabel1; }
    ui::Label *yuyueLabel() const { return m_yuyueLabel; }
    ui::ImageView *yuyueImageView() const { return m_yuyueImageView; }

protected:
    QList<ui::Label *> greyedLabels() const override;
    void fillTitles(const BusinessShowBean &bean) override;

private:
    ui::Label *m_detailTitleLabel1 = nullptr;
    ui::Label *m_yuyueLabel = nullptr;
    ui::ImageView *m_yuyueImageView = nullptr;
};

class SJOtherTypeCell : public SJTableViewCell
{
    Q_OBJECT
public:
    explicit SJOtherTypeCell(QWidget *parent = nullptr);
    ui::Label *detailTitleLabel1() const { return m_detailTitleLabel1; }

protected:
    QList<ui::Label *> greyedLabels() const override;
    void fillTitles(const BusinessShowBean &bean) override;

private:
    ui::Label *m_detailTitleLabel1 = nullptr;
};

class OrderPermuteCell : public SJTableViewCell
{
    Q_OBJECT
public:
    explicit OrderPermuteCell(QWidget *parent = nullptr);
    ui::Label *detailTitleLabel1() const { return m_detailTitleLabel1; }
    ui::Label *titleLabel2() const { return m_titleLabel2; }

protected:
    QList<ui::Label *> greyedLabels() const override;
    void fillTitles(const BusinessShowBean &bean) override;

private:
    ui::Label *m_detailTitleLabel1 = nullptr;
    ui::Label *m_titleLabel2 = nullptr;
};

class PlainLeadCell : public SJTableViewCell
{
    Q_OBJECT
public:
    explicit PlainLeadCell(QWidget *parent = nullptr);
    ui::Label *detailTitleLabel1() const { return m_detailTitleLabel1; }
    ui::Label *detailTitleLabel2() const { return m_detailTitleLabel2; }

protected:
    QList<ui::Label *> greyedLabels() const override;
    void fillTitles(const BusinessShowBean &bean) override;

private:
    ui::Label *m_detailTitleLabel1 = nullptr;
    ui::Label *m_detailTitleLabel2 = nullptr;
};

namespace LeadCells {
// The row height of a lead type's layout: 54, 130, 100, 78, 145; 145 for any other.
qreal rowHeight(int btype);
// The reuse identifier of the layout's rows (the row kind's class name).
QString reuseIdentifier(int btype);
// A new row of the layout (the plain row for any other BType).
SJTableViewCell *create(int btype, QWidget *parent = nullptr);
} // namespace LeadCells
